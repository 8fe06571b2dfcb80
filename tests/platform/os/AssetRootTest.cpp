/*
 * Checks how FindAssetRoot picks the folder that assets load from and what it reports when the
 * picked folder will not do. The fixture lays out three complete roots below one scratch folder,
 * and Places() describes them together with the path of a program. Each test alters that
 * description or removes a part on disk, then compares the path, the error or the source that
 * comes back. No program file is created, so the executable matters here only as a path.
 */
#include "platform/os/AssetRoot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fg {
namespace {

namespace fs = std::filesystem;

// A prefix with an installed program and its assets, a build tree with its program, and a
// folder given by hand, each a complete root unless a case removes a part.
class AssetRootTest : public testing::Test {
  protected:
    // Starts from an empty folder on every call, so calling it again puts back whatever a case
    // removed. The process id in the name keeps test processes that run at the same time apart.
    void SetUp() override {
        base_ = fs::temp_directory_path() / ("fg-asset-root-" + std::to_string(getpid()));
        fs::remove_all(base_);
        for (const fs::path& root : {Installed(), BuildTreeRoot(), Given()}) {
            fs::create_directories(root / "skeletons");
            fs::create_directories(root / "art");
            std::ofstream(root / "skeletons/hero.json") << "{}";
        }
        fs::create_directories(base_ / "prefix/bin");
        fs::create_directories(base_ / "build");
    }
    void TearDown() override { fs::remove_all(base_); }

    fs::path Installed() const { return base_ / "prefix/share/game/assets"; }
    fs::path BuildTreeRoot() const { return base_ / "source/assets"; }
    fs::path Given() const { return base_ / "given"; }

    AssetRootPlaces Places(const fs::path& executable) const {
        AssetRootPlaces places;
        places.environmentName = "GAME_ASSETS";
        places.executable = executable;
        places.buildDir = base_ / "build";
        places.buildTreeRoot = BuildTreeRoot();
        // Relative to the folder of the program: from prefix/bin it leads to
        // prefix/share/game/assets, which is what Installed() names.
        places.installed = "../share/game/assets";
        places.required = {"art", "skeletons/hero.json"};
        return places;
    }
    fs::path InstalledProgram() const { return base_ / "prefix/bin/game"; }
    // Lies one folder below build rather than directly in it, so comparing the program's parent
    // folder with build would not be enough.
    fs::path BuiltProgram() const { return base_ / "build/server/game"; }

    fs::path base_;
};

TEST_F(AssetRootTest, TheFlagThenTheVariableThenWhereTheProgramRunsFrom) {
    struct Case {
        const char* what;
        bool flag;
        bool variable;
        bool inBuildTree;
        fs::path expected;
    };
    const Case cases[] = {
        {"installed program", false, false, false, Installed()},
        {"program in its build tree", false, false, true, BuildTreeRoot()},
        {"the variable over the location", false, true, true, Given()},
        {"the flag over the variable", true, true, false, Given()},
    };
    for (const Case& c : cases) {
        AssetRootPlaces places = Places(c.inBuildTree ? BuiltProgram() : InstalledProgram());
        // The variable names a folder that is never created, so the case passes only if the flag
        // wins. With both set to Given() the result would not show which one was used.
        if (c.flag) {
            places.flag = Given();
            places.environment = (base_ / "elsewhere").string();
        }
        if (c.variable && !c.flag) {
            places.environment = Given().string();
        }
        AssetRoot root = FindAssetRoot(places);
        EXPECT_TRUE(root.ok()) << c.what << ": " << root.error;
        EXPECT_EQ(root.path, c.expected.lexically_normal()) << c.what;
    }
}

// In each case the roots that are not picked stay complete, so a fallback to one of them would
// show up as ok().
TEST_F(AssetRootTest, AMissingOrIncompleteRootIsAnErrorAndNoOtherRootIsTried) {
    struct Case {
        const char* what;
        fs::path remove;
        bool flagGiven;
        std::string message;
    };
    const Case cases[] = {
        {"installed assets gone", Installed(), false,
         "no asset folder at " + Installed().string() + " (from the installed layout)"},
        {"a skeleton gone", Installed() / "skeletons/hero.json", false,
         "is incomplete: skeletons/hero.json missing"},
        {"the given folder does not exist, though the installed one does", base_ / "nothing", true,
         "no asset folder at " + (base_ / "nothing").string() + " (from --assets)"},
    };
    for (const Case& c : cases) {
        // Restores what the case before removed; without it the second case would still find the
        // installed folder gone.
        SetUp();
        fs::remove_all(c.remove);
        AssetRootPlaces places = Places(InstalledProgram());
        // Here the path to remove never existed, and it serves as the folder given by hand.
        if (c.flagGiven) {
            places.flag = c.remove;
        }
        AssetRoot root = FindAssetRoot(places);
        EXPECT_FALSE(root.ok()) << c.what;
        EXPECT_NE(root.error.find(c.message), std::string::npos) << c.what << ": " << root.error;
        EXPECT_NE(root.error.find("--assets DIR or GAME_ASSETS"), std::string::npos) << root.error;
    }
}

TEST_F(AssetRootTest, AProgramBesideTheBuildTreeIsNotInIt) {
    // build-asan is not below build: its programs do not take build's tree for theirs.
    fs::create_directories(base_ / "build-asan");
    // As text, the path of build is a prefix of build-asan, so a plain string comparison would
    // pick the wrong tree. Only the source is compared, because no assets exist at the installed
    // place of this program.
    AssetRoot root = FindAssetRoot(Places(base_ / "build-asan/game"));
    EXPECT_EQ(root.source, "the installed layout");
}

}  // namespace
}  // namespace fg
