#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/SkeletonData.h"
#include "platform/core/Math.h"
#include "platform/render/DrawCommand.h"

namespace fg {

struct BonePose {
    Vec2 position;
    float rotation = 0;  // degrees
    Vec2 scale{1, 1};
};

struct SlotState {
    std::string attachmentName;                   // empty: nothing shown
    const ImageAttachment* attachment = nullptr;  // resolved through the skins
    Color color;
};

// One posed instance of a SkeletonData: bone poses, slot attachments and colours, skin, tint.
// Bone transforms are in skeleton space; the caller places the whole skeleton when drawing.
class Skeleton {
  public:
    // `data` must not be null (SkeletonData::Load never gives null).
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& data() const { return *data_; }

    // An unknown skin is reported on stderr and in lastError(); the current skin stays.
    bool SetSkin(std::string_view name);
    // "default" while no other skin was set; empty when the file has no default skin either.
    const std::string& skinName() const { return skinName_; }

    // Back to the file's values; skin and tint stay.
    void SetToSetupPose();
    void SetBonesToSetupPose();
    // Attachments and colours only: after a skin switch this shows the new skin's setup look.
    void SetSlotsToSetupPose();

    // Multiplies every slot's colour when drawing.
    void SetTint(Color tint) { tint_ = tint; }
    Color tint() const { return tint_; }

    // Indices come from data().FindBone / FindSlot.
    const BonePose& pose(int bone) const { return poses_[bone]; }
    void SetBonePose(int bone, const BonePose& pose);
    // Bone space to skeleton space.
    const Affine2& BoneTransform(int bone) const;

    const SlotState& slot(int slot) const { return slots_[slot]; }
    void SetSlotColor(int slot, Color color) { slots_[slot].color = color; }
    // Empty hides the slot; a name missing from the active and default skins shows nothing.
    void SetSlotAttachment(int slot, std::string_view attachmentName);

    // Appends one quad per visible slot, back to front, mapped by `placement` from skeleton space.
    // Depth runs from `baseDepth` up to just below baseDepth + 1, so passing the drawer's creation
    // sequence keeps whole skeletons apart.
    void AppendDrawCommands(std::vector<DrawCommand>& out, const Affine2& placement,
                            int sortingOrder, float baseDepth) const;

    const std::string& lastError() const { return lastError_; }

  private:
    const ImageAttachment* ResolveAttachment(int slot, std::string_view name) const;
    void UpdateBoneTransforms() const;

    std::shared_ptr<const SkeletonData> data_;
    std::string skinName_;
    const Skin* skin_ = nullptr;
    const Skin* defaultSkin_ = nullptr;
    Color tint_;
    std::vector<BonePose> poses_;
    std::vector<SlotState> slots_;
    std::string lastError_;

    // Computed on demand: an animation may pose bones several times before anything draws.
    mutable std::vector<Affine2> boneTransforms_;
    mutable bool bonesDirty_ = true;
};

}  // namespace fg
