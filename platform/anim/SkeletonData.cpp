/*
 * Loads a skeleton definition from a file or from text and answers lookups by name. Load reads the
 * whole file and passes the text to Parse, which first builds a JSON tree and then converts it.
 * Errors from either stage arrive as exceptions and are turned into a result by Failure, so
 * callers check ok() instead of catching.
 */
#include "platform/anim/SkeletonData.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "platform/anim/SkeletonJsonParser.h"
#include "platform/anim/SkeletonJsonReader.h"
#include "platform/util/Log.h"

namespace fg {

namespace {

// Logs the message before moving it into the result. The non-empty message is what makes ok()
// false, while the data beside it holds just the source name.
SkeletonLoadResult Failure(std::string_view sourceName, std::string message) {
    log::Error("{}", message);
    return {std::make_shared<const SkeletonData>(std::string(sourceName)), std::move(message)};
}

}  // namespace

SkeletonData::SkeletonData(std::string sourceName, std::vector<BoneData> bones,
                           std::vector<SlotData> slots, SkinMap skins, AnimationMap animations)
    : sourceName_(std::move(sourceName)),
      bones_(std::move(bones)),
      slots_(std::move(slots)),
      skins_(std::move(skins)),
      animations_(std::move(animations)) {}

SkeletonData::SkeletonData(std::string sourceName) : sourceName_(std::move(sourceName)) {}

SkeletonLoadResult SkeletonData::Load(const std::filesystem::path& path,
                                      std::string_view sourceName) {
    std::string name = sourceName.empty() ? path.string() : std::string(sourceName);
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return Failure(name, fmt::format("skeleton '{}': cannot open {}", name, path.string()));
    }
    // An empty file gives an empty string here, which Parse then reports as not valid JSON.
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) {
        return Failure(name, fmt::format("skeleton '{}': reading {} failed", name, path.string()));
    }
    return Parse(text.str(), name);
}

SkeletonLoadResult SkeletonData::Parse(std::string_view jsonText, std::string_view sourceName) {
    // The std::exception handler has to stay last, or it would take the JSON parse errors before
    // their own handler. A repeated key is thrown from inside the parser as a SkeletonFormatError,
    // so it is reported with its path and not as invalid JSON.
    try {
        nlohmann::json root = ParseJsonRejectingDuplicateKeys(jsonText);
        return {
            std::make_shared<const SkeletonData>(ParseSkeletonJson(root, std::string(sourceName))),
            {}};
    } catch (const nlohmann::json::parse_error& error) {
        return Failure(sourceName,
                       fmt::format("skeleton '{}': not valid JSON: {}", sourceName, error.what()));
    } catch (const SkeletonFormatError& error) {
        return Failure(sourceName, fmt::format("skeleton '{}': {}", sourceName, error.what()));
    } catch (const std::exception& error) {
        return Failure(sourceName, fmt::format("skeleton '{}': cannot be loaded: {}", sourceName,
                                               error.what()));
    }
}

int SkeletonData::FindBone(std::string_view name) const {
    // A linear search that returns the first match; the parser rejects repeated bone and slot
    // names, so there is no second one.
    return IndexByName(bones_, name);
}

int SkeletonData::FindSlot(std::string_view name) const {
    return IndexByName(slots_, name);
}

const Skin* SkeletonData::FindSkin(std::string_view name) const {
    // The map's transparent comparison takes the string_view without building a string. The
    // returned pointer is valid as long as this SkeletonData lives.
    auto it = skins_.find(name);
    return it == skins_.end() ? nullptr : &it->second;
}

const Animation* SkeletonData::FindAnimation(std::string_view name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : &it->second;
}

}  // namespace fg
