#pragma once

#include <string>
#include <variant>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/FontWeight.h"
#include "platform/render/Rect.h"
#include "platform/render/RichText.h"

namespace fg {

class IUiDrawable;

// What one frame of interface draws, in screen pixels and in order, before any renderer is
// involved: widgets fill it, tests read it, and RenderUiDrawList hands it to the renderer.
struct UiFill {
    Rect rect;
    Color color;
    float cornerRadius = 0;
};

struct UiPicture {
    std::string picture;
    Rect rect;
    Color color;
    float fillAmount = 1;  // horizontal, from the left
    bool preserveAspect = false;
};

struct UiText {
    std::string text;
    float sizePx = 0;
    Rect rect;
    TextAlign align = TextAlign::Center;
    Color color;
    bool rich = false;
    FontWeight weight = FontWeight::Bold;
    // When set, the largest size in [minSizePx, maxSizePx] that fits the rect replaces sizePx.
    // Otherwise a text that does not fit at sizePx shrinks, down to minSizePx at most (0: never).
    bool autoSize = false;
    float minSizePx = 0;
    float maxSizePx = 0;
    // Lines break between words to stay inside the rect's width.
    bool wrap = false;
};

struct UiCustom {
    IUiDrawable* drawable = nullptr;
    Rect rect;
};

using UiDrawItem = std::variant<UiFill, UiPicture, UiText, UiCustom>;

struct UiDrawList {
    std::vector<UiDrawItem> items;
};

// The largest rect of the given width-over-height ratio centred inside `box`.
Rect FitAspect(Rect box, float aspect);

}  // namespace fg
