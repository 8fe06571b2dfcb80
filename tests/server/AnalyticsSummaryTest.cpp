/*
 * Feeds a handful of stored events to the analytics summary and compares its whole text report.
 * The events include runs with fields left out, a field of the wrong type and an event of an
 * unknown kind, so the test also fixes what the report does with incomplete data.
 */
#include "server/AnalyticsSummary.h"

#include <gtest/gtest.h>

namespace fg::server {
namespace {

TEST(AnalyticsSummaryTest, FoldsTheEventsIntoDaysWavesHeroesPerksClicksAndRunFigures) {
    constexpr std::int64_t kDay = 86'400'000;
    // Milliseconds since 1970: day 20,811 is 2026-12-24, the first day in the report. Adding kDay
    // - 1 stays on that day, adding kDay moves to the 25th.
    constexpr std::int64_t kChristmas2026 = 20'811 * kDay;
    AnalyticsSummary summary;
    // Two of the four finished runs give a usable wave, as "x" is not counted. Common perks add up
    // to 2 + 4 = 6. Lengths of 59 and 130 seconds fall under minutes 0-1 and 2-3. Three defenders
    // over the two runs that report them make 1.5 a run. Runs without a hero or a version go under
    // "(none)". The last event leaves no trace, though its text is not JSON.
    for (
        const StoredEvent& event : std::vector<StoredEvent>{
            {"runStarted", kChristmas2026 + 5, R"({"buttonLocation":"Main Menu"})"},
            {"runStarted", kChristmas2026 + kDay - 1, "{}"},
            {"runFinished", kChristmas2026 + kDay,
             R"({"waveNumber":3,"commonPerks":2,"rarePerks":1,"epicPerks":0,"legendaryPerks":1})"},
            {"runFinished", kChristmas2026 + kDay,
             R"({"waveNumber":3,"commonPerks":4,"lengthOfRun":59,"guardsSummoned":3,)"
             R"("selectedHero":"ib_cat","gameVersion":"0.1.0"})"},
            {"runFinished", kChristmas2026 + kDay,
             R"({"lengthOfRun":130,"guardsSummoned":0,"selectedHero":"pf","gameVersion":"0.1.0"})"},
            {"runFinished", kChristmas2026 + kDay, R"({"waveNumber":"x"})"},
            {"selectedHero", 0, R"({"selectedHero":"ib_cat"})"},
            {"selectedHero", 0, R"({"selectedHero":"ib_cat"})"},
            {"clickedSocialButton", 0, R"({"socialSite":"Discord","buttonLocation":"Main Menu"})"},
            {"somethingElse", 0, "not json"},
        }) {
        summary.Add(event);
    }
    EXPECT_EQ(summary.Report(),
              "Runs per day (UTC)\n"
              "  2026-12-24  started      2  finished      0\n"
              "  2026-12-25  started      0  finished      4\n"
              "Wave reached (finished runs)\n"
              "  wave   3       2\n"
              "Heroes chosen\n"
              "  ib_cat                2\n"
              "Perks by rarity (finished runs)\n"
              "  common 6  rare 1  epic 0  legendary 1\n"
              "Social clicks\n"
              "  Discord from Main Menu                1\n"
              "Length of run (finished runs, run clock)\n"
              "    0-1   min      1\n"
              "    2-3   min      1\n"
              "Defenders summoned (finished runs)\n"
              "  3 in all, 1.5 a run, 1 runs with any\n"
              "Heroes played (finished runs)\n"
              "  (none)                2\n"
              "  ib_cat                1\n"
              "  pf                    1\n"
              "Game versions (finished runs)\n"
              "  (none)                2\n"
              "  0.1.0                 2\n");
}

}  // namespace
}  // namespace fg::server
