/*
 * Turns bone poses, slot states and skins into draw commands. Setters store local poses and mark
 * the bones dirty; the matrices are rebuilt on the next read, in BoneTransform or
 * AppendDrawCommands. A slot keeps its attachment name beside the resolved pointer, so that the
 * name can be looked up again when the skin changes. Skin pointers lead into the shared data,
 * which data_ keeps alive. Callers must pass valid bone and slot indices.
 */
#include "platform/anim/Skeleton.h"

#include <fmt/format.h>

#include "platform/util/Log.h"

namespace fg {

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data)
    : data_(std::move(data)),
      poses_(data_->bones().size()),
      slots_(data_->slots().size()),
      boneTransforms_(data_->bones().size()) {
    // The skins have to be set before SetToSetupPose runs, because it resolves the setup
    // attachments through them. Without a default skin both pointers stay null and every slot
    // starts with nothing to show.
    defaultSkin_ = data_->FindSkin("default");
    skin_ = defaultSkin_;
    if (skin_) {
        skinName_ = skin_->name();
    }
    SetToSetupPose();
}

bool Skeleton::SetSkin(std::string_view name) {
    const Skin* skin = data_->FindSkin(name);
    if (!skin) {
        lastError_ = fmt::format("skeleton '{}': no skin '{}'", data_->sourceName(), name);
        log::Error("{}", lastError_);
        return false;
    }
    skin_ = skin;
    skinName_ = skin->name();
    // Resolves the names now in the slots, not the setup ones. A name found in neither skin gives
    // null but stays stored, so a later skin that has it shows it again.
    for (size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].attachment = ResolveAttachment(static_cast<int>(i), slots_[i].attachmentName);
    }
    return true;
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    const std::vector<BoneData>& bones = data_->bones();
    for (size_t i = 0; i < bones.size(); ++i) {
        poses_[i] = {bones[i].position, bones[i].rotation, bones[i].scale};
    }
    bonesDirty_ = true;
}

void Skeleton::SetSlotsToSetupPose() {
    const std::vector<SlotData>& slots = data_->slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        slots_[i].color = slots[i].color;
        slots_[i].attachmentName = slots[i].attachment;
        slots_[i].attachment = ResolveAttachment(static_cast<int>(i), slots[i].attachment);
    }
}

void Skeleton::SetBonePose(int bone, const BonePose& pose) {
    poses_[bone] = pose;
    bonesDirty_ = true;
}

const Affine2& Skeleton::BoneTransform(int bone) const {
    UpdateBoneTransforms();
    return boneTransforms_[bone];
}

void Skeleton::SetSlotAttachment(int slot, std::string_view attachmentName) {
    SlotState& state = slots_[slot];
    // With the same name the pointer is still current, since SetSkin resolves every slot again.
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
    // The active skin wins and the default one fills its gaps. The last test avoids searching one
    // skin twice.
    if (!found && defaultSkin_ && defaultSkin_ != skin_) {
        found = defaultSkin_->Find(slot, name);
    }
    return found;
}

void Skeleton::UpdateBoneTransforms() const {
    if (!bonesDirty_) {
        return;
    }
    const std::vector<BoneData>& bones = data_->bones();
    for (size_t i = 0; i < bones.size(); ++i) {
        const BonePose& pose = poses_[i];
        Affine2 local = Affine2::Trs(pose.position, pose.rotation, pose.scale);
        // Parents come first in the file, so theirs is already current.
        int parent = bones[i].parent;
        // The product applies the local transform first, then the parent's. With an unrotated,
        // unscaled parent at (10, 0), a child at (2, 0) has its origin at (12, 0) in skeleton
        // space.
        boneTransforms_[i] = parent < 0 ? local : boneTransforms_[parent] * local;
    }
    bonesDirty_ = false;
}

void Skeleton::AppendDrawCommands(std::vector<DrawCommand>& out, const Affine2& placement,
                                  int sortingOrder, float baseDepth) const {
    UpdateBoneTransforms();
    const std::vector<SlotData>& slots = data_->slots();
    // Hidden slots keep their share of the range, so a slot's depth does not shift when others
    // vanish. With 4 slots the step is 0.25 and slot 3 lies at baseDepth + 0.75.
    const float depthStep = slots.empty() ? 0 : 1.0f / static_cast<float>(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        const SlotState& state = slots_[i];
        Color color = tint_ * state.color;
        if (!state.attachment || color.a <= 0) {
            continue;
        }
        DrawCommand& command = out.emplace_back();
        command.picture = state.attachment->picture;
        // Read from right to left: attachment to bone, bone to skeleton, skeleton to the caller's
        // space.
        command.transform = placement * boneTransforms_[slots[i].bone] * state.attachment->offset;
        command.size = state.attachment->size;
        command.pivot = state.attachment->pivot;
        command.color = color;
        command.sortingOrder = sortingOrder;
        command.depth = baseDepth + depthStep * static_cast<float>(i);
    }
}

}  // namespace fg
