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
    // playing without completing it. `onComplete` runs once when a one-shot reaches its end and
    // never for a looping animation. An unknown name is reported (see LastError), nothing changes.
    bool SetAnimation(std::string_view name, bool loop, CompletionHandler onComplete = {});

    // Advances by `dt` seconds of game time (0 freezes, negative counts as 0) and poses the
    // skeleton. The completion handler runs last, so it may set another animation or destroy
    // this state's owner.
    void Update(float dt);

    // Empty when nothing was ever set; after a one-shot ends it still names it (holding its pose).
    std::string_view CurrentAnimationName() const {
        return current_ ? std::string_view(current_->Name()) : std::string_view();
    }
    bool IsPlaying() const { return current_ && !completed_; }
    bool IsLooping() const { return loop_; }
    float Duration() const { return current_ ? current_->Duration() : 0; }
    // Position inside the animation; it wraps for loops and stops at Duration() for one-shots.
    float Time() const { return time_; }

    const std::string& LastError() const { return lastError_; }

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
