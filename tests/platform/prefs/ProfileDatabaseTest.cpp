/*
 * Tests where the profile file lives and what happens when it cannot be used. A parameterised
 * fixture runs one scenario over several kinds of damage: the file is renamed with its bytes
 * unchanged, and a new profile takes its place. Other tests put the profile where it cannot be
 * opened or written, and expect a logged message, a store that works in memory and nothing on disk
 * changed. Log captures are created before the store, because opening it is what logs. The
 * remaining tests cover the default directory and the names given to moved files.
 */
#include "platform/prefs/ProfileDatabase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>

#include "platform/prefs/PreferenceStore.h"
#include "tests/platform/prefs/ProfileTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"

namespace fg {
namespace {

namespace fs = std::filesystem;

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. The function gets the full path of the profile and leaves its damaged file there.
struct Damage {
    const char* name;
    void (*apply)(const fs::path& file);
};

void WriteGarbage(const fs::path& file) {
    WriteBytes(file, "these are not the bytes of a database, nor anything else");
}

// A sound SQLite file with somebody else's table: nothing in it is corrupt, so only its contents
// tell that it is not a profile.
void MakeForeignDatabase(const fs::path& file) {
    RunSql(file, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine')");
}

// Smashes the page holding the values of a real profile, leaving the header intact.
void DamageAPage(const fs::path& file) {
    {
        // The store takes the directory and adds the file name itself, hence the parent path.
        PreferenceStore store(file.parent_path());
        for (int i = 0; i < 50; ++i) {
            store.SetInt("key" + std::to_string(i), i);
        }
    }
    // With a log left over, the current pages could be there and not in the main file, and the
    // bytes overwritten below might not matter.
    ASSERT_FALSE(fs::exists(file.string() + "-wal")) << "closing should fold the log in";
    std::string bytes = ReadBytes(file);
    ASSERT_GE(bytes.size(), 8192u);
    for (std::size_t i = 4096; i < 8192; ++i) {
        bytes[i] = static_cast<char>(0xA5);
    }
    WriteBytes(file, bytes);
}

// WithParamInterface adds GetParam to the ordinary fixture, so TEST_F and TEST_P share one
// directory set-up.
class DamagedProfile : public ProfileTest, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedProfile, IsMovedAsideUntouchedAndAFreshProfileStarts) {
    GetParam().apply(File());
    // Taken after the damage but before a store sees the file, so the comparison below shows that
    // moving it changed nothing.
    const std::string original = ReadBytes(File());

    test::LogCapture messages;
    std::optional<fs::path> movedTo;
    {
        PreferenceStore store(dir_);
        // Must stop the test on failure, since the path is dereferenced from here on.
        ASSERT_TRUE(store.MovedAside());
        movedTo = store.MovedAside();
        EXPECT_TRUE(messages.Contains(movedTo->string())) << messages.Text();
        EXPECT_TRUE(messages.Contains("fresh profile")) << messages.Text();
        EXPECT_TRUE(store.IsPersistent());
        // The damaged page case wrote key0, so finding it would mean old data had leaked into the
        // fresh profile.
        EXPECT_FALSE(store.HasKey("key0"));
        store.SetInt("FG_StatsTotalGames", 1);
    }
    // For example profile.db.corrupt-20260102-030405. No counter follows, because nothing in this
    // new directory has that name yet.
    EXPECT_TRUE(std::regex_match(movedTo->filename().string(),
                                 std::regex(R"(profile\.db\.corrupt-\d{8}-\d{6})")))
        << *movedTo;
    EXPECT_EQ(movedTo->parent_path(), dir_);
    EXPECT_EQ(ReadBytes(*movedTo), original);

