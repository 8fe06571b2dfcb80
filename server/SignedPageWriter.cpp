#include "server/SignedPageWriter.h"

#include "server/TopPageCache.h"

#include <string_view>

namespace fg::server {
namespace {

// The keys of a JSON object are written in order: "rank" after "playerId", before "score".
// Inside a string a quote is escaped, so this appears only as the key itself.
constexpr std::string_view kRankKey = "\"rank\":";

}  // namespace

void SignedPageWriter::Append(std::string& out, const StoredEntry& entry) {
    std::optional<Text> text = texts_.Find(entry.order);
    if (!text || text->score != entry.score) {
        wire::LeaderboardDTO record = EntryRecord(entry);
        record.rank = 0;
        std::string whole = wire::ToJson(record);
        std::size_t rank = whole.find(kRankKey) + kRankKey.size();
        text = Text{entry.score, whole.substr(0, rank), whole.substr(rank + 1)};
        texts_.Put(entry.order, *text);
    }
    out += text->beforeRank;
    out += std::to_string(entry.rank);
    out += text->afterRank;
}

std::string SignedPageWriter::Write(const PageWithEntry& page, std::int64_t serverTime) {
    std::string out = R"({"data":{"entryType":"player","leaderboard":[)";
    for (std::size_t i = 0; i < page.rows.size(); ++i) {
        if (i > 0)
            out += ',';
        Append(out, page.rows[i]);
    }
    out += ']';
    if (page.own) {
        out += R"(,"playerEntry":)";
        Append(out, *page.own);
    }
    out += R"(,"serverTime":)";
    out += std::to_string(serverTime);
    out += "}}";
    return out;
}

}  // namespace fg::server
