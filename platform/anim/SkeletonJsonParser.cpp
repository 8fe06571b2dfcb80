/*
 * Builds a SkeletonData from a JSON tree and checks each entry on the way. The order is fixed
 * because each step looks names up in the results of earlier ones: slots need bones, skins need
 * slots, setup attachments need skins, and animations get all three. Bone and slot references
 * become indices here, so drawing does no name lookups for them. A faulty entry throws with its
 * path, so no half-built skeleton gets out.
 */
#include "platform/anim/SkeletonJsonParser.h"

#include <fmt/format.h>

#include "platform/anim/SkeletonJsonReader.h"

namespace fg {

namespace {

std::vector<BoneData> ParseBones(const JsonObjectReader& root) {
    // Bones are the one required section; slots, skins and animations may be missing or null.
    const nlohmann::json& list = ExpectArray(root.Required("bones"), "bones");
    if (list.empty()) {
        FailAt("bones", "a skeleton needs at least one bone");
    }
    std::vector<BoneData> bones;
    for (size_t i = 0; i < list.size(); ++i) {
        JsonObjectReader bone(list[i], fmt::format("bones[{}]", i),
                              {"name", "parent", "x", "y", "rotation", "scaleX", "scaleY"});
        BoneData data;
        data.name = bone.RequiredString("name");
        // The new bone is not in the list yet, so a match can only be an earlier bone of the same
        // name.
        if (IndexByName(bones, data.name) >= 0) {
            bone.Fail(fmt::format("bone '{}' is defined twice", data.name));
        }
        std::string parent = bone.OptionalString("parent");
        if (!parent.empty()) {
            // The list holds just the bones before this one, so a bone cannot name itself or a
            // later one as parent. That rules out cycles and keeps every parent index below the
            // bone's own, which Skeleton relies on to compute all transforms in one pass. With
            // "hip" then "leg", a leg with parent "hip" gets index 0; in the opposite order it
            // fails.
            data.parent = IndexByName(bones, parent);
            if (data.parent < 0) {
                bone.Fail(fmt::format("parent '{}' of bone '{}' is not defined before it", parent,
                                      data.name));
            }
        }
        data.position = {bone.Number("x", 0), bone.Number("y", 0)};
        data.rotation = bone.Number("rotation", 0);
        data.scale = {bone.Number("scaleX", 1), bone.Number("scaleY", 1)};
        bones.push_back(std::move(data));
    }
    return bones;
}

std::vector<SlotData> ParseSlots(const JsonObjectReader& root, const std::vector<BoneData>& bones) {
    std::vector<SlotData> slots;
    const nlohmann::json* list = root.Find("slots");
    if (!list) {
        return slots;
    }
    ExpectArray(*list, "slots");
    for (size_t i = 0; i < list->size(); ++i) {
        JsonObjectReader slot((*list)[i], fmt::format("slots[{}]", i),
                              {"name", "bone", "attachment", "color"});
        SlotData data;
        data.name = slot.RequiredString("name");
        if (IndexByName(slots, data.name) >= 0) {
            slot.Fail(fmt::format("slot '{}' is defined twice", data.name));
        }
        std::string bone = slot.RequiredString("bone");
        data.bone = IndexByName(bones, bone);
        // Unlike a bone's parent, a slot's bone is mandatory: drawing indexes the bone transforms
        // with it, so -1 must not get through.
        if (data.bone < 0) {
            slot.Fail(fmt::format("slot '{}' uses unknown bone '{}'", data.name, bone));
        }
        data.attachment = slot.OptionalString("attachment");
        // Without this key the slot keeps Color's own default; when it is present, channels left
        // out count as 1.
        if (const nlohmann::json* color = slot.Find("color")) {
            data.color = JsonObjectReader(*color, slot.PathOf("color"), {"r", "g", "b", "a"})
                             .ColorChannels();
        }
        // The order in the file is kept, and it is also the drawing order from back to front.
        slots.push_back(std::move(data));
    }
    return slots;
}

ImageAttachment ParseImage(const nlohmann::json& value, const std::string& path) {
    JsonObjectReader image(value, path,
                           {"picture", "x", "y", "rotation", "width", "height", "pivot"});
    ImageAttachment attachment;
    attachment.picture = image.RequiredString("picture");
    // The offset carries no scale, as width and height alone set the image's size.
    attachment.offset = Affine2::Trs({image.Number("x", 0), image.Number("y", 0)},
                                     image.Number("rotation", 0), {1, 1});
    attachment.size = {image.RequiredNumber("width"), image.RequiredNumber("height")};
    if (attachment.size.x <= 0 || attachment.size.y <= 0) {
        image.Fail("width and height must be greater than 0");
    }
    if (const nlohmann::json* pivot = image.Find("pivot")) {
        JsonObjectReader point(*pivot, image.PathOf("pivot"), {"x", "y"});
        // A pivot may give one coordinate: {"x": 0} becomes (0, 0.5). With no pivot at all the
        // attachment keeps its own default.
        attachment.pivot = {point.Number("x", 0.5f), point.Number("y", 0.5f)};
    }
    return attachment;
}

SkeletonData::SkinMap ParseSkins(const JsonObjectReader& root, const std::vector<SlotData>& slots) {
    SkeletonData::SkinMap skins;
    const nlohmann::json* map = root.Find("skins");
    if (!map) {
        return skins;
    }
    ExpectObject(*map, "skins");
    // Skins nest three levels: skin name, slot name, attachment name, then the image. The path
    // grows with each level, so a bad image in slot "body" is reported like
    // "skins.default.body.shirt".
    for (const auto& [skinName, skinValue] : map->items()) {
        std::string skinPath = fmt::format("skins.{}", skinName);
        if (skinName.empty()) {
            FailAt("skins", "a skin needs a name");
        }
        // The skin is created with the final slot count, which is why all slots must be parsed
        // before any skin.
        Skin skin(skinName, static_cast<int>(slots.size()));
        for (const auto& [slotName, slotValue] : ExpectObject(skinValue, skinPath).items()) {
            std::string slotPath = fmt::format("{}.{}", skinPath, slotName);
            int slot = IndexByName(slots, slotName);
            if (slot < 0) {
                FailAt(slotPath, fmt::format("unknown slot '{}'", slotName));
            }
            for (const auto& [name, image] : ExpectObject(slotValue, slotPath).items()) {
                std::string imagePath = fmt::format("{}.{}", slotPath, name);
                if (name.empty()) {
                    FailAt(slotPath, "an attachment needs a name");
                }
                skin.Add(slot, name, ParseImage(image, imagePath));
            }
        }
        skins.emplace(skinName, std::move(skin));
    }
    return skins;
}

// Checks each setup attachment against all skins, not just the default one. A slot may therefore
// name an attachment that only some skins have, and it shows nothing while neither the active nor
// the default skin has it.
void CheckSetupAttachments(const SkeletonParts& parts) {
    for (size_t i = 0; i < parts.slots.size(); ++i) {
        const SlotData& slot = parts.slots[i];
        if (!slot.attachment.empty() &&
            !AnySkinHasAttachment(parts.skins, static_cast<int>(i), slot.attachment)) {
            FailAt(fmt::format("slots[{}]", i),
                   fmt::format("attachment '{}' of slot '{}' is in no skin", slot.attachment,
                               slot.name));
        }
    }
}

}  // namespace

// One skin having the attachment in this very slot is enough; the same name under another slot
// does not count.
bool AnySkinHasAttachment(const SkeletonData::SkinMap& skins, int slot, std::string_view name) {
    for (const auto& [skinName, skin] : skins) {
        if (skin.Find(slot, name)) {
            return true;
        }
    }
    return false;
}

SkeletonData ParseSkeletonJson(const nlohmann::json& value, std::string sourceName) {
    // The root's path is empty, so messages start directly with the section, such as "bones[0]".
    JsonObjectReader root(value, "", {"bones", "slots", "skins", "animations"});
    SkeletonParts parts;
    parts.bones = ParseBones(root);
    parts.slots = ParseSlots(root, parts.bones);
    parts.skins = ParseSkins(root, parts.slots);
    CheckSetupAttachments(parts);

    SkeletonData::AnimationMap animations;
    if (const nlohmann::json* map = root.Find("animations")) {
        for (const auto& [name, animation] : ExpectObject(*map, "animations").items()) {
            if (name.empty()) {
                FailAt("animations", "an animation needs a name");
            }
            // Animations are checked against the finished parts, so those may be moved out only
            // after this loop.
            animations.emplace(name, ParseAnimationJson(animation, name, parts));
        }
    }
    return SkeletonData(std::move(sourceName), std::move(parts.bones), std::move(parts.slots),
                        std::move(parts.skins), std::move(animations));
}

}  // namespace fg
