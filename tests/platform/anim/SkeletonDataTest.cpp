/*
 * Covers the way from JSON text to shared skeleton data: parsing a good file, refusing bad ones,
 * and caching by asset path. The rule running through it is that a load always hands back a usable
 * object. On failure that is an empty skeleton carrying its source name, with the error both
 * returned and logged, so the code that draws or animates needs no null checks. The parser is fed
 * strings directly, while the cache tests write a real file into a temporary directory first.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/anim/AnimationState.h"
#include "platform/anim/Skeleton.h"
#include "platform/anim/SkeletonData.h"
#include "platform/anim/SkeletonDataCache.h"
#include "tests/platform/anim/SkeletonFixture.h"
#include "tests/support/LogCapture.h"

namespace fg {
namespace {

using testing::LoadFixture;

TEST(SkeletonData, ParsesBonesSlotsSkinsAndAnimations) {
    auto data = LoadFixture();
    ASSERT_EQ(data->bones().size(), 3u);
    // FindBone gives -1 for an unknown name, so using its result as an index relies on the fixture
    // defining this bone.
    const BoneData& arm = data->bones()[data->FindBone("arm")];
    EXPECT_EQ(arm.parent, data->FindBone("body"));
    EXPECT_EQ(arm.position, Vec2(0.5f, 0));
    EXPECT_EQ(arm.rotation, 90);
    // The fixture leaves out the scale, and also y for this bone; a missing scale means 1 while a
    // missing coordinate means 0.
    EXPECT_EQ(arm.scale, Vec2(1, 1));
    EXPECT_EQ(data->bones()[data->FindBone("root")].parent, -1);

    ASSERT_EQ(data->slots().size(), 3u);
    const SlotData& armSlot = data->slots()[data->FindSlot("arm")];
    EXPECT_EQ(armSlot.attachment, "hand");
    // Only green is in the file; the channels left out default to 1.
    EXPECT_EQ(armSlot.color, (Color{1, 0.8f, 1, 1}));
    // A slot that starts with nothing in it is stored with an empty name.
    EXPECT_EQ(data->slots()[data->FindSlot("hat")].attachment, "");

    const ImageAttachment* hand = data->FindSkin("default")->Find(data->FindSlot("arm"), "hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->picture, "art/test/hand.png");
    EXPECT_EQ(hand->size, Vec2(0.5f, 0.2f));
    // The fixture sets only the pivot's x; y keeps its default of one half, the middle.
    EXPECT_EQ(hand->pivot, Vec2(0, 0.5f));
    EXPECT_EQ(hand->offset.Apply({0, 0}), Vec2(0.25f, 0));
    // A skin's own lookup does not fall back to the default skin. Falling back happens when a
    // Skeleton draws, which is why the hand still shows under "blue".
    EXPECT_EQ(data->FindSkin("blue")->Find(data->FindSlot("arm"), "hand"), nullptr);

    EXPECT_EQ(data->FindAnimation("wave")->duration(), 1);
    EXPECT_EQ(data->FindAnimation("attack")->duration(), 0.5f);  // from its last key
    EXPECT_EQ(data->FindAnimation("missing"), nullptr);
    EXPECT_EQ(data->FindBone("missing"), -1);
}

// One refused input. The message is only a part of the expected error, so a row can leave out the
// skeleton prefix, which the test checks separately; the first field becomes the test's name.
struct BadFile {
    const char* what;
    const char* json;
    const char* message;
};

class SkeletonDataRejects : public ::testing::TestWithParam<BadFile> {};

// Runs once per row. The error must name both the source and the offending entry, because that
// text is all that someone editing the file gets to see.
TEST_P(SkeletonDataRejects, WithTheEntryNamedAndAnEmptySkeleton) {
    const BadFile& bad = GetParam();
    test::LogCapture log;
    SkeletonLoadResult result = SkeletonData::Parse(bad.json, "bad.json");

    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error.find("skeleton 'bad.json': "), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(bad.message), std::string::npos) << result.error;
    // Exactly one log line, equal to the returned error: a caller that logs the error again would
    // report it twice.
    EXPECT_EQ(log.Messages(), std::vector<std::string>{result.error});

    // Stops here if the pointer is null, as the checks below dereference it.
    ASSERT_NE(result.data, nullptr);
    EXPECT_EQ(result.data->sourceName(), "bad.json");
    EXPECT_TRUE(result.data->bones().empty());
    EXPECT_TRUE(result.data->slots().empty());
    EXPECT_TRUE(result.data->animations().empty());
}

// Each row is about the smallest text that breaks one rule, so that no other check can fail first.
// The messages give a path into the JSON: in "animations.w.bones.a.rotate[1].time", the index
// counts from 0 and points at the second key, whose time 0.5 comes after 1.
INSTANTIATE_TEST_SUITE_P(
    Files, SkeletonDataRejects,
    ::testing::Values(
        BadFile{"truncated", R"({"bones": [)", "not valid JSON"},
        BadFile{"empty text", "", "not valid JSON"},
        BadFile{"not an object", "[]", "expected an object, got array"},
        BadFile{"no bones", R"({"bones": []})", "bones: a skeleton needs at least one bone"},
        BadFile{"misspelt key", R"({"bones": [{"name": "a", "rotaton": 3}]})",
                "bones[0]: unknown key 'rotaton'"},
        BadFile{"repeated key", R"({"bones": [{"name": "a", "name": "b"}]})",
                "bones[0]: key 'name' appears twice"},
        BadFile{"text for a number", R"({"bones": [{"name": "a", "x": "1"}]})",
                "bones[0].x: expected a number, got string"},
        BadFile{"bone twice", R"({"bones": [{"name": "a"}, {"name": "a"}]})",
                "bone 'a' is defined twice"},
        BadFile{"parent after child", R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})",
                "parent 'b' of bone 'a' is not defined before it"},
        BadFile{"slot on unknown bone",
                R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "b"}]})",
                "slot 's' uses unknown bone 'b'"},
        BadFile{"setup attachment in no skin",
                R"({"bones": [{"name": "a"}],
                    "slots": [{"name": "s", "bone": "a", "attachment": "x"}]})",
                "slots[0]: attachment 'x' of slot 's' is in no skin"},
        BadFile{"colour out of range",
                R"({"bones": [{"name": "a"}],
                    "slots": [{"name": "s", "bone": "a", "color": {"r": 255}}]})",
                "slots[0].color.r: colour channels go from 0 to 1"},
        BadFile{"skin of unknown slot",
                R"({"bones": [{"name": "a"}], "skins": {"default": {"s": {}}}})",
                "skins.default.s: unknown slot 's'"},
        BadFile{"image without size",
                R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
                    "skins": {"default": {"s": {"x": {"picture": "p.png", "width": 1}}}}})",
                "skins.default.s.x: missing 'height'"},
        BadFile{"flat image",
                R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
                    "skins": {"default": {"s": {"x": {"picture": "p.png", "width": 1,
                                                      "height": 0}}}}})",
                "width and height must be greater than 0"},
        BadFile{"keys going back",
                R"({"bones": [{"name": "a"}], "animations": {"w": {"bones": {"a": {"rotate": [
                    {"time": 1, "value": 0}, {"time": 0.5, "value": 1}]}}}}})",
                "animations.w.bones.a.rotate[1].time: key times must not decrease"},
        BadFile{"animated unknown bone",
                R"({"bones": [{"name": "a"}], "animations": {"w": {"bones": {"b": {}}}}})",
                "animations.w.bones.b: unknown bone 'b'"},
        BadFile{"key to attachment in no skin",
                R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
                    "animations": {"w": {"slots": {"s": {"attachment": [
                        {"time": 0, "name": "ghost"}]}}}}})",
                "attachment 'ghost' of slot 's' is in no skin"},
        BadFile{"duration before last key",
                R"({"bones": [{"name": "a"}], "animations": {"w": {"duration": 0.5,
                    "bones": {"a": {"rotate": [{"time": 1, "value": 0}]}}}}})",
                "duration 0.5 ends before the last key at 1"}),
    [](const ::testing::TestParamInfo<BadFile>& info) {
        // Test names may hold only letters, digits and underscores and must be unique in the
        // suite, so "bone twice" becomes "bone_twice". Two rows whose names differ only in
        // punctuation would clash.
        std::string name = info.param.what;
        for (char& c : name) {
            // isalnum is undefined for negative values, which a plain char can have, hence the
            // cast.
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// Follows an empty skeleton through the calls a game would make: each request for something it
// lacks returns false and logs a line with the source name, and nothing is drawn.
TEST(SkeletonData, AFailedLoadGivesASkeletonThatDrawsNothingAndRefusesAnimations) {
    test::LogCapture log;
    auto data = SkeletonData::Parse("{oops", "broken").data;
    Skeleton skeleton(data);
    AnimationState state(skeleton);
    EXPECT_FALSE(state.SetAnimation("idle", true));
    // No animation was accepted above, so this checks that updating without one does no harm.
    state.Update(1);
    EXPECT_FALSE(skeleton.SetSkin("wood1"));
    std::vector<DrawCommand> commands;
    skeleton.AppendDrawCommands(commands, {}, 0, 0);
    EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(log.Contains("skeleton 'broken': no animation 'idle'")) << log.Text();
    EXPECT_TRUE(log.Contains("skeleton 'broken': no skin 'wood1'")) << log.Text();
}

// Gives each test a fresh asset root with one valid skeleton file, laid out so that the path
// passed to the cache is relative to that root.
class SkeletonDataCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        root_ = std::filesystem::temp_directory_path() /
                ("fg_skeleton_cache_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "skeletons");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a cache reads it.
        std::ofstream(root_ / "skeletons" / "fixture.json") << testing::kFixtureJson;
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::filesystem::path root_;
};

TEST_F(SkeletonDataCacheTest, LoadsEachFileOnceAndSharesIt) {
    SkeletonDataCache cache(root_);
    auto first = cache.Get("skeletons/fixture.json");
    EXPECT_EQ(first->sourceName(), "skeletons/fixture.json");
    EXPECT_EQ(first->bones().size(), 3u);
    // Comparing shared pointers compares addresses, so an equal but separately parsed copy would
    // fail.
    EXPECT_EQ(cache.Get("skeletons/fixture.json"), first);
}

TEST_F(SkeletonDataCacheTest, AMissingFileIsReportedOnceByItsAssetPath) {
    SkeletonDataCache cache(root_);
    test::LogCapture log;
    auto missing = cache.Get("skeletons/fort.json");
    // The failure is cached as well: the second request gets the same empty skeleton, and the log
    // below still holds a single message.
    EXPECT_EQ(cache.Get("skeletons/fort.json"), missing);

    ASSERT_EQ(log.Messages().size(), 1u) << log.Text();
    EXPECT_TRUE(log.Contains("skeleton 'skeletons/fort.json': cannot open")) << log.Text();
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->bones().empty());
}

}  // namespace
}  // namespace fg
