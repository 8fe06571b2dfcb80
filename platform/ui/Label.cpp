/*
 * Emits one text item, or none for an empty text, with its sizes converted to pixels by the
 * vertical scale.
 */
#include "platform/ui/Label.h"

namespace fg {

void Label::AppendUi(UiDrawList& list) {
    if (text.empty()) {
        return;
    }
    float scale = PixelScale().y;
    list.items.push_back(UiText{text, fontSize * scale, ScreenRect(), align, color, rich_, weight,
                                autoSize, minFontSize * scale, maxFontSize * scale, wordWrap});
}

}  // namespace fg
