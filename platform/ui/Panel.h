#pragma once

#include <string>

#include "platform/ui/Widget.h"

namespace fg {

// A background: a picture tinted by `color`, or without a picture a plain colour with optional
// rounded corners. It blocks the pointer by default, so a shown panel keeps clicks from reaching
// the controls and the game beneath it.
class Panel : public Widget {
  public:
    std::string picture;
    Color color = Color::White();
    float cornerRadius = 0;  // reference units; plain-colour panels only

    Panel() : Widget(true) {}
    void AppendUi(UiDrawList& list) override;
};

}  // namespace fg
