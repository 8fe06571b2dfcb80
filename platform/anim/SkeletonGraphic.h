#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/anim/SkeletonComponent.h"
#include "platform/anim/SkeletonDataCache.h"
#include "platform/core/Math.h"
#include "platform/render/DrawCommand.h"
#include "platform/ui/IUiDrawable.h"

namespace fg {

// A rectangle on screen in pixels: top-left corner and size, y growing downwards.
struct ScreenRect {
    Vec2 position;
    Vec2 size;
};

// A skeletal character shown inside an interface panel, e.g. a hero preview. The interface layer
// gives it its rectangle and asks for its quads when it draws the panel.
class SkeletonGraphic : public SkeletonComponent, public IUiDrawable {
  public:
    SkeletonGraphic(SkeletonDataCache& cache, std::string_view assetPath)
        : SkeletonComponent(cache.Get(assetPath)) {}
    explicit SkeletonGraphic(std::shared_ptr<const SkeletonData> data)
        : SkeletonComponent(std::move(data)) {}

    // Where the skeleton's origin sits in the rectangle, 0..1 from its left and bottom edges:
    // characters stand on their origin, so the default is the middle of the bottom edge.
    Vec2 pivot{0.5f, 0};
    // Pixels per skeleton unit before the interface scale.
    float pixelsPerUnit = 100;
    // Interface animation keeps moving while the game is paused; off follows the game clock.
    bool useUnscaledTime = true;

    // Appends one quad per visible slot, back to front, with transforms from the quad's local
    // space (y up) to screen pixels (y down), so they carry the vertical flip. Sorting order and
    // depth are left at 0 and slot order: the interface layer draws them where the panel goes.
    // Nothing while inactive or disabled.
    void AppendDrawCommands(std::vector<DrawCommand>& out, const ScreenRect& rect,
                            float interfaceScale) const;
    // The quads inside its own interface rect, at the canvas scale.
    void AppendUiDrawCommands(std::vector<DrawCommand>& out, Rect pixelRect) override;

  protected:
    void OnFrame() override;
};

}  // namespace fg
