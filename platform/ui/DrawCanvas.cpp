/*
 * Turns a world's interface into renderer calls. DrawCanvas has BuildUiDrawList collect the items,
 * and RenderUiDrawList visits them in list order, handing each to the ItemRenderer overload for
 * its type. Text goes through FitUiText first, which settles the size by measuring with the same
 * renderer that draws it.
 */
#include "platform/ui/DrawCanvas.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/ui/IUiDrawable.h"
#include "platform/ui/UiTree.h"

namespace fg {
namespace {

struct ItemRenderer {
    Renderer& renderer;

    void operator()(const UiFill& fill) const {
        renderer.FillRect(fill.rect, fill.color, fill.cornerRadius);
    }
    void operator()(const UiPicture& item) const {
        Rect rect = item.preserveAspect
                        ? FitAspect(item.rect, renderer.Textures().AspectRatio(item.picture))
                        : item.rect;
        DrawCommand command;
        command.picture = item.picture;
        command.transform = Affine2::Translation(rect.Position());
        command.size = rect.Size();
        // Goes with the translation to the rect's own position: another pivot would shift the
        // picture off its rect.
        command.pivot = {0, 0};
        command.color = item.color;
        command.fillAmount = item.fillAmount;
        renderer.DrawScreen(command);
    }
    void operator()(const UiText& item) const {
        renderer.DrawText(item.text, FitUiText(item, renderer).sizePx, item.rect, item.align,
                          item.color, item.rich, item.weight, item.wrap);
    }
    void operator()(const UiCustom& item) const {
        std::vector<DrawCommand> quads;
        item.drawable->AppendUiDrawCommands(quads, item.rect);
        for (const DrawCommand& quad : quads) {
            renderer.DrawScreen(quad, true);
        }
    }
};

bool Inside(Vec2 extent, Vec2 box) {
    // Both sides must hold: an extent of 200.4 by 30 fits a 200 by 30 box, 200.6 by 30 does not.
    return extent.x <= box.x + 0.5f && extent.y <= box.y + 0.5f;
}

}  // namespace

FittedText FitUiText(const UiText& item, Renderer& renderer) {
    auto measure = [&](float sizePx) {
        // A width of 0 stands for no wrapping.
        return renderer.MeasureText(item.text, sizePx, item.rich, item.weight,
                                    item.wrap ? item.rect.w : 0);
    };
    auto fitted = [&](float sizePx) {
        // Measured afresh at the chosen size, so `fits` can still be false after a search.
        Vec2 extent = measure(sizePx);
        return FittedText{sizePx, extent, Inside(extent, item.rect.Size())};
    };
    auto largestFitting = [&](float minPx, float maxPx) {
        return fitted(static_cast<float>(renderer.FitFontSize(
            item.text, item.rect.Size(), static_cast<int>(std::lround(minPx)),
            static_cast<int>(std::floor(maxPx)), item.rich, item.weight, item.wrap)));
    };
    if (item.autoSize) {
        return largestFitting(item.minSizePx, item.maxSizePx);
    }
    FittedText asAsked = fitted(item.sizePx);
    // A minimum of 0 or less turns shrinking off, and one at or above the asked size leaves
    // nothing to try. With size 36 and minimum 18, text too big at 36 is searched for between 18
    // and 36.
    if (asAsked.fits || item.minSizePx <= 0 || item.minSizePx >= item.sizePx) {
        return asAsked;
    }
    return largestFitting(item.minSizePx, item.sizePx);
}

void RenderUiDrawList(const UiDrawList& list, Renderer& renderer) {
    ItemRenderer draw{renderer};
    for (const UiDrawItem& item : list.items) {
        // Each type an item can hold needs an overload in ItemRenderer, or this does not compile.
        std::visit(draw, item);
    }
}

void DrawCanvas(World& world, Renderer& renderer) {
    RenderUiDrawList(BuildUiDrawList(world), renderer);
}

}  // namespace fg
