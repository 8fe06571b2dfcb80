/*
 * Owns SDL surfaces, textures and renderers through unique_ptr, with one deleter whose overload is
 * picked by the pointer's type.
 */
#pragma once

#include <SDL2/SDL.h>

#include <cstddef>
#include <memory>

namespace fg {

struct SdlDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;

// Uses the pitch, not width times pixel size, so padding at row ends counts too.
inline std::size_t SurfaceBytes(const SDL_Surface& surface) {
    return static_cast<std::size_t>(surface.pitch) * static_cast<std::size_t>(surface.h);
}

}  // namespace fg
