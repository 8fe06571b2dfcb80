/*
 * Writes a daily run as JSON and reads it back, then checks that bodies with a missing or mistyped
 * field are refused as a whole.
 */
#include <gtest/gtest.h>

#include <string>

#include "wire/DailyRun.h"

namespace fg::wire {
namespace {

TEST(DailyRunRecord, ReadsWhatTheServerWritesAndNothingThatLacksAFieldOrItsType) {
    // The seed is the largest unsigned 32-bit value, which a signed 32-bit field could not hold.
    DailyRunDTO today{"2027-01-02", 4294967295u, "daily-2027-01-02", 1798934400000, 1798884000000};
    auto read = ParseDailyRun(ToJson(today));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->seed, today.seed);
    EXPECT_EQ(read->board, today.board);
    EXPECT_EQ(read->endsAt, today.endsAt);
    // Each object below spoils one field and leaves the other four good, so nothing else can
    // explain its refusal.
    const char* refused[] = {
        "",
        "[]",
        R"({"date":"2027-01-02","board":"daily-2027-01-02","endsAt":1,"serverTime":1})",
        R"({"date":"2027-01-02","seed":-1,"board":"b","endsAt":1,"serverTime":1})",
        R"({"date":"2027-01-02","seed":"7","board":"b","endsAt":1,"serverTime":1})",
        R"({"date":"2027-01-02","seed":7.5,"board":"b","endsAt":1,"serverTime":1})",
        R"({"date":"","seed":7,"board":"b","endsAt":1,"serverTime":1})",
        R"({"date":"2027-01-02","seed":7,"board":null,"endsAt":1,"serverTime":1})",
        R"({"date":"2027-01-02","seed":7,"board":"b","serverTime":1})",
    };
    for (const char* body : refused) {
        EXPECT_FALSE(ParseDailyRun(body)) << body;
    }
}

}  // namespace
}  // namespace fg::wire
