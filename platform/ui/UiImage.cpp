/*
 * Emits one draw item per image: a plain fill already cut to the fill amount, or a picture with
 * its full rect and the amount alongside.
 */
#include "platform/ui/UiImage.h"

namespace fg {

void UiImage::AppendUi(UiDrawList& list) {
    Rect rect = ScreenRect();
    float fill = Clamp01(fillAmount);
    if (picture.empty()) {
        list.items.push_back(UiFill{{rect.x, rect.y, rect.w * fill, rect.h}, color});
    } else {
        list.items.push_back(UiPicture{picture, rect, color, fill, preserveAspect});
    }
}

}  // namespace fg
