/*
 * Feeds a hand-made list of stored events into the summary and compares the whole text report, so
 * the grouping, the sums and the column layout are all fixed by one string.
 */
#include "server/AnalyticsSummary.h"

#include <gtest/gtest.h>

namespace fg::server {
namespace {

TEST(AnalyticsSummaryTest, FoldsTheEventsIntoDaysWavesHeroesPerksAndClicks) {
    constexpr std::int64_t kDay = 86'400'000;
    // Day 20,811 after the Unix epoch is 2026-12-24, so adding one more day gives the 25th.
    constexpr std::int64_t kChristmas2026 = 20'811 * kDay;
    AnalyticsSummary summary;
    // The second start falls in the last millisecond of the 24th and the finishes in the first of
    // the 25th, which tests the day boundary.
    for (const StoredEvent& event : std::vector<StoredEvent>{
             {"runStarted", kChristmas2026 + 5, R"({"buttonLocation":"Main Menu"})"},
             {"runStarted", kChristmas2026 + kDay - 1, "{}"},
             {"runFinished", kChristmas2026 + kDay,
              R"({"waveNumber":3,"commonPerks":2,"rarePerks":1,"epicPerks":0,"legendaryPerks":1})"},
             {"runFinished", kChristmas2026 + kDay, R"({"waveNumber":3,"commonPerks":4})"},
             {"runFinished", kChristmas2026 + kDay, R"({"waveNumber":"x"})"},
             {"selectedHero", 0, R"({"selectedHero":"ib_cat"})"},
             {"selectedHero", 0, R"({"selectedHero":"ib_cat"})"},
             {"clickedSocialButton", 0, R"({"socialSite":"Discord","buttonLocation":"Main Menu"})"},
             {"somethingElse", 0, "not json"},
         }) {
        summary.Add(event);
    }
    // The run with a wave that is not a number counts as finished that day, giving 3, but not
    // under wave 3, giving 2. Missing perk counts add nothing, so common is 2 + 4 = 6. The unknown
    // event leaves no trace.
    EXPECT_EQ(summary.Report(),
              "Runs per day (UTC)\n"
              "  2026-12-24  started      2  finished      0\n"
              "  2026-12-25  started      0  finished      3\n"
              "Wave reached (finished runs)\n"
              "  wave   3       2\n"
              "Heroes chosen\n"
              "  ib_cat                2\n"
              "Perks by rarity (finished runs)\n"
              "  common 6  rare 1  epic 0  legendary 1\n"
              "Social clicks\n"
              "  Discord from Main Menu                1\n");
}

}  // namespace
}  // namespace fg::server
