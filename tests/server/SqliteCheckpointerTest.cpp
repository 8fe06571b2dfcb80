#include "server/SqliteStore.h"

#include "tests/server/StoreTestSupport.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fg::server {
namespace {

// Commits one after another, as single posts: the log is copied back off the commits, stays
// bounded however many there are, and every commit is there after a reopen.
TEST(SqliteCheckpointerTest, TheLogIsCopiedBackAndStaysBounded) {
    ScratchDatabase database(Engine::Sqlite);
    const std::string path = database.url().substr(std::string_view("sqlite:").size());
    const auto log = std::filesystem::path(path + "-wal");
    constexpr int kPosts = 1500;
    {
        SqliteStore store(path);
        for (int i = 0; i < kPosts; ++i)
            store.SubmitScores({{"b", fmt::format("p{}", i), i, "{}", i}});
        // Each commit writes a few pages: unchecked, the log would hold them all.
        const auto bound =
            static_cast<std::uintmax_t>(SqliteCheckpointer::kCopyInCommitPages + 64) * 4096;
        EXPECT_LT(std::filesystem::file_size(log), bound);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Copied back by the thread: the database file has grown past its empty schema.
        while (std::filesystem::file_size(path) < 32 * 4096 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_GE(std::filesystem::file_size(path), 32u * 4096);
    }
    SqliteStore reopened(path);
    for (int i : {0, kPosts / 2, kPosts - 1})
        EXPECT_EQ(reopened.FindEntry("b", fmt::format("p{}", i))->score, i);
}

}  // namespace
}  // namespace fg::server
