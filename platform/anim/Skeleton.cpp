#include "platform/anim/Skeleton.h"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

namespace fg {

Affine2 RootTransform::ToAffine() const {
    return Affine2::Trs(position, rotation, {mirrored ? -scale.x : scale.x, scale.y});
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data)
    : data_(std::move(data)),
      poses_(data_->Bones().size()),
      slots_(data_->Slots().size()),
      world_(data_->Bones().size()) {
    defaultSkin_ = data_->FindSkin("default");
    skin_ = defaultSkin_;
    SetToSetupPose();
}

bool Skeleton::SetSkin(std::string_view name) {
    const Skin* skin = data_->FindSkin(name);
    if (!skin) {
        lastError_ = fmt::format("skeleton '{}': no skin named '{}'", data_->SourceName(), name);
        fmt::print(stderr, "{}\n", lastError_);
        return false;
    }
    skin_ = skin;
    skinName_ = skin->Name();
    for (size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].attachment = ResolveAttachment(static_cast<int>(i), slots_[i].attachmentName);
    }
    return true;
}

void Skeleton::SetToSetupPose() {
    const std::vector<BoneData>& bones = data_->Bones();
    for (size_t i = 0; i < bones.size(); ++i) {
        poses_[i] = {bones[i].position, bones[i].rotation, bones[i].scale};
    }
    const std::vector<SlotData>& slots = data_->Slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        slots_[i].color = slots[i].color;
        slots_[i].attachmentName = slots[i].attachment;
        slots_[i].attachment = ResolveAttachment(static_cast<int>(i), slots[i].attachment);
    }
    worldDirty_ = true;
}

void Skeleton::SetRootTransform(const RootTransform& root) {
    root_ = root;
    worldDirty_ = true;
}

void Skeleton::SetBonePose(int bone, const BonePose& pose) {
    poses_[bone] = pose;
    worldDirty_ = true;
}

const Affine2& Skeleton::BoneWorld(int bone) const {
    UpdateWorldTransforms();
    return world_[bone];
}

void Skeleton::SetSlotAttachment(int slot, std::string_view attachmentName) {
    SlotState& state = slots_[slot];
    if (state.attachmentName == attachmentName) {
        return;
    }
    state.attachmentName = attachmentName;
    state.attachment = ResolveAttachment(slot, attachmentName);
}

const ImageAttachment* Skeleton::ResolveAttachment(int slot, std::string_view name) const {
    if (name.empty()) {
        return nullptr;
    }
    const ImageAttachment* found = skin_ ? skin_->Find(slot, name) : nullptr;
    if (!found && defaultSkin_ && defaultSkin_ != skin_) {
        found = defaultSkin_->Find(slot, name);
    }
    return found;
}

void Skeleton::UpdateWorldTransforms() const {
    if (!worldDirty_) {
        return;
    }
    Affine2 root = root_.ToAffine();
    const std::vector<BoneData>& bones = data_->Bones();
    for (size_t i = 0; i < bones.size(); ++i) {
        const BonePose& pose = poses_[i];
        Affine2 local = Affine2::Trs(pose.position, pose.rotation, pose.scale);
        // Parents come first in the file, so their world transform is already current.
        world_[i] = (bones[i].parent < 0 ? root : world_[bones[i].parent]) * local;
    }
    worldDirty_ = false;
}

Affine2 Skeleton::AttachmentWorld(const SlotData& slot, const ImageAttachment& attachment) const {
    return world_[slot.bone] * attachment.offset;
}

void Skeleton::CollectDrawCommands(std::vector<DrawCommand>& out, int sortingOrder,
                                   float baseDepth) const {
    UpdateWorldTransforms();
    const std::vector<SlotData>& slots = data_->Slots();
    const float depthStep = slots.empty() ? 0 : 1.0f / static_cast<float>(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        const SlotState& state = slots_[i];
        Color color = tint_ * state.color;
        if (!state.attachment || color.a <= 0) {
            continue;
        }
        DrawCommand& command = out.emplace_back();
        command.picture = state.attachment->picture;
        command.transform = AttachmentWorld(slots[i], *state.attachment);
        command.size = state.attachment->size;
        command.pivot = state.attachment->pivot;
        command.color = color;
        command.sortingOrder = sortingOrder;
        command.depth = baseDepth + depthStep * static_cast<float>(i);
    }
}

std::optional<SkeletonBounds> Skeleton::Bounds() const {
    UpdateWorldTransforms();
    std::optional<SkeletonBounds> bounds;
    const std::vector<SlotData>& slots = data_->Slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        const ImageAttachment* attachment = slots_[i].attachment;
        if (!attachment) {
            continue;
        }
        Affine2 world = AttachmentWorld(slots[i], *attachment);
        Vec2 low{-attachment->pivot.x * attachment->size.x, -attachment->pivot.y * attachment->size.y};
        Vec2 high = low + attachment->size;
        for (Vec2 corner : {low, Vec2{high.x, low.y}, high, Vec2{low.x, high.y}}) {
            Vec2 p = world.Apply(corner);
            if (!bounds) {
                bounds = SkeletonBounds{p, p};
            }
            bounds->min = {std::min(bounds->min.x, p.x), std::min(bounds->min.y, p.y)};
            bounds->max = {std::max(bounds->max.x, p.x), std::max(bounds->max.y, p.y)};
        }
    }
    return bounds;
}

}  // namespace fg
