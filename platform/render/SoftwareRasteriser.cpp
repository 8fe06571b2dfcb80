/*
 * Tells from the driver name OpenGL reports whether drawing runs on the CPU; renderers whose SDL
 * name does not start with "opengl" get false without being asked.
 */
#include "platform/render/SoftwareRasteriser.h"

#include <string_view>

namespace fg {

bool RasterisesInSoftware(const SDL_RendererInfo& info) {
    if (std::string_view(info.name).rfind("opengl", 0) != 0) {
        return false;
    }
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    // Needs a current OpenGL context; no name means false.
    const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    if (name == nullptr) {
        return false;
    }
    std::string_view renderer(reinterpret_cast<const char*>(name));
    return renderer.find("llvmpipe") != std::string_view::npos ||
           renderer.find("softpipe") != std::string_view::npos ||
           renderer.find("Software Rasterizer") != std::string_view::npos;
}

}  // namespace fg
