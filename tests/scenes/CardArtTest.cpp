#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/Scenes.h"
#include "platform/anim/SkeletonDataCache.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/SvgRaster.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UiImage.h"

namespace fg {
namespace {

const std::string kAssets = std::string(FG_SOURCE_DIR) + "/assets";

// What a text is drawn on: its nearest ancestor that draws a panel, an image or a button.
struct Backing {
    const GameObject* object = nullptr;
    std::string picture;  // none: a plain colour, such as the veil over the field
};

Backing BackingOf(const GameObject& label) {
    for (const GameObject* o = label.parent(); o != nullptr; o = o->parent()) {
        if (const auto* panel = o->GetComponent<Panel>()) {
            return {o, panel->picture};
        }
        if (const auto* image = o->GetComponent<UiImage>()) {
            return {o, image->picture};
        }
        if (const auto* button = o->GetComponent<Button>()) {
            return {o, button->picture};
        }
    }
    return {};
}

Uint8 AlphaAt(SDL_Surface& surface, int x, int y) {
    auto* row = static_cast<Uint8*>(surface.pixels) + y * surface.pitch;
    Uint32 pixel = 0;
    std::memcpy(&pixel, row + x * surface.format->BytesPerPixel, surface.format->BytesPerPixel);
    Uint8 r, g, b, a;
    SDL_GetRGBA(pixel, surface.format, &r, &g, &b, &a);
    return a;
}

// A card that holds text covers what lies under it: text on a see-through card picks up the
// rows of a table or the figures of the field behind it.
TEST(CardArt, EveryCardATextIsDrawnOnIsOpaqueInside) {
    std::set<std::string> pictures;
    for (const char* scene : {"MainMenu", "GamePlayScene", "LegacyHighscores"}) {
        PreferenceStore prefs = PreferenceStore::OpenInMemory();
        SkeletonDataCache skeletons(kAssets);
        World world;
        world.services().prefs = &prefs;
        world.services().skeletons = &skeletons;
        app::RegisterScenes(world);
        ASSERT_TRUE(world.LoadScene(scene));
        std::vector<Label*> labels;
        for (const auto& root : world.roots()) {
            root->GetComponentsInChildren(labels, true);
        }
        for (const Label* label : labels) {
            Backing backing = BackingOf(label->gameObject());
            if (!backing.picture.empty()) {
                pictures.insert(backing.picture);
            }
        }
    }
    ASSERT_GT(pictures.size(), 5u);
    for (const std::string& picture : pictures) {
        SCOPED_TRACE(picture);
        std::ifstream file(kAssets + "/" + picture, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        std::optional<Vec2> size = SvgRootSize(text.str());
        ASSERT_TRUE(size.has_value());
        int w = static_cast<int>(size->x);
        int h = static_cast<int>(size->y);
        SurfacePtr raster = RasteriseSvg(text.str(), w, h);
        ASSERT_NE(raster, nullptr);
        // The middle and the points halfway from it to each edge.
        for (auto [fx, fy] :
             {std::pair{0.5, 0.5}, {0.25, 0.5}, {0.75, 0.5}, {0.5, 0.25}, {0.5, 0.75}}) {
            int x = static_cast<int>(fx * w);
            int y = static_cast<int>(fy * h);
            EXPECT_EQ(AlphaAt(*raster, x, y), 255) << "at " << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace fg
