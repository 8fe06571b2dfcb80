// The cost of a frame that does almost nothing, in the same kind of window and renderer as the
// game's: one opaque full-screen texture copied, and with --blend one translucent full-screen
// layer blended over it, then presented. A game frame cannot cost less than what it fills,
// so its figures are read against these (process CPU per frame, all threads, and peak memory).
//
//   floeguard_floor [--blend] [--frames N] [--size WxH]
#include <SDL2/SDL.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long PeakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A full-screen texture of a gradient, every texel with alpha `alpha`.
SDL_Texture* Layer(SDL_Renderer* renderer, int w, int h, Uint8 alpha, SDL_BlendMode mode) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (texture == nullptr) {
        return nullptr;
    }
    std::vector<Uint32> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Uint32 r = static_cast<Uint32>(x * 255 / w), g = static_cast<Uint32>(y * 255 / h);
            pixels[static_cast<std::size_t>(y) * w + x] =
                (Uint32{alpha} << 24) | (r << 16) | (g << 8) | (255 - r);
        }
    }
    SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(texture, mode);
    return texture;
}

int Usage(const char* message) {
    std::fprintf(stderr,
                 "floeguard_floor: %s\nusage: floeguard_floor [--blend] [--frames N] "
                 "[--size WxH]\n",
                 message);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool blend = false;
    int frames = 600, width = 1280, height = 720;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--blend") {
            blend = true;
        } else if (arg == "--frames" && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
            if (frames <= 0) {
                return Usage("--frames needs a count above 0");
            }
        } else if (arg == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width < 16 ||
                height < 16 || width > 16384 || height > 16384) {
                return Usage("--size needs WxH, each 16 to 16384");
            }
        } else {
            return Usage(("unknown argument " + arg).c_str());
        }
    }
    // As the game's window asks (Renderer::ForWindow), so the two are measured alike.
    setenv("LP_NUM_THREADS", "2", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "floeguard_floor: cannot open the display: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_Window* window =
        SDL_CreateWindow("Floeguard floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window
            ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
            : nullptr;
    if (renderer == nullptr) {
        std::fprintf(stderr, "floeguard_floor: no renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GetRendererOutputSize(renderer, &width, &height);
    SDL_Texture* opaque = Layer(renderer, width, height, 255, SDL_BLENDMODE_NONE);
    SDL_Texture* translucent = Layer(renderer, width, height, 128, SDL_BLENDMODE_BLEND);
    if (opaque == nullptr || translucent == nullptr) {
        std::fprintf(stderr, "floeguard_floor: no texture: %s\n", SDL_GetError());
        return 1;
    }
    auto frame = [&] {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_RenderCopy(renderer, opaque, nullptr, nullptr);
        if (blend) {
            SDL_RenderCopy(renderer, translucent, nullptr, nullptr);
        }
        SDL_RenderPresent(renderer);
    };
    constexpr int kWarmUp = 10;  // the first frames compile the rasteriser's shaders
    for (int i = 0; i < kWarmUp; ++i) {
        frame();
    }
    double start = ProcessCpuSeconds();
    Uint64 wallStart = SDL_GetPerformanceCounter();
    for (int i = 0; i < frames; ++i) {
        frame();
    }
    double cpuMs = (ProcessCpuSeconds() - start) * 1000 / frames;
    double wallMs = static_cast<double>(SDL_GetPerformanceCounter() - wallStart) * 1000 /
                    static_cast<double>(SDL_GetPerformanceFrequency()) / frames;
    std::printf(
        "{\"blend\":%s,\"width\":%d,\"height\":%d,\"frames\":%d,\"cpuMsPerFrame\":%.2f,"
        "\"wallMsPerFrame\":%.2f,\"peakRssKb\":%ld}\n",
        blend ? "true" : "false", width, height, frames, cpuMs, wallMs, PeakResidentKb());
    SDL_DestroyTexture(translucent);
    SDL_DestroyTexture(opaque);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
