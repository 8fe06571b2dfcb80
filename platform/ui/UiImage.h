#pragma once

#include <string>

#include "platform/ui/Widget.h"

namespace fg {

// A picture tinted by `color`, cropped from the right by `fillAmount` (bars). Without a picture
// it is a plain colour. `preserveAspect` fits the picture inside the rect instead of stretching.
// Decorative: it lets the pointer through unless made a raycast target.
class UiImage : public Widget {
  public:
    std::string picture;
    Color color = Color::White();
    float fillAmount = 1;
    bool preserveAspect = false;

    UiImage() : Widget(false) {}
    void AppendUi(UiDrawList& list) override;
};

}  // namespace fg
