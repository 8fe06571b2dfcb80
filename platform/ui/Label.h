#pragma once

#include <string>

#include "platform/render/FontWeight.h"
#include "platform/render/RichText.h"
#include "platform/ui/Widget.h"

namespace fg {

// Text in its rect, aligned horizontally and centred vertically. Sizes are in reference units.
// With `wordWrap` (the default) lines break between words to stay inside the rect's width; a
// text that still does not fit shrinks, but not below `minFontSize`. With `autoSize`, the text
// takes the largest size between the two bounds that fits the rect. Tags are shown as typed;
// RichLabel understands them.
class Label : public Widget {
  public:
    std::string text;
    float fontSize = 36;
    Color color = Color::White();
    TextAlign align = TextAlign::Center;
    FontWeight weight = FontWeight::Bold;
    bool autoSize = false;
    bool wordWrap = true;
    float minFontSize = 18;
    float maxFontSize = 72;

    Label() : Label(false) {}
    bool rich() const { return rich_; }
    void AppendUi(UiDrawList& list) override;

  protected:
    explicit Label(bool rich) : Widget(false), rich_(rich) {}

  private:
    bool rich_;
};

}  // namespace fg