    PreferenceStore reopened(dir_);
    EXPECT_FALSE(reopened.MovedAside());
    EXPECT_EQ(reopened.GetInt("FG_StatsTotalGames", 0), 1);
}

INSTANTIATE_TEST_SUITE_P(Prefs, DamagedProfile,
                         testing::Values(Damage{"Garbage", WriteGarbage},
                                         Damage{"ForeignDatabase", MakeForeignDatabase},
                                         Damage{"DamagedPage", DamageAPage}),
                         [](const testing::TestParamInfo<Damage>& info) {
                             return info.param.name;
                         });

TEST_F(ProfileTest, AnEmptyFileIsAnEmptyProfileNotADamagedOne) {
    WriteBytes(File(), "");
    PreferenceStore store(dir_);
    EXPECT_FALSE(store.MovedAside());
    store.SetString("FG_Character", "ib_frog");
    EXPECT_EQ(store.GetString("FG_Character", "ib"), "ib_frog");
}

TEST_F(ProfileTest, AnUnwritableDirectoryFallsBackToMemory) {
    // A plain file as a parent makes creating the directory fail even for root, whom permission
    // bits would not stop.
    WriteBytes(dir_ / "plain-file", "x");
    test::LogCapture messages;
    PreferenceStore store(dir_ / "plain-file" / "floeguard");
    EXPECT_TRUE(messages.Contains("will not be saved")) << messages.Text();
    EXPECT_FALSE(store.IsPersistent());
    store.SetInt("FG_StatsMaxWave", 20);
    EXPECT_EQ(store.GetInt("FG_StatsMaxWave", 0), 20);
    EXPECT_TRUE(store.RunAtomically([&] { store.SetFloat("FG_SFXVolume", 0.25f); }));
    EXPECT_EQ(store.GetFloat("FG_SFXVolume", 1), 0.25f);
}

// Something that is not a profile at all (here a directory of the player's) is nobody's damaged
// file: the game plays on in memory and leaves it exactly where and as it is.
TEST_F(ProfileTest, ADirectoryWhereTheProfileBelongsIsLeftAsItIs) {
    fs::create_directory(File());
    WriteBytes(File() / "note", "mine");
    {
        test::LogCapture messages;
        PreferenceStore store(dir_);
        EXPECT_TRUE(messages.Contains("will not be saved")) << messages.Text();
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_FALSE(store.MovedAside());
        store.SetInt("FG_StatsTotalKills", 1);
    }
    EXPECT_EQ(ReadBytes(File() / "note"), "mine");
    // The single entry is the directory itself: no renamed copy and no new file appeared beside
    // it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// Root reads and writes through permission bits, so these two run as an unprivileged user.
TEST_F(ProfileTest, AProfileInAReadOnlyDirectoryIsLeftAsItIs) {
    RunUnprivileged([&] {
        { PreferenceStore(dir_).SetInt("FG_StatsTotalKills", 321); }
        const std::string original = ReadBytes(File());
        // Read and execute still allow listing the directory and opening the file, but not
        // creating, renaming or deleting anything in it.
        fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
        {
            test::LogCapture messages;
            PreferenceStore store(dir_);
            EXPECT_TRUE(messages.Contains("will not be saved")) << messages.Text();
            EXPECT_FALSE(store.IsPersistent());
            store.SetInt("FG_StatsTotalKills", 1);
        }
        // Without write permission an ordinary user's TearDown could not empty the directory.
        fs::permissions(dir_, fs::perms::owner_all);
        EXPECT_EQ(ReadBytes(File()), original);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
    });
}

TEST_F(ProfileTest, AnUnreadableProfileIsMovedAside) {
    RunUnprivileged([&] {
        { PreferenceStore(dir_).SetInt("FG_StatsTotalKills", 321); }
        // The directory stays writable, and renaming needs rights on the directory rather than on
        // the file, so the move can succeed.
        fs::permissions(File(), fs::perms::none);
        std::optional<fs::path> movedTo;
        {
            test::LogCapture messages;
            PreferenceStore store(dir_);
            EXPECT_TRUE(messages.Contains("moved it to")) << messages.Text();
            movedTo = store.MovedAside();
            EXPECT_TRUE(store.IsPersistent());
            EXPECT_EQ(store.GetInt("FG_StatsTotalKills", 0), 0);
        }
        ASSERT_TRUE(movedTo);
        // Nothing is lost: once readable again, the moved file is the old profile.
        fs::permissions(*movedTo, fs::perms::owner_read);
        // The fresh profile now holds the usual name in dir_, so the old one is copied to a
        // directory of its own under the name a store looks for.
        fs::create_directory(dir_ / "restored");
        fs::copy_file(*movedTo, dir_ / "restored" / "profile.db");
        EXPECT_EQ(PreferenceStore(dir_ / "restored").GetInt("FG_StatsTotalKills", 0), 321);
    });
}

struct DirectoryCase {
    const char* xdgDataHome;
    const char* home;
    std::optional<fs::path> expected;
};

TEST(DefaultProfileDirectory, FollowsTheXdgRules) {
    // A null pointer stands for an unset variable. An empty or relative data home counts as unset
    // too, so "relative/data" with "/home/p" gives /home/p/.local/share/game. With no usable home
    // either, there is no directory at all.
    const DirectoryCase cases[] = {
        {"/data", "/home/p", "/data/game"},
        {nullptr, "/home/p", "/home/p/.local/share/game"},
        {"", "/home/p", "/home/p/.local/share/game"},
        {"relative/data", "/home/p", "/home/p/.local/share/game"},
        {nullptr, "", std::nullopt},
        {nullptr, nullptr, std::nullopt},
    };
    for (const DirectoryCase& c : cases) {
        // Building a std::string from a null pointer is undefined, hence the substitutes.
        SCOPED_TRACE(std::string(c.xdgDataHome ? c.xdgDataHome : "(unset)") + ", " +
                     (c.home ? c.home : "(unset)"));
        EXPECT_EQ(DefaultProfileDirectory(c.xdgDataHome, c.home, "game"), c.expected);
    }
}

TEST_F(ProfileTest, TheDefaultProfileIsCreatedUnderXdgDataHome) {
    // Neither level exists yet, so opening the store has to create the whole chain.
    const fs::path data = dir_ / "nested" / "data";
    {
        ScopedEnv xdg("XDG_DATA_HOME", data.string());
        PreferenceStore store = PreferenceStore::OpenDefault("floeguard");
        store.SetInt("FG_OpenedDiscord", 1);
        EXPECT_EQ(store.File(), data / "floeguard" / "profile.db");
    }
    EXPECT_TRUE(fs::is_regular_file(data / "floeguard" / "profile.db"));
    EXPECT_EQ(PreferenceStore(data / "floeguard").GetInt("FG_OpenedDiscord", 0), 1);
}

TEST_F(ProfileTest, MoveAsideNamesNeverReuseAnEarlierOne) {
    std::tm when{};
    // std::tm counts years from 1900 and months from 0, so 126 and 0 mean January 2026.
    when.tm_year = 2026 - 1900;
    when.tm_mon = 0;
    when.tm_mday = 2;
    when.tm_hour = 3;
    when.tm_min = 4;
    when.tm_sec = 5;
    const std::string base = File().string() + ".corrupt-20260102-030405";
    // The time stays the same throughout, so only the files written between the calls push the
    // name on to -1 and then -2.
    EXPECT_EQ(MoveAsideName(File(), when), base);
    WriteBytes(base, "first");
    EXPECT_EQ(MoveAsideName(File(), when), base + "-1");
    WriteBytes(base + "-1", "second");
    EXPECT_EQ(MoveAsideName(File(), when), base + "-2");
}

}  // namespace
}  // namespace fg
