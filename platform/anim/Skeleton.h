#pragma once

#include <memory>
#include <optional>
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

// Where the owner puts the skeleton: its world position, rotation and scale. `mirrored` turns
// the skeleton about its vertical axis (x flips) so a character can face the other way.
struct RootTransform {
    Vec2 position;
    float rotation = 0;
    Vec2 scale{1, 1};
    bool mirrored = false;

    Affine2 ToAffine() const;
};

struct SkeletonBounds {
    Vec2 min;
    Vec2 max;
};

// One posed instance of a SkeletonData: bone poses, slot attachments and colours, skin, tint.
class Skeleton {
public:
    // `data` must not be null: check the SkeletonLoadResult first.
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& Data() const { return *data_; }

    // An unknown skin is reported (see LastError) and the current skin stays.
    bool SetSkin(std::string_view name);
    const std::string& SkinName() const { return skinName_; }

    // Bones, slot attachments and slot colours back to the file's values; skin and tint stay.
    void SetToSetupPose();

    void SetTint(Color tint) { tint_ = tint; }
    Color Tint() const { return tint_; }
    void SetRootTransform(const RootTransform& root);
    const RootTransform& Root() const { return root_; }

    // Indices come from Data().FindBone / FindSlot.
    const BonePose& Pose(int bone) const { return poses_[bone]; }
    void SetBonePose(int bone, const BonePose& pose);
    const Affine2& BoneWorld(int bone) const;

    const SlotState& Slot(int slot) const { return slots_[slot]; }
    void SetSlotColor(int slot, Color color) { slots_[slot].color = color; }
    // Empty hides the slot; a name missing from the active and default skins shows nothing.
    void SetSlotAttachment(int slot, std::string_view attachmentName);

    // Appends one quad per visible slot in draw order. Depth runs from `baseDepth` up to just
    // below baseDepth + 1, so passing the owner's creation sequence keeps whole skeletons apart.
    void CollectDrawCommands(std::vector<DrawCommand>& out, int sortingOrder,
                             float baseDepth = 0) const;
    // Box around every attached picture in the current pose; empty when nothing is attached.
    std::optional<SkeletonBounds> Bounds() const;

    const std::string& LastError() const { return lastError_; }

private:
    const ImageAttachment* ResolveAttachment(int slot, std::string_view name) const;
    void UpdateWorldTransforms() const;
    Affine2 AttachmentWorld(const SlotData& slot, const ImageAttachment& attachment) const;

    std::shared_ptr<const SkeletonData> data_;
    std::string skinName_ = "default";
    const Skin* skin_ = nullptr;
    const Skin* defaultSkin_ = nullptr;
    Color tint_;
    RootTransform root_;
    std::vector<BonePose> poses_;
    std::vector<SlotState> slots_;
    std::string lastError_;

    // World transforms follow the poses lazily so the owner may move the root after animating.
    mutable std::vector<Affine2> world_;
    mutable bool worldDirty_ = true;
};

}  // namespace fg
