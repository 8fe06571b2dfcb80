#include "platform/render/SoftwareRasteriser.h"

#include <emscripten.h>

#include <string_view>

namespace fg {

bool RasterisesInSoftware(const SDL_RendererInfo& info) {
    if (std::string_view(info.name) != "opengles2") {
        return false;
    }
    // WebGL names no renderer ("WebKit WebGL"); its debug extension, where the browser offers
    // it, names the one beneath.
    return EM_ASM_INT({
               var gl = typeof GLctx != "undefined" ? GLctx : null;
               var debug = gl ? gl.getExtension("WEBGL_debug_renderer_info") : null;
               var name = debug ? String(gl.getParameter(debug.UNMASKED_RENDERER_WEBGL)) : "";
               return new RegExp("SwiftShader|llvmpipe|softpipe|Software").test(name) ? 1 : 0;
           }) != 0;
}

}  // namespace fg
