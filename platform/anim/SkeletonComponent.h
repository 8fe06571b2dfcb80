#pragma once

#include <memory>

#include "platform/anim/AnimationState.h"
#include "platform/anim/Skeleton.h"
#include "platform/anim/SkeletonData.h"
#include "platform/core/Component.h"

namespace fg {

// What both skeletal components share: a posed skeleton of shared data and the animation state
// that plays on it. They differ in their clock and in where they draw.
class SkeletonComponent : public Component {
  public:
    const SkeletonData& data() const { return skeleton_.data(); }
    Skeleton& skeleton() { return skeleton_; }
    const Skeleton& skeleton() const { return skeleton_; }
    AnimationState& state() { return state_; }
    const AnimationState& state() const { return state_; }

  protected:
    // `data` must not be null (loading never gives null).
    explicit SkeletonComponent(std::shared_ptr<const SkeletonData> data)
        : skeleton_(std::move(data)), state_(skeleton_) {}

  private:
    Skeleton skeleton_;
    AnimationState state_;  // refers to skeleton_, declared before it
};

}  // namespace fg
