/*
 * Folds stored analytics events into counters and prints them as a plain text report. Add is
 * called once for each event and picks the counters by the event's name; names it does not know
 * change nothing. Report only reads the counters, so it can be called at any point and shows what
 * has been added so far. The counters are ordered maps, which is what puts days, waves and minutes
 * in ascending order in the report.
 */
#include "server/AnalyticsSummary.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>

namespace fg::server {
namespace {

using nlohmann::json;

// Rounds down to the day, so times before 1970 land on the right day too. 86400000 gives
// "1970-01-02". The zero padding makes text order the same as date order.
std::string UtcDay(std::int64_t milliseconds) {
    using namespace std::chrono;
    year_month_day day{
        floor<days>(sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(milliseconds)))};
    return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(day.year()),
                       static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
}

// A missing key and a value of another type both give an empty text, which Report prints as
// "(none)" for heroes and versions.
std::string Text(const json& parameters, const char* key) {
    auto it = parameters.find(key);
    return it != parameters.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Takes whole numbers alone: 12.5 or the text "12" gives nothing.
std::optional<long long> Number(const json& parameters, const char* key) {
    auto it = parameters.find(key);
    if (it == parameters.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<long long>();
}

}  // namespace

void AnalyticsSummary::Add(const StoredEvent& event) {
    // Without exceptions, malformed text gives a discarded value that is no object. It is replaced
    // by an empty object, so the event still counts for its day.
    json parameters = json::parse(event.parameters, nullptr, /*allow_exceptions=*/false);
    if (!parameters.is_object())
        parameters = json::object();
    if (event.name == "runStarted") {
        ++days_[UtcDay(event.receivedAt)].started;
    } else if (event.name == "runFinished") {
        ++days_[UtcDay(event.receivedAt)].finished;
        if (auto wave = Number(parameters, "waveNumber"))
            ++wavesReached_[static_cast<int>(*wave)];
        // The order fixes the index into perksByRarity_, and Report prints the indexes as common,
        // rare, epic, legendary.
        constexpr std::array kRarities = {"commonPerks", "rarePerks", "epicPerks",
                                          "legendaryPerks"};
        for (std::size_t i = 0; i < kRarities.size(); ++i)
            perksByRarity_[i] += Number(parameters, kRarities[i]).value_or(0);
        // Whole minutes of the run: 125 seconds count under 2, which Report prints as "2-3 min".
        if (auto seconds = Number(parameters, "lengthOfRun"); seconds && *seconds >= 0)
            ++runMinutes_[static_cast<int>(*seconds / 60)];
        // A run that reports 0 defenders still counts towards the average. Runs with 0, 4 and 5
        // give 9 in all, 3.0 a run and 2 runs with any. A run without the figure is left out of
        // all three.
        if (auto defenders = Number(parameters, "guardsSummoned"); defenders && *defenders >= 0) {
            defendersSummoned_ += *defenders;
            ++runsCountingDefenders_;
            runsWithDefenders_ += *defenders > 0 ? 1 : 0;
        }
        ++heroesPlayed_[Text(parameters, "selectedHero")];
        ++gameVersions_[Text(parameters, "gameVersion")];
    } else if (event.name == "selectedHero") {
        ++heroesChosen_[Text(parameters, "selectedHero")];
    } else if (event.name == "clickedSocialButton") {
        ++socialClicks_[fmt::format("{} from {}", Text(parameters, "socialSite"),
                                    Text(parameters, "buttonLocation"))];
    }
}

std::string AnalyticsSummary::Report() const {
    std::string out = "Runs per day (UTC)\n";
    for (const auto& [day, runs] : days_)
        out +=
            fmt::format("  {}  started {:>6}  finished {:>6}\n", day, runs.started, runs.finished);
    out += "Wave reached (finished runs)\n";
    for (const auto& [wave, runs] : wavesReached_)
        out += fmt::format("  wave {:>3}  {:>6}\n", wave, runs);
    out += "Heroes chosen\n";
    for (const auto& [hero, times] : heroesChosen_)
        out += fmt::format("  {:<16} {:>6}\n", hero.empty() ? "(none)" : hero, times);
    out += fmt::format(
        "Perks by rarity (finished runs)\n  common {}  rare {}  epic {}  legendary {}\n",
        perksByRarity_[0], perksByRarity_[1], perksByRarity_[2], perksByRarity_[3]);
    out += "Social clicks\n";
    for (const auto& [click, times] : socialClicks_)
        out += fmt::format("  {:<32} {:>6}\n", click, times);
    out += "Length of run (finished runs, run clock)\n";
    for (const auto& [minutes, runs] : runMinutes_)
        out += fmt::format("  {:>3}-{:<3} min {:>6}\n", minutes, minutes + 1, runs);
    // The average divides by the runs that reported a figure, not by all finished runs; with none
    // it prints 0.0 instead of dividing by zero.
    out += fmt::format(
        "Defenders summoned (finished runs)\n  {} in all, {:.1f} a run, {} runs with any\n",
        defendersSummoned_,
        runsCountingDefenders_ > 0
            ? static_cast<double>(defendersSummoned_) / runsCountingDefenders_
            : 0.0,
        runsWithDefenders_);
    out += "Heroes played (finished runs)\n";
    for (const auto& [hero, runs] : heroesPlayed_)
        out += fmt::format("  {:<16} {:>6}\n", hero.empty() ? "(none)" : hero, runs);
    out += "Game versions (finished runs)\n";
    for (const auto& [version, runs] : gameVersions_)
        out += fmt::format("  {:<16} {:>6}\n", version.empty() ? "(none)" : version, runs);
    return out;
}

}  // namespace fg::server
