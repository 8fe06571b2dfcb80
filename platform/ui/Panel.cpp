/*
 * Draws the background as one tinted picture, or as a fill with its corner radius scaled to
 * pixels.
 */
#include "platform/ui/Panel.h"

namespace fg {

void Panel::AppendUi(UiDrawList& list) {
    Rect rect = ScreenRect();
    if (picture.empty()) {
        list.items.push_back(UiFill{rect, color, cornerRadius * PixelScale().y});
    } else {
        list.items.push_back(UiPicture{picture, rect, color});
    }
}

}  // namespace fg
