#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/render/SdlHandles.h"

namespace fg {

// Whether the root tag gives a size (a viewBox, or width and height).
bool HasSizedSvgRoot(std::string_view text);

// The root tag's plain width and height (numbers, optionally in px), rounded up as the
// rasteriser rounds them; nothing for any other form, which the rasteriser then measures.
std::optional<Vec2> SvgRootSize(std::string_view text);

// The SVG rasterised to fit width x height; at its own size when width is 0. Any thread.
SurfacePtr RasteriseSvg(const std::string& text, int width, int height);

}  // namespace fg
