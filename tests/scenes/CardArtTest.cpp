#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Scripts/UI/Game/GameUIManager.h"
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
    std::string picture;  // none: a plain colour, or nothing drawn
    Color color = Color::Clear();
};

// A backing the object draws itself, or none.
std::optional<Backing> DrawnBy(const GameObject& o) {
    if (const auto* panel = o.GetComponent<Panel>()) {
        return Backing{panel->picture, panel->color};
    }
    if (const auto* image = o.GetComponent<UiImage>(); image && !image->picture.empty()) {
        return Backing{image->picture, image->color};
    }
    if (const auto* button = o.GetComponent<Button>(); button && !button->picture.empty()) {
        return Backing{button->picture, Color::White()};
    }
    return std::nullopt;
}

// The nearest ancestor that draws, or the fill or frame it lays under its texts (a framed
// panel's fill inside the rim, a perk card's frame).
Backing BackingOf(const GameObject& label) {
    for (const GameObject* o = label.parent(); o != nullptr; o = o->parent()) {
        for (const char* name : {"Fill", "Frame"}) {
            const GameObject* inside = o->FindChild(name);
            if (auto drawn = inside ? DrawnBy(*inside) : std::nullopt) {
                return *drawn;
            }
        }
        if (auto drawn = DrawnBy(*o)) {
            return *drawn;
        }
    }
    return {};
}

std::string PathOf(const GameObject& object) {
    std::string path = object.name();
    for (const GameObject* o = object.parent(); o != nullptr; o = o->parent()) {
        path = o->name() + "/" + path;
    }
    return path;
}

struct Text {
    std::string where;
    Color color;
    Backing backing;
};

// Every text of the game's scenes, with what it is drawn on.
std::vector<Text> EveryText() {
    std::vector<Text> texts;
    for (const char* scene : {"MainMenu", "GamePlayScene", "LegacyHighscores"}) {
        PreferenceStore prefs = PreferenceStore::OpenInMemory();
        SkeletonDataCache skeletons(kAssets);
        World world;
        world.services().prefs = &prefs;
        world.services().skeletons = &skeletons;
        app::RegisterScenes(world);
        EXPECT_TRUE(world.LoadScene(scene));
        // The perk cards take their art when a hand is dealt.
        if (GameUIManager* ui = GameUIManager::Find(world)) {
            world.RunFrames(90);
            ui->OpenPerks();
            world.RunFrames(2);
        }
        std::vector<Label*> labels;
        for (const auto& root : world.roots()) {
            root->GetComponentsInChildren(labels, true);
        }
        for (const Label* label : labels) {
            texts.push_back({std::string(scene) + ": " + PathOf(label->gameObject()), label->color,
                             BackingOf(label->gameObject())});
        }
    }
    return texts;
}

SurfacePtr Raster(const std::string& picture) {
    std::ifstream file(kAssets + "/" + picture, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    std::optional<Vec2> size = SvgRootSize(text.str());
    if (!size) {
        return nullptr;
    }
    return RasteriseSvg(text.str(), static_cast<int>(size->x), static_cast<int>(size->y));
}

SDL_Color PixelAt(SDL_Surface& surface, double fx, double fy) {
    int x = static_cast<int>(fx * surface.w);
    int y = static_cast<int>(fy * surface.h);
    auto* row = static_cast<Uint8*>(surface.pixels) + y * surface.pitch;
    Uint32 pixel = 0;
    std::memcpy(&pixel, row + x * surface.format->BytesPerPixel, surface.format->BytesPerPixel);
    SDL_Color c;
    SDL_GetRGBA(pixel, surface.format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

// A card that holds text covers what lies under it: text on a see-through card picks up the
// rows of a table or the figures of the field behind it.
TEST(CardArt, EveryCardATextIsDrawnOnIsOpaqueInside) {
    std::set<std::string> pictures;
    for (const Text& text : EveryText()) {
        if (!text.backing.picture.empty()) {
            pictures.insert(text.backing.picture);
        }
    }
    ASSERT_GT(pictures.size(), 5u);
    for (const std::string& picture : pictures) {
        SCOPED_TRACE(picture);
        SurfacePtr raster = Raster(picture);
        ASSERT_NE(raster, nullptr);
        // The middle and the points halfway from it to each edge.
        for (auto [fx, fy] :
             {std::pair{0.5, 0.5}, {0.25, 0.5}, {0.75, 0.5}, {0.5, 0.25}, {0.5, 0.75}}) {
            EXPECT_EQ(PixelAt(*raster, fx, fy).a, 255) << "at " << fx << "," << fy;
        }
    }
}

double Luminance(double r, double g, double b) {
    auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// Text reads at a contrast of at least 4.5:1 against the middle of the card or button it is
// drawn on (the middle of a button is its face, where the caption sits).
TEST(CardArt, EveryTextStandsOutFromWhatItIsDrawnOn) {
    std::map<std::string, SurfacePtr> rasters;
    for (const Text& text : EveryText()) {
        Color under = text.backing.color;
        if (!text.backing.picture.empty()) {
            SurfacePtr& raster = rasters[text.backing.picture];
            if (!raster) {
                raster = Raster(text.backing.picture);
            }
            ASSERT_NE(raster, nullptr) << text.backing.picture;
            SDL_Color c = PixelAt(*raster, 0.5, 0.5);
            under = under * Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
        }
        if (under.a < 1) {
            continue;  // a veil over the field, or nothing: what shows through varies
        }
        double a = Luminance(text.color.r, text.color.g, text.color.b);
        double b = Luminance(under.r, under.g, under.b);
        double contrast = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
        EXPECT_GE(contrast, 4.5) << text.where << " on "
                                 << (text.backing.picture.empty() ? "a plain panel"
                                                                  : text.backing.picture);
    }
}

}  // namespace
}  // namespace fg
