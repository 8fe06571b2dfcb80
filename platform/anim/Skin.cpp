/*
 * Keeps one name-keyed map of attachments per slot; callers must pass a slot from 0 to slotCount -
 * 1.
 */
#include "platform/anim/Skin.h"

namespace fg {

Skin::Skin(std::string name, int slotCount) : name_(std::move(name)), slots_(slotCount) {}

void Skin::Add(int slot, std::string attachmentName, ImageAttachment attachment) {
    slots_[slot].insert_or_assign(std::move(attachmentName), std::move(attachment));
}

const ImageAttachment* Skin::Find(int slot, std::string_view attachmentName) const {
    const auto& attachments = slots_[slot];
    auto it = attachments.find(attachmentName);
    // A later Add under the same name overwrites what this points to.
    return it == attachments.end() ? nullptr : &it->second;
}

}  // namespace fg
