/*
 * Checks that a group of preference writes is stored as a whole or not at all: on success, on an
 * exception, when batches nest, when a write fails and when the process dies midway. The tests
 * write through one store and then open a second one on the same folder, so the final checks see
 * what reached the disk and not what the first store remembered. The inner blocks matter for this,
 * as they close the first store before the second opens.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/prefs/PreferenceStore.h"
#include "tests/platform/prefs/ProfileTest.h"
#include "tests/support/LogCapture.h"

namespace fg {
namespace {

TEST_F(ProfileTest, ABatchLandsWholeAndIsReadableBeforeItCommits) {
    {
        PreferenceStore store(dir_);
        EXPECT_TRUE(store.RunAtomically([&] {
            store.SetInt("FG_StatsTotalGames", 1);
            store.SetString("FG_StatsTotalDamageDealt", "250");
            EXPECT_EQ(store.GetInt("FG_StatsTotalGames", 0), 1);
        }));
    }
    PreferenceStore reopened(dir_);
    EXPECT_EQ(reopened.GetInt("FG_StatsTotalGames", 0), 1);
    EXPECT_EQ(reopened.GetString("FG_StatsTotalDamageDealt", "0"), "250");
}

TEST_F(ProfileTest, AnExceptionInABatchStoresNoneOfItAndPropagates) {
    {
        PreferenceStore store(dir_);
        store.SetInt("FG_StatsTotalGames", 4);
        // The 4 is stored before the batch begins, so undoing the batch must bring it back rather
        // than remove the key.
        EXPECT_THROW(store.RunAtomically([&] {
            store.SetInt("FG_StatsTotalGames", 5);
            store.SetInt("FG_StatsTotalKills", 90);
            throw std::runtime_error("game over interrupted");
        }),
                     std::runtime_error);
        // The same store is asked first, so values from the abandoned batch must not linger in
        // what it reads either.
        EXPECT_EQ(store.GetInt("FG_StatsTotalGames", 0), 4);
        EXPECT_FALSE(store.HasKey("FG_StatsTotalKills"));
        store.SetInt("after", 1);  // the store is usable outside a batch again
    }
    PreferenceStore reopened(dir_);
    EXPECT_EQ(reopened.GetInt("FG_StatsTotalGames", 0), 4);
    EXPECT_FALSE(reopened.HasKey("FG_StatsTotalKills"));
    EXPECT_EQ(reopened.GetInt("after", 0), 1);
}

// The kept fields say which key is found after reopening, whatever the Commit calls returned.
struct NestingCase {
    const char* name;
    bool innerCommits;
    bool outerCommits;
    bool innerKept;
    bool outerKept;
};

class BatchNesting : public ProfileTest, public testing::WithParamInterface<NestingCase> {};

TEST_P(BatchNesting, AnInnerBatchLandsOnlyWithTheOuterOne) {
    const NestingCase& c = GetParam();
    {
        PreferenceStore store(dir_);
        // Declared after the store, so it is destroyed first; a batch that ends without Commit
        // undoes its writes while the store is still open.
        PreferenceStore::Batch outer(store);
        store.SetInt("outer", 1);
        {
            PreferenceStore::Batch inner(store);
            store.SetInt("inner", 2);
            if (c.innerCommits) {
                // Succeeds even in the case where the outer batch is abandoned: the inner commit
                // only passes its writes on to the outer batch.
                EXPECT_TRUE(inner.Commit());
            }
        }
        if (c.outerCommits) {
            EXPECT_EQ(outer.Commit(), c.outerKept);
        }
    }
    PreferenceStore reopened(dir_);
    EXPECT_EQ(reopened.HasKey("inner"), c.innerKept);
    EXPECT_EQ(reopened.HasKey("outer"), c.outerKept);
}

// In OuterAbandoned the inner batch commits, yet neither key survives. In InnerAbandoned only
// "inner" is lost and the outer commit still succeeds.
INSTANTIATE_TEST_SUITE_P(Prefs, BatchNesting,
                         testing::Values(NestingCase{"BothCommit", true, true, true, true},
                                         NestingCase{"OuterAbandoned", true, false, false, false},
                                         NestingCase{"InnerAbandoned", false, true, false, true}),
                         [](const testing::TestParamInfo<NestingCase>& info) {
                             return info.param.name;
                         });

// A trigger planted in the file makes one write fail, the way a full disk or an I/O error would:
// ABORT undoes just that statement, ROLLBACK makes SQLite drop the whole transaction.
class FailingWriteInBatch : public ProfileTest, public testing::WithParamInterface<const char*> {};

TEST_P(FailingWriteInBatch, DiscardsTheWholeBatch) {
    { PreferenceStore store(dir_); }
    // The store opened and closed above has created the table that the trigger needs. The trigger
    // refuses only the key 'poison', so other writes still work.
    RunSql(File(), (std::string("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = "
                                "'poison' BEGIN SELECT RAISE(") +
                    GetParam() + ", 'refused'); END")
                       .c_str());
    {
        PreferenceStore store(dir_);
        store.SetInt("total", 1);
        test::LogCapture messages;
        // The refused write does not throw, so the body runs on to its last write. With ROLLBACK
        // SQLite has already ended the transaction by then, and a write sent on regardless would
        // be stored by itself.
        EXPECT_FALSE(store.RunAtomically([&] {
            store.SetInt("total", 2);
            store.SetInt("poison", 1);
            store.SetInt("after poison", 3);
        }));
        // Exactly one message: the write skipped after the failure must not add another.
        EXPECT_EQ(messages.Messages(),
                  std::vector<std::string>{"could not save preference 'poison': refused; the "
                                           "whole batch was discarded"});
        EXPECT_EQ(store.GetInt("total", 0), 1);
        EXPECT_FALSE(store.HasKey("after poison"));
        store.SetInt("later", 4);
    }
    PreferenceStore reopened(dir_);
    EXPECT_EQ(reopened.GetInt("total", 0), 1);
    EXPECT_FALSE(reopened.HasKey("after poison"));
    EXPECT_EQ(reopened.GetInt("later", 0), 4);
}

INSTANTIATE_TEST_SUITE_P(Prefs, FailingWriteInBatch, testing::Values("ABORT", "ROLLBACK"));

struct CrashCase {
    const char* name;
    bool inBatch;
    int keys;
    bool kept;
    // Proves the uncommitted pages reached the log file, so reopening has to skip them there.
    std::uintmax_t minLogBytes;
};

class CrashWhileWriting : public ProfileTest, public testing::WithParamInterface<CrashCase> {};

TEST_P(CrashWhileWriting, ReopeningKeepsExactlyTheFinishedWrites) {
    const CrashCase& c = GetParam();
    { PreferenceStore(dir_).SetInt("FG_StatsTotalGames", 7); }
    // The store that wrote the 7 is already closed, as an open SQLite connection must not be
    // carried across a fork.
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // No assertions here: the child only writes and dies without closing anything.
        PreferenceStore store(dir_);
        // Optional so that the batch, if there is one, stays open until the process ends.
        std::optional<PreferenceStore::Batch> batch;
        if (c.inBatch) {
            batch.emplace(store);
        }
        store.SetInt("FG_StatsTotalGames", 8);
        for (int i = 0; i < c.keys; ++i) {
            store.SetString("bulk" + std::to_string(i), std::string(1024, 'x'));
        }
        // Ends the process without running destructors, so neither the batch nor the store is
        // closed, and the child does not go on into the rest of the test run.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::error_code ec;
    EXPECT_GE(std::filesystem::file_size(File().string() + "-wal", ec), c.minLogBytes);

    PreferenceStore reopened(dir_);
    EXPECT_FALSE(reopened.MovedAside());
    // A plain write must be in the files once SetInt returns, so the 8 survives without a close;
    // the 8 of an open batch gives way to the 7.
    EXPECT_EQ(reopened.GetInt("FG_StatsTotalGames", 0), c.kept ? 8 : 7);
    EXPECT_EQ(reopened.HasKey("bulk0"), c.kept);
    // The first and the last bulk key are checked, so a batch stored in part would show; this
    // needs keys to be at least 1.
    EXPECT_EQ(reopened.HasKey("bulk" + std::to_string(c.keys - 1)), c.kept);
}

// The large batch writes 4000 values of 1024 bytes, about 4 MB, against a floor of 1 MiB for the
// log.
INSTANTIATE_TEST_SUITE_P(
    Prefs, CrashWhileWriting,
    testing::Values(CrashCase{"PlainWrites", false, 3, true, 0},
                    CrashCase{"SmallBatch", true, 3, false, 0},
                    CrashCase{"BatchLargerThanTheCache", true, 4000, false, 1 << 20}),
    [](const testing::TestParamInfo<CrashCase>& info) { return info.param.name; });

}  // namespace
}  // namespace fg
