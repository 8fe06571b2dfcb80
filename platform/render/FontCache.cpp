/*
 * Resolves each weight to a file once, then opens one font per weight and pixel size, all drawing
 * their glyphs into one atlas. An empty path records a failed weight, so later requests for new
 * sizes return null without searching again.
 */
#include "platform/render/FontCache.h"

#include <SDL2/SDL_ttf.h>

#include <filesystem>

#include "platform/util/Log.h"

namespace fg {
namespace {

const char* FaceName(FontWeight weight) {
    switch (weight) {
        case FontWeight::Regular:
            return "Quicksand-Regular.ttf";
        case FontWeight::Medium:
            return "Quicksand-Medium.ttf";
        case FontWeight::Bold:
            return "Quicksand-Bold.ttf";
    }
    return "Quicksand-Regular.ttf";
}

}  // namespace

FontCache::FontCache(SDL_Renderer* renderer, std::string assetRoot)
    : assetRoot_(std::move(assetRoot)), atlas_(renderer, SDL_PIXELFORMAT_ARGB8888) {
    // TTF_Init counts its callers, so every cache can own one reference.
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) {
        log::Warn("render: SDL_ttf failed to start, text is skipped: {}", TTF_GetError());
    }
}

FontCache::~FontCache() {
    // Closing a font needs SDL_ttf still running. Members are destroyed only after this body,
    // which would be too late, so the fonts go before TTF_Quit.
    fonts_.clear();
    if (ttfReady_) {
        TTF_Quit();
    }
}

std::vector<std::string> FontCache::Candidates(FontWeight weight) const {
    return {std::string("/usr/share/fonts/truetype/quicksand/") + FaceName(weight),
            assetRoot_ + "/fonts/" + FaceName(weight)};
}

Font* FontCache::Get(FontWeight weight, int sizePx) {
    if (!ttfReady_) {
        return nullptr;
    }
    auto key = std::make_pair(weight, sizePx);
    auto found = fonts_.find(key);
    if (found != fonts_.end()) {
        // May be null, as a failed open leaves its empty entry in the map.
        return found->second.get();
    }
    auto file = files_.find(weight);
    if (file == files_.end()) {
        std::string resolved;
        std::vector<std::string> candidates = Candidates(weight);
        for (const std::string& candidate : candidates) {
            // With an error code the check answers false for a path it can't examine, instead of
            // throwing.
            std::error_code ec;
            if (std::filesystem::is_regular_file(candidate, ec)) {
                resolved = candidate;
                break;
            }
        }
        if (resolved.empty()) {
            log::Warn("render: font {} not found (tried {} and {}), text is skipped",
                      FaceName(weight), candidates[0], candidates[1]);
        }
        // An empty result is stored as well, which limits the search and its warning to once per
        // weight.
        file = files_.emplace(weight, resolved).first;
    }
    if (file->second.empty()) {
        return nullptr;
    }
    std::unique_ptr<Font>& font = fonts_[key];
    font = Font::Open(atlas_, file->second, sizePx);
    if (!font) {
        // Sizes opened earlier are still served, because fonts_ is looked up first: if 24 px
        // opened and 32 px failed, 24 keeps working and 40 gives null.
        file->second.clear();  // an unreadable file is reported once, not at every size
    }
    return font.get();
}

}  // namespace fg
