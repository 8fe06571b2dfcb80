/*
 * Parses JSON text and reads typed values from the tree, throwing SkeletonFormatError with the
 * path of whatever is wrong. ParseJsonRejectingDuplicateKeys comes first and watches the parser
 * for repeated keys. JsonObjectReader then wraps one object at a time: its constructor refuses
 * unknown keys, and its getters look values up and pass them to the type checks. All failures end
 * in FailAt, which does not return, so the code after a failed check can rely on the value.
 */
#include "platform/anim/SkeletonJsonReader.h"

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include <fmt/format.h>

namespace fg {

namespace {

// Follows the parser through nested containers so a repeated key can be reported by path.
class DuplicateKeyCheck {
  public:
    // Called by the parser for each event, with one frame kept per open container. Repeats have to
    // be caught here because the finished tree holds a single value per key. Returning true keeps
    // the value just parsed.
    bool operator()(int, nlohmann::json::parse_event_t event, const nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        switch (event) {
            case Event::object_start:
            case Event::array_start:
                // A nested container is itself an element of the array around it, so it is counted
                // before its own frame is pushed; afterwards the count would go to the new frame.
                CountArrayElement();
                // The index starts at -1 so that the first element counted becomes 0.
                frames_.push_back({event == Event::array_start, -1, {}, {}});
                break;
            case Event::object_end:
            case Event::array_end:
                frames_.pop_back();
                break;
            case Event::key: {
                Frame& object = frames_.back();
                object.key = parsed.get<std::string>();
                // insert reports false when this object already had the key. Each frame has its
                // own set, so the same key in sibling or nested objects is fine.
                if (!object.seen.insert(object.key).second) {
                    FailAt(Path(), fmt::format("key '{}' appears twice", object.key));
                }
                break;
            }
            case Event::value:
                CountArrayElement();
                break;
        }
        return true;
    }

  private:
    struct Frame {
        bool array = false;
        int index = -1;
        // The latest key read, which names the value being parsed inside this object; array frames
        // use the index instead.
        std::string key;
        std::set<std::string> seen;
    };

    void CountArrayElement() {
        if (!frames_.empty() && frames_.back().array) {
            ++frames_.back().index;
        }
    }

    // Path of the innermost container, e.g. "bones[1]".
    std::string Path() const {
        std::string path;
        // The last frame is left out because it is the object holding the repeated key, which the
        // message names itself. For a second "name" in the second bone, the root frame gives
        // "bones" and the array frame "[1]", so the path is "bones[1]". A repeat at the top level
        // gives an empty path.
        for (size_t i = 0; i + 1 < frames_.size(); ++i) {
            const Frame& frame = frames_[i];
            if (frame.array) {
                path += fmt::format("[{}]", frame.index);
            } else {
                path += path.empty() ? frame.key : "." + frame.key;
            }
        }
        return path;
    }

    std::vector<Frame> frames_;
};

}  // namespace

nlohmann::json ParseJsonRejectingDuplicateKeys(std::string_view text) {
    DuplicateKeyCheck check;
    // The parser stores its own copy of the callback. Capturing the check by reference means that
    // every call works on the same frames.
    return nlohmann::json::parse(
        text, [&check](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
            return check(depth, event, parsed);
        });
}

void FailAt(std::string_view path, std::string_view message) {
    throw SkeletonFormatError(path.empty() ? std::string(message)
                                           : fmt::format("{}: {}", path, message));
}

float ReadNumber(const nlohmann::json& value, std::string_view path) {
    if (!value.is_number()) {
        FailAt(path, fmt::format("expected a number, got {}", value.type_name()));
    }
    // Read as a double so that the size can be checked before narrowing: 1e39 is a valid double
    // but exceeds the float range, so it is refused here.
    double number = value.get<double>();
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
        FailAt(path, "number out of range");
    }
    return static_cast<float>(number);
}

