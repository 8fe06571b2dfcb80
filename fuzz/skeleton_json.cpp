// Any bytes as a skeleton file with its animations: the loader refuses or accepts them without
// a crash, and whatever it accepts can be posed with every skin and every animation at its
// start, middle and end, and past its end, without a sanitizer finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/anim/Skeleton.h"
#include "platform/anim/SkeletonData.h"
#include "platform/util/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fg::log::ScopedSink quiet([](fg::log::Level, std::string_view) {});
    std::string_view text(reinterpret_cast<const char*>(data), size);
    fg::SkeletonLoadResult loaded = fg::SkeletonData::Parse(text, "fuzz.json");
    if (!loaded.ok())
        return 0;
    fg::Skeleton skeleton(loaded.data);
    for (const auto& [skinName, skin] : loaded.data->skins()) {
        skeleton.SetSkin(skinName);
        skeleton.SetToSetupPose();
        for (const auto& [animationName, animation] : loaded.data->animations()) {
            for (float share : {0.0f, 0.5f, 1.0f, 1.5f})
                animation.Apply(skeleton, animation.duration() * share);
        }
        for (int bone = 0; bone < static_cast<int>(loaded.data->bones().size()); ++bone)
            skeleton.BoneTransform(bone);
    }
    return 0;
}
