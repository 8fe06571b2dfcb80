/*
 * The frame hook advances the animation, while drawing only maps the current pose into a pixel
 * rectangle and moves no time forward.
 */
#include "platform/anim/SkeletonGraphic.h"

#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"

namespace fg {

void SkeletonGraphic::AppendDrawCommands(std::vector<DrawCommand>& out, const ScreenRect& rect,
                                         float interfaceScale) const {
    if (!isActiveAndEnabled()) {
        return;
    }
    // The pivot counts up from the bottom edge but screen y grows down, hence 1 - pivot.y: a
    // 300x400 rectangle at (100, 200) with pivot (0.5, 0) gives (250, 600).
    Vec2 origin{rect.position.x + pivot.x * rect.size.x,
                rect.position.y + (1 - pivot.y) * rect.size.y};
    float pixels = pixelsPerUnit * interfaceScale;
    Affine2 placement = Affine2::Translation(origin) * Affine2::Scale({pixels, -pixels});
    skeleton().AppendDrawCommands(out, placement, 0, 0);
}

void SkeletonGraphic::AppendUiDrawCommands(std::vector<DrawCommand>& out, Rect pixelRect) {
    // Only the horizontal scale is passed on, so the figure keeps its proportions.
    AppendDrawCommands(out, {pixelRect.Position(), pixelRect.Size()},
                       UiRectOf(gameObject()).PixelScale().x);
}

void SkeletonGraphic::OnFrame() {
    state().Update(useUnscaledTime ? time().unscaledDeltaTime : time().deltaTime);
}

}  // namespace fg
