/*
 * Turns stored curves into a pose at a given time. Each keyed bone is computed afresh from its
 * setup values, so applying the same time twice gives the same pose. Parts without a timeline are
 * left as they are, which is why a caller switching animations resets the skeleton first.
 */
#include "platform/anim/Animation.h"

#include "platform/anim/Skeleton.h"

namespace fg {

Animation::Animation(std::string name, float duration, std::vector<BoneTimeline> bones,
                     std::vector<SlotTimeline> slots)
    : name_(std::move(name)),
      duration_(duration),
      bones_(std::move(bones)),
      slots_(std::move(slots)) {}

void Animation::Apply(Skeleton& skeleton, float time) const {
    const SkeletonData& data = skeleton.data();
    for (const BoneTimeline& timeline : bones_) {
        const BoneData& setup = data.bones()[timeline.bone];
        BonePose pose{setup.position, setup.rotation, setup.scale};
        // Sampling needs at least one key, so empty curves are skipped. With a setup rotation of
        // 30 and a sampled 20, the bone gets 50.
        if (!timeline.rotate.empty()) {
            pose.rotation += SampleKeyframes(timeline.rotate, time);
        }
        if (!timeline.translate.empty()) {
            pose.position += SampleKeyframes(timeline.translate, time);
        }
        if (!timeline.scale.empty()) {
            Vec2 factor = SampleKeyframes(timeline.scale, time);
            pose.scale = {pose.scale.x * factor.x, pose.scale.y * factor.y};
        }
        skeleton.SetBonePose(timeline.bone, pose);
    }
    for (const SlotTimeline& timeline : slots_) {
        if (!timeline.color.empty()) {
            skeleton.SetSlotColor(timeline.slot, SampleKeyframes(timeline.color, time));
        }
        if (!timeline.attachment.empty()) {
            const AttachmentKeyframe* key = AttachmentKeyAt(timeline.attachment, time);
            // A null key means `time` lies before the first one; a key with an empty name hides
            // the slot instead.
            skeleton.SetSlotAttachment(timeline.slot,
                                       key ? key->name : data.slots()[timeline.slot].attachment);
        }
    }
}

}  // namespace fg
