/*
 * Checks that ReadWholeFile returns a file's exact bytes, copes with files whose stated size is no
 * guide, and gives an empty optional when there is nothing to read. Regular files are written to a
 * scratch folder made anew for each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/os/WholeFile.h"

namespace fg {
namespace {

namespace fs = std::filesystem;

class WholeFileTest : public ::testing::Test {
  protected:
    fs::path dir = fs::temp_directory_path() / ("fg-whole-file-" + std::to_string(::getpid()));

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(WholeFileTest, ReadsEveryByte) {
    std::string binary;
    for (int i = 0; i < 70000; ++i) {
        // 7 is odd, so each run of 256 steps yields all 256 byte values: i = 0 gives 0, i = 37
        // gives 259 % 256 = 3.
        binary.push_back(static_cast<char>(i * 7 % 256));  // NULs and high bytes too
    }
    const std::string cases[] = {"", "x", std::string(4095, 'a'), binary};
    for (const std::string& bytes : cases) {
        fs::path file = dir / "f";
        std::ofstream(file, std::ios::binary) << bytes;
        std::optional<std::string> read = ReadWholeFile(file);
        // An empty file must still give a value, an empty string, to tell it from a missing one.
        ASSERT_TRUE(read) << bytes.size();
        EXPECT_EQ(*read, bytes) << bytes.size();
    }
}

TEST_F(WholeFileTest, ReadsFilesThatStateNoSize) {
    // The kernel's files say they are empty and hold text all the same.
    std::ifstream in("/proc/self/maps");
    std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(expected.empty());
    std::optional<std::string> read = ReadWholeFile("/proc/self/maps");
    ASSERT_TRUE(read);
    // The process's mappings can change between the two reads, so only a minimum size and the
    // first 40 characters are compared.
    EXPECT_GT(read->size(), 4096u / 2);
    EXPECT_EQ(read->substr(0, 40), expected.substr(0, 40));
}

TEST_F(WholeFileTest, MissingFilesAndDirectoriesGiveNothing) {
    EXPECT_FALSE(ReadWholeFile(dir / "missing"));
    // On Linux a directory can be opened for reading and only the read itself fails, so a
    // successful open is not enough.
    EXPECT_FALSE(ReadWholeFile(dir));
}

}  // namespace
}  // namespace fg
