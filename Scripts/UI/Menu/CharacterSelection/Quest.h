#pragma once

#include <string_view>

#include "platform/core/Component.h"
#include "platform/ui/RichLabel.h"

namespace fg {

// The quest box of the hero screen: what unlocks a hero, with the stored progress where the
// quest counts something.
class Quest : public Component {
  public:
    RichLabel* text = nullptr;

    // The base hero and unknown codes leave the text as it was.
    void UpdateText(std::string_view hero);
};

}  // namespace fg
