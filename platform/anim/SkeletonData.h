#pragma once

// Skeleton files are JSON; their format is described in docs/skeleton-format.md.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/anim/Skin.h"
#include "platform/core/Math.h"

namespace fg {

struct BoneData {
    std::string name;
    int parent = -1;  // index into the bones, always below this bone's own index; -1 for roots
    Vec2 position;
    float rotation = 0;
    Vec2 scale{1, 1};
};

struct SlotData {
    std::string name;
    int bone = -1;
    std::string attachment;  // setup attachment, empty for none
    Color color;
};

class SkeletonData;

struct SkeletonLoadResult {
    // Never null: a file that fails to load gives an empty skeleton that draws nothing, so a
    // broken asset costs its picture and not the scene.
    std::shared_ptr<const SkeletonData> data;
    std::string error;  // empty on success; names the file and the faulty entry

    bool ok() const { return error.empty(); }
};

// Immutable skeleton definition shared by every instance of one character.
class SkeletonData {
  public:
    using SkinMap = std::map<std::string, Skin, std::less<>>;
    using AnimationMap = std::map<std::string, Animation, std::less<>>;

    SkeletonData(std::string sourceName, std::vector<BoneData> bones, std::vector<SlotData> slots,
                 SkinMap skins, AnimationMap animations);

    // A skeleton without bones, slots, skins or animations.
    explicit SkeletonData(std::string sourceName);

    // Never throw; a failure is also reported on stderr.
    // `sourceName` stands for the file in messages, e.g. its asset path; the path when empty.
    static SkeletonLoadResult Load(const std::filesystem::path& path,
                                   std::string_view sourceName = {});
    static SkeletonLoadResult Parse(std::string_view jsonText, std::string_view sourceName);

    const std::string& sourceName() const { return sourceName_; }
    const std::vector<BoneData>& bones() const { return bones_; }
    const std::vector<SlotData>& slots() const { return slots_; }
    const SkinMap& skins() const { return skins_; }
    const AnimationMap& animations() const { return animations_; }

    // -1 / null when absent.
    int FindBone(std::string_view name) const;
    int FindSlot(std::string_view name) const;
    const Skin* FindSkin(std::string_view name) const;
    const Animation* FindAnimation(std::string_view name) const;

  private:
    std::string sourceName_;
    std::vector<BoneData> bones_;
    std::vector<SlotData> slots_;
    SkinMap skins_;
    AnimationMap animations_;
};

}  // namespace fg
