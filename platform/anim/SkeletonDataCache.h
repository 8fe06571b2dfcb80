#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/anim/SkeletonData.h"

namespace fg {

// Loads each skeleton file once and shares it between every instance of that character. The app
// owns one cache for the assets folder and hands it to whoever builds skeletal objects.
class SkeletonDataCache {
  public:
    explicit SkeletonDataCache(std::filesystem::path assetRoot)
        : assetRoot_(std::move(assetRoot)) {}

    // `assetPath` is below the asset root, e.g. "skeletons/fort.json", and names the skeleton in
    // messages. Never null: a file that fails to load is reported once and gives an empty
    // skeleton, which is kept too so that later requests do not repeat the complaint.
    std::shared_ptr<const SkeletonData> Get(std::string_view assetPath);

  private:
    std::filesystem::path assetRoot_;
    std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>> loaded_;
};

}  // namespace fg
