#include "platform/anim/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "platform/util/Log.h"

namespace fg {

bool AnimationState::SetAnimation(std::string_view name, bool loop, CompletionHandler onComplete) {
    const Animation* animation = skeleton_->data().FindAnimation(name);
    if (!animation) {
        lastError_ =
            fmt::format("skeleton '{}': no animation '{}'", skeleton_->data().sourceName(), name);
        log::Error("{}", lastError_);
        return false;
    }
    current_ = animation;
    loop_ = loop;
    completed_ = false;
    time_ = 0;
    onComplete_ = std::move(onComplete);
    // Keys of the previous animation must not linger on parts the new one does not animate.
    skeleton_->SetToSetupPose();
    current_->Apply(*skeleton_, 0);
    return true;
}

void AnimationState::Update(float dt) {
    if (!current_) {
        return;
    }
    const float step = dt > 0 ? dt : 0;  // also turns NaN into a frozen frame
    const float duration = current_->duration();
    if (completed_) {
        current_->Apply(*skeleton_, time_);
        return;
    }
    if (loop_) {
        time_ = duration > 0 ? std::fmod(time_ + step, duration) : 0;
        current_->Apply(*skeleton_, time_);
        return;
    }
    time_ = std::min(time_ + step, duration);
    current_->Apply(*skeleton_, time_);
    if (time_ < duration) {
        return;
    }
    completed_ = true;
    // Taken out first: the handler may replace it, or destroy this state along with its owner.
    CompletionHandler handler = std::exchange(onComplete_, nullptr);
    if (handler) {
        handler();
    }
}

}  // namespace fg
