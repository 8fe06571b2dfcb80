#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/anim/SkeletonData.h"

namespace fg {

// What animations are checked against while the rest of the skeleton is being built.
struct SkeletonParts {
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    SkeletonData::SkinMap skins;
};

template <class T>
int IndexByName(const std::vector<T>& items, std::string_view name) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool AnySkinHasAttachment(const SkeletonData::SkinMap& skins, int slot, std::string_view name);

// Both throw SkeletonFormatError naming the faulty entry.
SkeletonData ParseSkeletonJson(const nlohmann::json& root, std::string sourceName);
Animation ParseAnimationJson(const nlohmann::json& value, const std::string& name,
                             const SkeletonParts& skeleton);

}  // namespace fg
