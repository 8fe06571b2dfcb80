#pragma once

// Skeleton files (assets/skeletons/*.json), also described in docs/skeleton-format.md.
//
// World units, y up, angles in degrees counter-clockwise. Every object rejects keys it does not
// know, so a typo is an error instead of a silently ignored value.
//
// {
//   "bones": [                                  // parents before children
//     {"name": "root"},                         // no "parent" (or null): hangs off the owner
//     {"name": "arm", "parent": "root", "x": 0.3, "y": 1.1, "rotation": -20,
//      "scaleX": 1, "scaleY": 1}                // x, y, rotation 0 and scales 1 when omitted
//   ],
//   "slots": [                                  // in draw order, back to front
//     {"name": "arm", "bone": "arm", "attachment": "stick",   // omitted or null: empty slot
//      "color": {"r": 1, "g": 1, "b": 1, "a": 1}}             // channels 0..1, 1 when omitted
//   ],
//   "skins": {                                  // skin -> slot -> attachment name -> image
//     "default": {
//       "arm": {
//         "stick": {"picture": "art/sample/arm.svg", "x": 0, "y": 0, "rotation": 0,
//                   "width": 0.7, "height": 0.3,               // world units, both > 0
//                   "pivot": {"x": 0, "y": 0.5}}               // 0..1, centre when omitted
//       }
//     },
//     "blue": { ... }                           // looked up first when active, then "default"
//   },
//   "animations": {
//     "wave": {
//       "duration": 1,                          // omitted: time of the last key
//       "bones": {
//         "arm": {                              // values relative to the setup pose:
//           "rotate": [{"time": 0, "value": 0}, {"time": 0.5, "value": 90}],   // added
//           "translate": [{"time": 0, "x": 0, "y": 0.1, "stepped": true}],      // added
//           "scale": [{"time": 0, "x": 1, "y": 1}]                              // multiplied
//         }
//       },
//       "slots": {
//         "arm": {
//           "color": [{"time": 0, "r": 1, "g": 0.4, "b": 0.4, "a": 1}],        // absolute
//           "attachment": [{"time": 0.2, "name": "stick2"}, {"time": 0.8, "name": null}]
//         }
//       }
//     }
//   }
// }
//
// Keys are linear between neighbours; "stepped": true holds a key's value until the next key.
// Key times start at 0 and never decrease; before its first key a curve holds the first value,
// and a slot shows its setup attachment. Every attachment named by a slot or a key must exist
// for that slot in at least one skin.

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
    std::shared_ptr<const SkeletonData> data;  // null when loading failed
    std::string error;                         // names the file and the faulty entry

    explicit operator bool() const { return data != nullptr; }
};

// Immutable skeleton definition shared by every instance of one character.
class SkeletonData {
public:
    using SkinMap = std::map<std::string, Skin, std::less<>>;
    using AnimationMap = std::map<std::string, Animation, std::less<>>;

    SkeletonData(std::string sourceName, std::vector<BoneData> bones, std::vector<SlotData> slots,
                 SkinMap skins, AnimationMap animations);

    // Never throws; a failure is also reported on stderr.
    static SkeletonLoadResult Load(const std::filesystem::path& path);
    // `sourceName` stands for the file in messages, e.g. the asset path the text came from.
    static SkeletonLoadResult Parse(std::string_view jsonText, std::string_view sourceName);

    const std::string& SourceName() const { return sourceName_; }
    const std::vector<BoneData>& Bones() const { return bones_; }
    const std::vector<SlotData>& Slots() const { return slots_; }
    const SkinMap& Skins() const { return skins_; }
    const AnimationMap& Animations() const { return animations_; }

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
