#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/anim/Animation.h"
#include "platform/anim/Skeleton.h"

namespace fg {

// Plays one animation at a time on a skeleton it does not own (the skeleton must outlive it).
class AnimationState {
  public:
    using CompletionHandler = std::function<void()>;

    explicit AnimationState(Skeleton& skeleton) : skeleton_(&skeleton) {}
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Starts `name` from its beginning on a skeleton reset to the setup pose, replacing what was
    // playing: the replaced animation's handler never runs. `onComplete` runs once when a one-shot
    // reaches its end and never for a loop. An unknown name is reported on stderr and in
    // lastError(), and nothing else changes.
    bool SetAnimation(std::string_view name, bool loop, CompletionHandler onComplete = {});

    // Advances by `dt` seconds (0 freezes, negative or NaN counts as 0) and poses the skeleton;
    // Update(0) poses it at once, e.g. after a skin switch. A finished one-shot holds its last
    // pose. The completion handler runs last, so it may set another animation or destroy the
    // owner of this state.
    void Update(float dt);

    // Empty when nothing was ever set; after a one-shot ends it still names it.
    std::string_view currentAnimationName() const {
        return current_ ? std::string_view(current_->name()) : std::string_view();
    }
    bool isPlaying() const { return current_ && !completed_; }
    bool isLooping() const { return loop_; }
    float duration() const { return current_ ? current_->duration() : 0; }
    // Position inside the animation; it wraps for loops and stops at duration() for one-shots.
    float time() const { return time_; }

    const std::string& lastError() const { return lastError_; }

  private:
    Skeleton* skeleton_;
    const Animation* current_ = nullptr;
    bool loop_ = false;
    bool completed_ = false;
    float time_ = 0;
    CompletionHandler onComplete_;
    std::string lastError_;
};

}  // namespace fg
