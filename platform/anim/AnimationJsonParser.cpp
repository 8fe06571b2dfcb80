/*
 * Builds an Animation from its JSON description, checking it against a skeleton whose bones, slots
 * and skins are already parsed. Names are resolved to indices here, so playback needs no lookups
 * by name. Each bone or slot entry is split into curves, and all of them pass through one key
 * reader that enforces time order. The same time tracker serves the whole animation, because its
 * latest key decides the default duration and the shortest one allowed.
 */
#include <algorithm>

#include <fmt/format.h>

#include "platform/anim/SkeletonJsonParser.h"
#include "platform/anim/SkeletonJsonReader.h"

namespace fg {

namespace {

// Checks key times and tracks the latest key of the whole animation for its default duration.
class KeyTimes {
  public:
    // `previous` belongs to one curve while `last_` spans them all. After a curve ending at 1.2,
    // the next may start at 0 again, and `last_` stays 1.2.
    float Read(const JsonObjectReader& key, float previous) {
        float time = key.RequiredNumber("time");
        if (time < 0) {
            FailAt(key.PathOf("time"), "key times start at 0");
        }
        // Sampling uses a binary search, which needs sorted keys. Equal times pass, since two keys
        // at one time make a jump.
        if (time < previous) {
            FailAt(key.PathOf("time"), "key times must not decrease");
        }
        last_ = std::max(last_, time);
        return time;
    }
    float Last() const { return last_; }

  private:
    // Stays 0 when the animation has no keys, which gives it a default duration of 0.
    float last_ = 0;
};

// Calls `readKey(reader, time)` for each key of the array `curves[name]`, if present.
template <class ReadKey>
void ForEachKey(const JsonObjectReader& curves, std::string_view name,
                std::initializer_list<std::string_view> keyFields, KeyTimes& times,
                ReadKey readKey) {
    // A missing curve is no error: the timeline keeps an empty list, which playback skips.
    const nlohmann::json* list = curves.Find(name);
    if (!list) {
        return;
    }
    std::string path = curves.PathOf(name);
    ExpectArray(*list, path);
    float previous = 0;
    for (size_t i = 0; i < list->size(); ++i) {
        // The index goes into the path, so an error in the third key points at [2].
        JsonObjectReader key((*list)[i], fmt::format("{}[{}]", path, i), keyFields);
        previous = times.Read(key, previous);
        readKey(key, previous);
    }
}

// Collects one curve of blendable values; `readValue` supplies the part that differs by type.
// Attachment keys don't come through here, as they switch rather than blend and have no stepped
// flag.
template <class T, class ReadValue>
std::vector<Keyframe<T>> ParseCurve(const JsonObjectReader& curves, std::string_view name,
                                    std::initializer_list<std::string_view> keyFields,
                                    KeyTimes& times, ReadValue readValue) {
    std::vector<Keyframe<T>> keys;
    ForEachKey(curves, name, keyFields, times, [&](const JsonObjectReader& key, float time) {
        keys.push_back({time, readValue(key), key.Bool("stepped", false)});
    });
    return keys;
}

BoneTimeline ParseBoneTimeline(const JsonObjectReader& curves, int bone, KeyTimes& times) {
    BoneTimeline timeline;
    timeline.bone = bone;
    timeline.rotate =
        ParseCurve<float>(curves, "rotate", {"time", "value", "stepped"}, times,
                          [](const JsonObjectReader& key) { return key.RequiredNumber("value"); });
    timeline.translate = ParseCurve<Vec2>(curves, "translate", {"time", "x", "y", "stepped"}, times,
                                          [](const JsonObjectReader& key) {
                                              // An omitted axis adds nothing to the setup
                                              // position.
                                              return Vec2{key.Number("x", 0), key.Number("y", 0)};
                                          });
    timeline.scale = ParseCurve<Vec2>(curves, "scale", {"time", "x", "y", "stepped"}, times,
                                      [](const JsonObjectReader& key) {
                                          // Scale multiplies the setup value, so the neutral
                                          // default is 1: a key with only x = 2 doubles x and
                                          // leaves y alone.
                                          return Vec2{key.Number("x", 1), key.Number("y", 1)};
                                      });
    return timeline;
}

SlotTimeline ParseSlotTimeline(const JsonObjectReader& curves, int slot,
                               const SkeletonParts& skeleton, KeyTimes& times) {
    SlotTimeline timeline;
    timeline.slot = slot;
    timeline.color =
        ParseCurve<Color>(curves, "color", {"time", "r", "g", "b", "a", "stepped"}, times,
                          [](const JsonObjectReader& key) { return key.ColorChannels(); });
    ForEachKey(curves, "attachment", {"time", "name"}, times,
               [&](const JsonObjectReader& key, float time) {
                   // A forgotten name must be told apart from an explicit null, because null is a
                   // valid way to hide the slot.
                   if (!key.Has("name")) {
                       key.Fail("missing 'name' (null hides the slot)");
                   }
                   std::string name = key.OptionalString("name");
                   // One skin having the picture is enough, since the skin can change during
                   // playback. The empty name is exempt because it refers to no picture.
                   if (!name.empty() && !AnySkinHasAttachment(skeleton.skins, slot, name)) {
                       key.Fail(fmt::format("attachment '{}' of slot '{}' is in no skin", name,
                                            skeleton.slots[slot].name));
                   }
                   timeline.attachment.push_back({time, std::move(name)});
               });
    return timeline;
}

}  // namespace

Animation ParseAnimationJson(const nlohmann::json& value, const std::string& name,
                             const SkeletonParts& skeleton) {
    JsonObjectReader animation(value, fmt::format("animations.{}", name),
                               {"duration", "bones", "slots"});
    // Shared by all the timelines below; one per bone or slot would lose the overall latest key.
    KeyTimes times;

    std::vector<BoneTimeline> bones;
    if (const nlohmann::json* map = animation.Find("bones")) {
        std::string path = animation.PathOf("bones");
        for (const auto& [boneName, curves] : ExpectObject(*map, path).items()) {
            JsonObjectReader reader(curves, fmt::format("{}.{}", path, boneName),
                                    {"rotate", "translate", "scale"});
            int bone = IndexByName(skeleton.bones, boneName);
            // The code below relies on Fail not returning: an index of -1 would otherwise be
            // stored and later used to look up the bone.
            if (bone < 0) {
                reader.Fail(fmt::format("unknown bone '{}'", boneName));
            }
            bones.push_back(ParseBoneTimeline(reader, bone, times));
        }
    }

    std::vector<SlotTimeline> slots;
    if (const nlohmann::json* map = animation.Find("slots")) {
        std::string path = animation.PathOf("slots");
        for (const auto& [slotName, curves] : ExpectObject(*map, path).items()) {
            JsonObjectReader reader(curves, fmt::format("{}.{}", path, slotName),
                                    {"color", "attachment"});
            int slot = IndexByName(skeleton.slots, slotName);
            if (slot < 0) {
                reader.Fail(fmt::format("unknown slot '{}'", slotName));
            }
            slots.push_back(ParseSlotTimeline(reader, slot, skeleton, times));
        }
    }

    // Must come after both maps are read, when the latest key is known. If that is 1.2, a duration
    // of 1.5 holds the final values for 0.3 s, while 1.0 is refused because playback would stop
    // short of the last key.
    float duration = animation.Number("duration", times.Last());
    if (duration < times.Last()) {
        animation.Fail(
            fmt::format("duration {} ends before the last key at {}", duration, times.Last()));
    }
    return Animation(name, duration, std::move(bones), std::move(slots));
}

}  // namespace fg
