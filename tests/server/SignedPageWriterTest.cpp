#include "server/SignedPageWriter.h"
#include "server/TopPageCache.h"

#include <gtest/gtest.h>

namespace fg::server {
namespace {

// The answer as the JSON library writes it from the records: what the writer must match.
std::string Reference(const PageWithEntry& page, std::int64_t serverTime) {
    wire::LeaderboardResponsesDTO response;
    response.data.entryType = "player";
    for (const StoredEntry& row : page.rows)
        response.data.leaderboard.push_back(EntryRecord(row));
    if (page.own)
        response.data.playerEntry = EntryRecord(*page.own);
    response.data.serverTime = serverTime;
    return wire::ToJson(response);
}

StoredEntry Entry(std::string player, std::int32_t score, std::string extraData, std::int32_t rank,
                  std::int64_t order, bool verified = true) {
    return {std::move(player), score, std::move(extraData), rank, verified, order, order};
}

TEST(SignedPageWriterTest, WritesWhatTheJsonLibraryWrites) {
    SignedPageWriter writer(4);  // small, so that texts are dropped and written again
    const StoredEntry plain = Entry("p1", 50, R"({"name":"abc","characterCode":"ib_cat"})", 1, 1);
    const std::vector<StoredEntry> entries = {
        plain,
        Entry("p2", 40, R"({"name":"q\"uo\\te","characterCode":"x\ny"})", 2, 2, false),
        Entry("p3", 40, R"({"name":"\"rank\":0,","characterCode":"\u0001\u001f"})", 3, 3),
        Entry("p4", 30, R"({"name":"é€😀","characterCode":""})", 2147483646, 4),
        Entry("p5", 0, "{}", 5, 5, false),
        Entry("p6", 2147483647, R"({"name":"a","characterCode":"b","other":"c"})", 6, 6),
    };
    struct Case {
        std::vector<StoredEntry> rows;
        std::optional<StoredEntry> own;
    } cases[] = {
        {{}, std::nullopt},
        {{}, entries[3]},
        {entries, std::nullopt},
        {entries, entries[1]},
        {{entries[5], entries[0]}, entries[4]},
        // The same entry ranked elsewhere, then in a newer state: never an old text.
        {{Entry("p1", 50, plain.extraData, 9, 1)}, Entry("p1", 50, plain.extraData, 9, 1)},
        {{Entry("p1", 70, R"({"name":"new","characterCode":"c"})", 1, 1)}, std::nullopt},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        PageWithEntry page{cases[i].rows, cases[i].own};
        for (int pass = 0; pass < 2; ++pass)  // rendered, then from the kept texts
            ASSERT_EQ(writer.Write(page, 1700000000123), Reference(page, 1700000000123))
                << "case " << i << " pass " << pass;
    }
}

}  // namespace
}  // namespace fg::server
