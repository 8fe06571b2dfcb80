/*
 * Checks that a preference store gives back exactly what was put in, from the live object, from a
 * reopened file and from memory. A table of awkward keys and values feeds a writing helper and a
 * checking helper, which pick the typed setter or getter from the variant's alternative. The tests
 * of persistence let one store go out of scope before a second opens the same directory, so the
 * second can only read what reached the file. The others pin down that a key holds one value of
 * one type, and that reading it as another type yields the caller's default.
 */
#include "platform/prefs/PreferenceStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "platform/util/BitCast.h"
#include "tests/platform/prefs/ProfileTest.h"

namespace fg {
namespace {

using namespace std::string_literals;
using Value = std::variant<int, float, std::string>;

struct StoredValue {
    std::string key;
    Value value;
};

void Store(PreferenceStore& store, const StoredValue& entry) {
    if (const int* i = std::get_if<int>(&entry.value)) {
        store.SetInt(entry.key, *i);
    } else if (const float* f = std::get_if<float>(&entry.value)) {
        store.SetFloat(entry.key, *f);
    } else {
        store.SetString(entry.key, std::get<std::string>(entry.value));
    }
}

// Defaults chosen so that none equals a stored value.
void ExpectStored(const PreferenceStore& store, const StoredValue& entry) {
    // The callers loop over the whole table, so a failure below has to name its key.
    SCOPED_TRACE("key '" + entry.key + "'");
    EXPECT_TRUE(store.HasKey(entry.key));
    if (const int* i = std::get_if<int>(&entry.value)) {
        EXPECT_EQ(store.GetInt(entry.key, 12345), *i);
    } else if (const float* f = std::get_if<float>(&entry.value)) {
        // Bits, not ==: NaN never equals itself and -0 equals +0.
        EXPECT_EQ(BitCast<std::uint32_t>(store.GetFloat(entry.key, 12345.f)),
                  BitCast<std::uint32_t>(*f));
    } else {
        EXPECT_EQ(store.GetString(entry.key, "unset"), std::get<std::string>(entry.value));
    }
}

// The keys must stay distinct: callers write the whole table before reading it back, and a
// duplicate would overwrite the earlier entry. The s suffix on "a\0b" keeps all three characters,
// where a plain literal would end at the nul.
const std::vector<StoredValue>& Samples() {
    static const std::vector<StoredValue> samples = {
        {"FG_StatsTotalKills", 0},
        {"negative", -1},
        {"int min", std::numeric_limits<int>::min()},
        {"int max", std::numeric_limits<int>::max()},
        {"FG_MusicVolume", 0.1f},
        {"negative zero", -0.0f},
        {"smallest subnormal", std::numeric_limits<float>::denorm_min()},
        {"float max", std::numeric_limits<float>::max()},
        {"infinity", -std::numeric_limits<float>::infinity()},
        {"nan with payload", BitCast<float>(0x7fc12345u)},
        {"FG_Character", "ib_cat"s},
        {"empty text", ""s},
        {"digits stay text", "0042"s},
        {"embedded nul", "a\0b"s},
        {"utf-8", "sn\xc3\xb6w \xe2\x98\x83"s},
        {"long", std::string(100000, 'x')},
        {"'); DROP TABLE prefs; --", "' OR 1=1 --"s},
        {"", "the empty key is a key too"s},
    };
    return samples;
}

TEST_F(ProfileTest, EveryTypeRoundTripsExactlyThroughTheFile) {
    {
        PreferenceStore store(dir_);
        // A store that fell back to memory would pass the loop below and fail only after
        // reopening, so stop here.
        ASSERT_TRUE(store.IsPersistent());
        EXPECT_EQ(store.File(), File());
        for (const StoredValue& entry : Samples()) {
            Store(store, entry);
            ExpectStored(store, entry);
        }
    }
    PreferenceStore reopened(dir_);
    for (const StoredValue& entry : Samples()) {
        ExpectStored(reopened, entry);
    }
}

TEST_F(ProfileTest, UsesWriteAheadLogging) {
    { PreferenceStore store(dir_); }
    // Header bytes 18 and 19 are the file format's read and write versions: 2 means WAL.
    std::string header = ReadBytes(File());
    // ReadBytes gives an empty string for a file it cannot open, and reading byte 19 needs at
    // least 20 bytes.
    ASSERT_GE(header.size(), 20u);
    EXPECT_EQ(header[18], 2);
    EXPECT_EQ(header[19], 2);
}

TEST_F(ProfileTest, MissingKeysAndOtherTypesReadAsTheDefault) {
    PreferenceStore store(dir_);
    store.SetInt("int", 7);
    store.SetFloat("float", 1.0f);  // bits 0x3f800000: must not leak out as an int
    store.SetString("string", "7");
    // What the three getters must return for one key. Where the type does not match, the row
    // repeats the default passed in the loop: -3, 0.5f or "dflt". The "INT" row shows that keys
    // are case sensitive.
    struct Reads {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
    };
    for (const Reads& row : {Reads{"int", 7, 0.5f, "dflt"}, Reads{"float", -3, 1.0f, "dflt"},
                             Reads{"string", -3, 0.5f, "7"}, Reads{"absent", -3, 0.5f, "dflt"},
                             Reads{"INT", -3, 0.5f, "dflt"}}) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(store.GetInt(row.key, -3), row.asInt);
        EXPECT_EQ(store.GetFloat(row.key, 0.5f), row.asFloat);
        EXPECT_EQ(store.GetString(row.key, "dflt"), row.asString);
    }
    EXPECT_FALSE(store.HasKey("absent"));
}

TEST_F(ProfileTest, WritingAnotherTypeReplacesTheValue) {
    PreferenceStore store(dir_);
    store.SetInt("k", 5);
    store.SetString("k", "five");
    // The default 0 differs from the old 5, so a surviving int would show.
    EXPECT_EQ(store.GetInt("k", 0), 0);
    EXPECT_EQ(store.GetString("k", ""), "five");
    store.SetFloat("k", 5.5f);
    EXPECT_EQ(store.GetString("k", "none"), "none");
    EXPECT_EQ(store.GetFloat("k", 0), 5.5f);
}

TEST_F(ProfileTest, DeletedKeysStayDeleted) {
    {
        PreferenceStore store(dir_);
        store.SetInt("gone", 1);
        store.SetInt("kept", 2);
        store.DeleteKey("gone");
        // Deleting an absent key must leave the rest alone, as "kept" shows after reopening.
        store.DeleteKey("never there");
        EXPECT_FALSE(store.HasKey("gone"));
        EXPECT_EQ(store.GetInt("gone", -1), -1);
    }
    PreferenceStore reopened(dir_);
    EXPECT_FALSE(reopened.HasKey("gone"));
    EXPECT_EQ(reopened.GetInt("kept", 0), 2);
}

TEST(InMemoryPreferenceStore, KeepsValuesWithoutAFile) {
    PreferenceStore store = PreferenceStore::OpenInMemory();
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_TRUE(store.File().empty());
    for (const StoredValue& entry : Samples()) {
        Store(store, entry);
    }
    for (const StoredValue& entry : Samples()) {
        ExpectStored(store, entry);
    }
}

}  // namespace
}  // namespace fg
