#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/ImageAttachment.h"

namespace fg {

// A named set of attachments per slot, e.g. the "blue" scarf variant of a character.
class Skin {
  public:
    Skin(std::string name, int slotCount);

    const std::string& name() const { return name_; }
    // Replaces an attachment of the same name.
    void Add(int slot, std::string attachmentName, ImageAttachment attachment);
    const ImageAttachment* Find(int slot, std::string_view attachmentName) const;

  private:
    std::string name_;
    std::vector<std::map<std::string, ImageAttachment, std::less<>>> slots_;
};

}  // namespace fg