std::string ReadName(const nlohmann::json& value, std::string_view path) {
    if (!value.is_string()) {
        FailAt(path, fmt::format("expected a string, got {}", value.type_name()));
    }
    std::string text = value.get<std::string>();
    // Because empty strings are refused, an empty result from OptionalString can only mean that
    // the key is absent or null.
    if (text.empty()) {
        FailAt(path, "must not be empty");
    }
    return text;
}

const nlohmann::json& ExpectArray(const nlohmann::json& value, std::string_view path) {
    if (!value.is_array()) {
        FailAt(path, fmt::format("expected an array, got {}", value.type_name()));
    }
    return value;
}

const nlohmann::json& ExpectObject(const nlohmann::json& value, std::string_view path) {
    if (!value.is_object()) {
        FailAt(path, fmt::format("expected an object, got {}", value.type_name()));
    }
    return value;
}

JsonObjectReader::JsonObjectReader(const nlohmann::json& value, std::string path,
                                   std::initializer_list<std::string_view> allowedKeys)
    : value_(ExpectObject(value, path)), path_(std::move(path)) {
    // A misspelled optional key such as "rotatoin" fails here instead of quietly leaving the
    // default in place.
    for (const auto& item : value_.items()) {
        bool known = false;
        for (std::string_view allowed : allowedKeys) {
            known = known || item.key() == allowed;
        }
        if (!known) {
            Fail(fmt::format("unknown key '{}'", item.key()));
        }
    }
}

std::string JsonObjectReader::PathOf(std::string_view key) const {
    // Key "x" under "bones[1]" gives "bones[1].x"; at the root it is just "x", with no leading
    // dot.
    return path_.empty() ? std::string(key) : fmt::format("{}.{}", path_, key);
}

const nlohmann::json* JsonObjectReader::Find(std::string_view key) const {
    auto it = value_.find(key);
    // A null value counts as absent, so optional keys fall back to their defaults and required
    // ones are reported as missing.
    return it == value_.end() || it->is_null() ? nullptr : &*it;
}

const nlohmann::json& JsonObjectReader::Required(std::string_view key) const {
    const nlohmann::json* value = Find(key);
    if (!value) {
        Fail(fmt::format("missing '{}'", key));
    }
    return *value;
}

float JsonObjectReader::Number(std::string_view key, float fallback) const {
    const nlohmann::json* value = Find(key);
    return value ? ReadNumber(*value, PathOf(key)) : fallback;
}

float JsonObjectReader::RequiredNumber(std::string_view key) const {
    return ReadNumber(Required(key), PathOf(key));
}

bool JsonObjectReader::Bool(std::string_view key, bool fallback) const {
    const nlohmann::json* value = Find(key);
    if (!value) {
        return fallback;
    }
    // Strict on purpose of type: 0, 1 or "true" are not converted.
    if (!value->is_boolean()) {
        FailAt(PathOf(key), fmt::format("expected true or false, got {}", value->type_name()));
    }
    return value->get<bool>();
}

std::string JsonObjectReader::RequiredString(std::string_view key) const {
    return ReadName(Required(key), PathOf(key));
}

std::string JsonObjectReader::OptionalString(std::string_view key) const {
    const nlohmann::json* value = Find(key);
    return value ? ReadName(*value, PathOf(key)) : std::string();
}

Color JsonObjectReader::ColorChannels() const {
    auto channel = [this](std::string_view key) {
        // Missing channels count as 1, so {"r": 0} gives (0, 1, 1, 1).
        float v = Number(key, 1);
        if (v < 0 || v > 1) {
            FailAt(PathOf(key), "colour channels go from 0 to 1");
        }
        return v;
    };
    // Braces evaluate from left to right, so with several bad channels the first in r, g, b, a
    // order is reported.
    return {channel("r"), channel("g"), channel("b"), channel("a")};
}

void JsonObjectReader::Fail(std::string_view message) const {
    FailAt(path_, message);
}

}  // namespace fg
