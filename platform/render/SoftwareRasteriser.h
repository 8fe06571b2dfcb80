#pragma once

#include <SDL.h>

namespace fg {

// Whether the renderer's pixels are filled by a software rasteriser: Mesa's behind SDL's OpenGL
// renderers (llvmpipe, softpipe, swrast), or in the browser one behind WebGL (SwiftShader).
// Such a rasteriser pays for every pixel filled, where a GPU fills cheaply but stalls on a
// read-back.
bool RasterisesInSoftware(const SDL_RendererInfo& info);

}  // namespace fg
