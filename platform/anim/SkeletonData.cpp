#include "platform/anim/SkeletonData.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "platform/anim/SkeletonJsonParser.h"
#include "platform/anim/SkeletonJsonReader.h"

namespace fg {

namespace {

SkeletonLoadResult Failure(std::string message) {
    fmt::print(stderr, "{}\n", message);
    return {nullptr, std::move(message)};
}

}  // namespace

SkeletonData::SkeletonData(std::string sourceName, std::vector<BoneData> bones,
                           std::vector<SlotData> slots, SkinMap skins, AnimationMap animations)
    : sourceName_(std::move(sourceName)),
      bones_(std::move(bones)),
      slots_(std::move(slots)),
      skins_(std::move(skins)),
      animations_(std::move(animations)) {}

SkeletonLoadResult SkeletonData::Load(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return Failure(fmt::format("skeleton '{}': cannot open the file", path.string()));
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) {
        return Failure(fmt::format("skeleton '{}': reading the file failed", path.string()));
    }
    return Parse(text.str(), path.string());
}

SkeletonLoadResult SkeletonData::Parse(std::string_view jsonText, std::string_view sourceName) {
    try {
        nlohmann::json root = ParseJsonRejectingDuplicateKeys(jsonText);
        return {std::make_shared<const SkeletonData>(
                    ParseSkeletonJson(root, std::string(sourceName))),
                {}};
    } catch (const nlohmann::json::parse_error& error) {
        return Failure(fmt::format("skeleton '{}': not valid JSON: {}", sourceName, error.what()));
    } catch (const SkeletonFormatError& error) {
        return Failure(fmt::format("skeleton '{}': {}", sourceName, error.what()));
    } catch (const std::exception& error) {
        return Failure(fmt::format("skeleton '{}': cannot be loaded: {}", sourceName, error.what()));
    }
}

int SkeletonData::FindBone(std::string_view name) const { return IndexByName(bones_, name); }

int SkeletonData::FindSlot(std::string_view name) const { return IndexByName(slots_, name); }

const Skin* SkeletonData::FindSkin(std::string_view name) const {
    auto it = skins_.find(name);
    return it == skins_.end() ? nullptr : &it->second;
}

const Animation* SkeletonData::FindAnimation(std::string_view name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : &it->second;
}

}  // namespace fg
