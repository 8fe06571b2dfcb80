#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"

namespace fg {

// Thrown inside the skeleton loader only; SkeletonData::Parse turns it into an error result.
class SkeletonFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// nlohmann keeps only the last of repeated keys; a repeated key is an authoring slip, so it is
// rejected with its path. Syntax errors come out as nlohmann::json::parse_error.
nlohmann::json ParseJsonRejectingDuplicateKeys(std::string_view text);

[[noreturn]] void FailAt(std::string_view path, std::string_view message);

// Reads the fields of one JSON object and names its path ("bones[2].rotation") in complaints.
// Keys outside `allowedKeys` are rejected so a misspelt field is never silently ignored.
class JsonObjectReader {
  public:
    JsonObjectReader(const nlohmann::json& value, std::string path,
                     std::initializer_list<std::string_view> allowedKeys);

    std::string PathOf(std::string_view key) const;

    // True even for an explicit null.
    bool Has(std::string_view key) const { return value_.contains(key); }
    // Null when the key is absent or explicitly null.
    const nlohmann::json* Find(std::string_view key) const;
    const nlohmann::json& Required(std::string_view key) const;

    float Number(std::string_view key, float fallback) const;
    float RequiredNumber(std::string_view key) const;
    bool Bool(std::string_view key, bool fallback) const;
    // Present strings must not be empty; an absent or null optional string reads as "".
    std::string RequiredString(std::string_view key) const;
    std::string OptionalString(std::string_view key) const;
    // Channels 0..1, each 1 when omitted.
    Color ColorChannels() const;

    [[noreturn]] void Fail(std::string_view message) const;

  private:
    const nlohmann::json& value_;
    std::string path_;
};

float ReadNumber(const nlohmann::json& value, std::string_view path);
std::string ReadName(const nlohmann::json& value, std::string_view path);
const nlohmann::json& ExpectArray(const nlohmann::json& value, std::string_view path);
const nlohmann::json& ExpectObject(const nlohmann::json& value, std::string_view path);

}  // namespace fg
