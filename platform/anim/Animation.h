#pragma once

#include <string>
#include <vector>

#include "platform/anim/Keyframes.h"
#include "platform/core/Math.h"

namespace fg {

class Skeleton;

// Bone curves are relative to the setup pose: rotation and translation are added to it, scale
// multiplies it. An empty curve leaves that part of the bone at its setup value.
struct BoneTimeline {
    int bone = -1;
    std::vector<Keyframe<float>> rotate;
    std::vector<Keyframe<Vec2>> translate;
    std::vector<Keyframe<Vec2>> scale;
};

// Slot colour keys are absolute. Before the first attachment key the slot shows its setup
// attachment, so a looping animation that switches pictures starts each loop clean.
struct SlotTimeline {
    int slot = -1;
    std::vector<Keyframe<Color>> color;
    std::vector<AttachmentKeyframe> attachment;
};

class Animation {
  public:
    Animation(std::string name, float duration, std::vector<BoneTimeline> bones,
              std::vector<SlotTimeline> slots);

    const std::string& name() const { return name_; }
    float duration() const { return duration_; }

    // Poses every keyed bone and slot of `skeleton` as they are at `time` seconds.
    void Apply(Skeleton& skeleton, float time) const;

  private:
    std::string name_;
    float duration_ = 0;
    std::vector<BoneTimeline> bones_;
    std::vector<SlotTimeline> slots_;
};

}  // namespace fg
