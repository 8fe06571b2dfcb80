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
        command.pivot = {0, 0};
        command.color = item.color;
        command.fillAmount = item.fillAmount;
        renderer.DrawScreen(command);
    }
    void operator()(const UiText& item) const {
        float size = item.sizePx;
        if (item.autoSize) {
            size = static_cast<float>(renderer.FitFontSize(
                item.text, item.rect.Size(), static_cast<int>(std::lround(item.minSizePx)),
                static_cast<int>(std::lround(item.maxSizePx)), item.rich, item.weight));
        }
        renderer.DrawText(item.text, size, item.rect, item.align, item.color, item.rich,
                          item.weight);
    }
    void operator()(const UiCustom& item) const { item.drawable->DrawUi(renderer, item.rect); }
};

}  // namespace

void RenderUiDrawList(const UiDrawList& list, Renderer& renderer) {
    ItemRenderer draw{renderer};
    for (const UiDrawItem& item : list.items) {
        std::visit(draw, item);
    }
}

void DrawCanvas(World& world, Renderer& renderer) {
    RenderUiDrawList(BuildUiDrawList(world), renderer);
}

}  // namespace fg
