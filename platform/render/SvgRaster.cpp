/*
 * Reads just enough of an SVG's text to judge and measure its root tag, and hands the whole text
 * to SDL_image to be rasterised. Both text functions cut out the span from "<svg" to the next '>'
 * and search it for attributes without parsing XML, so a caller can turn a file away or learn its
 * size before paying for a raster.
 */
#include "platform/render/SvgRaster.h"
#include "platform/util/Format.h"

#include <SDL2/SDL_image.h>

#include <cctype>
#include <cmath>

namespace fg {

// The rasteriser leaks a little on files whose root tag it can't size, and it needs a size
// anyway: such files are turned away before it sees them.
bool HasSizedSvgRoot(std::string_view text) {
    std::size_t open = text.find("<svg");
    std::size_t close = open == std::string_view::npos ? open : text.find('>', open);
    if (close == std::string_view::npos) {
        return false;
    }
    std::string_view root = text.substr(open, close - open);
    auto has = [&](std::string_view attribute) {
        return root.find(attribute) != std::string_view::npos;
    };
    return has("viewBox") || (has("width") && has("height"));
}

std::optional<Vec2> SvgRootSize(std::string_view text) {
    std::size_t open = text.find("<svg");
    std::size_t close = open == std::string_view::npos ? open : text.find('>', open);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view root = text.substr(open, close - open);
    auto attribute = [&](std::string_view name) -> std::optional<float> {
        // The root text starts with "<svg", so no match sits at 0 and root[at - 1] exists.
        for (std::size_t at = root.find(name); at != std::string_view::npos;
             at = root.find(name, at + 1)) {
            if (!std::isspace(static_cast<unsigned char>(root[at - 1]))) {
                continue;  // stroke-width and the like
            }
            std::size_t value = at + name.size();
            std::size_t end = root.find('"', value);
            if (end == std::string_view::npos) {
                return std::nullopt;
            }
            std::string_view number = root.substr(value, end - value);
            if (number.ends_with("px")) {
                number.remove_suffix(2);
            }
            std::optional<float> parsed = ParseFloat(number);
            // Written as a negation so that NaN is refused along with zero and negative sizes.
            if (!parsed || !(*parsed > 0)) {
                return std::nullopt;
            }
            return parsed;
        }
        return std::nullopt;
    };
    std::optional<float> width = attribute("width=\"");
    std::optional<float> height = attribute("height=\"");
    if (!width || !height) {
        return std::nullopt;
    }
    return Vec2{std::ceil(*width), std::ceil(*height)};
}

SurfacePtr RasteriseSvg(const std::string& text, int width, int height) {
    // The stream reads `text` in place, without a copy.
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SurfacePtr surface(width > 0 ? IMG_LoadSizedSVG_RW(rw, width, height) : IMG_LoadSVG_RW(rw));
    // These two loaders leave the stream open, so it is closed here whether or not they gave a
    // surface.
    SDL_RWclose(rw);
    return surface;
}

}  // namespace fg
