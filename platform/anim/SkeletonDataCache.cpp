/*
 * Returns the stored skeleton for a known path, otherwise loads and stores it. Paths are compared
 * as text, so two spellings load separately.
 */
#include "platform/anim/SkeletonDataCache.h"

namespace fg {

std::shared_ptr<const SkeletonData> SkeletonDataCache::Get(std::string_view assetPath) {
    auto it = loaded_.find(assetPath);
    if (it == loaded_.end()) {
        std::string key(assetPath);
        std::shared_ptr<const SkeletonData> data = SkeletonData::Load(assetRoot_ / key, key).data;
        it = loaded_.emplace(std::move(key), std::move(data)).first;
    }
    return it->second;
}

}  // namespace fg
