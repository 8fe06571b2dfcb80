/*
 * Translates between a live run and the text settings and profile values of a replay header.
 * RecordingHeader and LaterRunHeader write the header, and SetupFromReplay and ApplyReplayProfile
 * turn it back into options and a profile. Each setting written on one side needs a branch in
 * ApplySetting on the other, since an unknown key refuses the whole replay. FormatWorldState and
 * ParseWorldState are a pair in the same way, for the state of a run that began mid-session.
 */
#include "app/RunRecording.h"

#include "app/RulesVersion.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Scripts/Guards/DefenderNames.h"
#include "Scripts/ProfileKeys.h"
#include "Scripts/ProfileProgress.h"
#include "Version.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/util/Format.h"

namespace fg::app {

namespace {

enum class Kind { Int, String };

// A profile key and the type it is read with, which picks GetInt or GetString when the header is
// filled.
struct KeyToKeep {
    std::string name;
    Kind kind;
};

// Everything in the profile a run reads: the hero, the speed, and what the game over's
// statistics, quests and score board build on.
std::vector<KeyToKeep> KeysARunReads() {
    using namespace ProfileKeys;
    // A key that a run reads but this list lacks would be missing from the replay's profile, and
    // the replayed run could then differ from the recorded one. Add new ones here with the type
    // they are stored as.
    std::vector<KeyToKeep> keys = {
        {std::string(Character.name), Kind::String},
        {std::string(FastForward.name), Kind::Int},
        {std::string(OpenedDiscord.name), Kind::Int},
        {std::string(OpenedTwitter.name), Kind::Int},
        {std::string(StatsTotalDamageDealt.name), Kind::String},
    };
    for (IntKey key : {StatsTotalGames, StatsTotalGameTimeSeconds, StatsTotalKills,
                       StatsWavesPlayed, StatsTotalDamageTaken, StatsTotalDamageRepaired,
                       StatsTotalCommonPerks, StatsTotalRarePerks, StatsTotalEpicPerks,
                       StatsTotalLegendaryPerks, StatsMaxWave, StatsMaxDamageDealt}) {
        keys.push_back({std::string(key.name), Kind::Int});
    }
    for (std::string_view hero : ProfileProgress::QuestHeroes()) {
        keys.push_back({Unlock.Name(hero), Kind::Int});
    }
    // The older score keys count their rows from 1 and the current ones from 0, so row 0 goes with
    // legacy row 1.
    for (int i = 0; i < kScoreRows; ++i) {
        keys.push_back({HiScore.Name(i), Kind::Int});
        keys.push_back({HiScoreCharacter.Name(i), Kind::String});
        keys.push_back({LegacyHighscore.Name(i + 1), Kind::Int});
        keys.push_back({LegacyPlayer.Name(i + 1), Kind::String});
    }
    return keys;
}

// These words must match those ApplySetting accepts for "perks". None gives an empty text, which
// is never written, as RecordingHeader leaves the setting out then.
std::string PerkPickName(PerkPick pick) {
    return pick == PerkPick::First ? "first" : pick == PerkPick::Random ? "random" : "";
}

// Joins the names with commas and no spaces, the form the "summon" branch of ApplySetting splits
// again. The order and any repeats are kept.
std::string Summons(const std::vector<Types::Defenders>& kinds) {
    std::string text;
    for (Types::Defenders kind : kinds) {
        text += (text.empty() ? "" : ",") + std::string(DefenderName(kind));
    }
    return text;
}

// Whole numbers as std::from_chars reads them; floating-point ones as the engine does, the
// same in every build (not every standard library has from_chars for them).
template <class Number>
bool ParseNumber(std::string_view text, Number& out) {
    if constexpr (std::is_floating_point_v<Number>) {
        std::optional<Number> value;
        if constexpr (std::is_same_v<Number, float>) {
            value = ParseFloat(text);
        } else {
            value = ParseDouble(text);
        }
        // On a failed parse `out` keeps the value it had.
        if (value) {
            out = *value;
        }
        return value.has_value();
    } else {
        // The number must take up the whole text: "12" passes, while "12x" and an empty text fail.
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && end == text.data() + text.size();
    }
}

// Reads "1280x720" as 1280 and 720 by splitting at the first 'x'. Each side must lie from 16 to
// 16384; a NaN fails these comparisons too. `out` may be half written when this returns false, so
// the caller must drop it.
bool ParseScreen(std::string_view text, Vec2& out) {
    auto x = text.find('x');
    return x != std::string_view::npos && ParseNumber(text.substr(0, x), out.x) &&
           ParseNumber(text.substr(x + 1), out.y) && out.x >= 16 && out.x <= 16384 && out.y >= 16 &&
           out.y <= 16384;
}

// Sets one header setting on `o`; false for an unknown key or a bad value.
bool ApplySetting(const std::string& key, const std::string& value, ReplaySetup& setup) {
    // The fields are written before the value is judged, so after a false return the setup is not
    // to be used.
    Options& o = setup.options;
    if (key == "session") {
        setup.sessionScene = value;
        return !value.empty();
    }
    if (key == "world") {
        setup.start = ParseWorldState(value);
        return setup.start.has_value();
    }
    if (key == "scene") {
        o.scene = value;
        return !value.empty();
    }
    // Another rules version's run would play differently here.
    if (key == kRulesSetting) {
        // Only the exact text of the current number passes, so a replay recorded under other rules
        // is refused.
        return value == std::to_string(kRulesVersion);
    }
    if (key == "screen") {
        return ParseScreen(value, setup.screenSize);
    }
    if (key == "bot") {
        // Only "1" is valid, since a run without the bot leaves the key out instead of writing
        // "0".
        o.bot = value == "1";
        return value == "1";
    }
    if (key == "perks") {
        o.perks = value == "first" ? PerkPick::First : PerkPick::Random;
        return value == "first" || value == "random";
    }
    if (key == "summon") {
        std::size_t start = 0;
        // For a text of the form "a,b" the comma is at 1 and start moves to 2; then no comma is
        // found, the size 3 stands in for it, and start becomes 4, which ends the loop. As start
        // may equal the size, a trailing comma yields one more, empty name to look up instead of
        // being ignored.
        while (start <= value.size()) {
            std::size_t comma = std::min(value.find(',', start), value.size());
            auto kind = SummonableDefender(std::string_view(value).substr(start, comma - start));
            if (!kind) {
                return false;
            }
            o.summon.push_back(*kind);
            start = comma + 1;
        }
        return true;
    }
    return false;
}

}  // namespace

// Must be called before the run changes the profile or the screen size, because the header takes
// both as they are at the call.
ReplayHeader RecordingHeader(const Options& options, const World& world,
                             const PreferenceStore& prefs) {
    ReplayHeader header;
    header.gameVersion = kVersion;
    header.seed = options.seed;
    // The scene the run really starts in: a bot's run goes straight to the gameplay scene.
    std::string scene = StartingScene(options);
    // With no scene named by the options, the first scene the world has registered stands in. If
    // there is none either, the setting is empty and SetupFromReplay refuses the replay.
    if (scene.empty() && world.sceneCount() > 0) {
        scene = world.sceneName(0);
    }
    header.settings.emplace_back(std::string(kRulesSetting), std::to_string(kRulesVersion));
    header.settings.emplace_back("scene", scene);
    header.settings.emplace_back("screen",
                                 fmt::format("{}x{}", world.screenSize().x, world.screenSize().y));
    if (options.bot) {
        header.settings.emplace_back("bot", "1");
    }
    if (options.perks != PerkPick::None) {
        header.settings.emplace_back("perks", PerkPickName(options.perks));
    }
    if (!options.summon.empty()) {
        header.settings.emplace_back("summon", Summons(options.summon));
    }
    for (const KeyToKeep& key : KeysARunReads()) {
        // Keys the profile lacks are left out, so they are missing in the replayed profile too and
        // the game falls back to its own defaults there.
        if (!prefs.HasKey(key.name)) {
            continue;
        }
        if (key.kind == Kind::Int) {
            header.profile.push_back({key.name, prefs.GetInt(key.name, 0)});
        } else {
            header.profile.push_back({key.name, prefs.GetString(key.name, "")});
        }
    }
    return header;
}

ReplayHeader LaterRunHeader(const Options& options, const World& world,
                            const PreferenceStore& prefs, const std::string& sessionScene,
                            const std::string& runScene, const WorldState& state) {
    // Works on a copy, so the session's options stay as they were. The summons are cleared because
    // they belong to the session's start and StartReplayedRun does not repeat them for a run begun
    // mid-session; the bot and perk choices carry over.
    Options run = options;
    run.scene = runScene;
    run.summon.clear();
    ReplayHeader header = RecordingHeader(run, world, prefs);
    // These two settings go together: SetupFromReplay refuses a header that has only one of them.
    header.settings.emplace_back("session", sessionScene);
    header.settings.emplace_back("world", FormatWorldState(state));
    return header;
}

// Space-separated, in a fixed order; floating-point numbers in their shortest exact form.
std::string FormatWorldState(const WorldState& s) {
    const Time& t = s.time;
    // ParseWorldState reads the thirteen values by position, so a value added or moved here must
    // be added or moved there, and replays already written in the old order would no longer be
    // read rightly.
    return fmt::format("{} {} {} {} {} {} {} {} {} {} {} {} {}", t.timeScale, t.time,
                       t.unscaledTime, t.deltaTime, t.unscaledDeltaTime, t.fixedDeltaTime,
                       t.targetFrameRate, t.frameCount, s.fixedAccumulator, s.random,
                       s.nextObjectId, s.nextComponentSeq, s.transformClock);
}

std::optional<WorldState> ParseWorldState(std::string_view text) {
    std::vector<std::string_view> fields;
    // Cuts at each single space. Two spaces in a row give an empty field, which fails the count or
    // the number parse, while one space at the very end adds no field.
    while (!text.empty()) {
        std::size_t space = std::min(text.find(' '), text.size());
        fields.push_back(text.substr(0, space));
        text.remove_prefix(std::min(space + 1, text.size()));
    }
    WorldState s;
    Time& t = s.time;
    // The count is tested first, so the indexing that follows stays within the list. Each number
    // must fill its field completely, and the first bad one ends the check.
    bool ok =
        fields.size() == 13 && ParseNumber(fields[0], t.timeScale) &&
        ParseNumber(fields[1], t.time) && ParseNumber(fields[2], t.unscaledTime) &&
        ParseNumber(fields[3], t.deltaTime) && ParseNumber(fields[4], t.unscaledDeltaTime) &&
        ParseNumber(fields[5], t.fixedDeltaTime) && ParseNumber(fields[6], t.targetFrameRate) &&
        ParseNumber(fields[7], t.frameCount) && ParseNumber(fields[8], s.fixedAccumulator) &&
        ParseNumber(fields[9], s.random) && ParseNumber(fields[10], s.nextObjectId) &&
        ParseNumber(fields[11], s.nextComponentSeq) && ParseNumber(fields[12], s.transformClock);
    // Clocks that a run could have reached: finite, not backwards, a usable fixed step.
    ok = ok && std::isfinite(t.time) && std::isfinite(t.unscaledTime) &&
         std::isfinite(s.fixedAccumulator) && t.time >= 0 && t.unscaledTime >= 0 &&
         t.frameCount >= 0 && t.timeScale >= 0 && t.timeScale <= 100 && t.fixedDeltaTime > 0 &&
         t.fixedDeltaTime <= 1 && std::isfinite(t.deltaTime) &&
         std::isfinite(t.unscaledDeltaTime) && t.targetFrameRate > 0 && t.targetFrameRate <= 1000 &&
         s.fixedAccumulator > -1 && s.fixedAccumulator < 1;
    // One bad field refuses the whole state. A time scale of 0, a paused clock, is accepted, but a
    // fixed step of 0 is not, and the accumulator must lie strictly between -1 and 1.
    if (!ok) {
        return std::nullopt;
    }
    return s;
}

ReplaySetup SetupFromReplay(const ReplayHeader& header, Options base) {
    ReplaySetup setup;
    // Whatever describes the run is cleared from the playback's own options first, so that only
    // the header decides it. The summons in particular must start empty, because ApplySetting
    // appends to them. Other options of the playback, such as the screenshot, stay.
    base.seed = header.seed;
    base.scene.clear();
    base.bot = false;
    base.perks = PerkPick::None;
    base.summon.clear();
    setup.options = std::move(base);
    for (const auto& [key, value] : header.settings) {
        // Stops at the first setting that is refused. Callers must look at `error` before using
        // the rest, which is then only partly filled.
        if (!ApplySetting(key, value, setup)) {
            setup.error =
                fmt::format("the replay's setting {}='{}' is not one this game knows", key, value);
            return setup;
        }
    }
    // ParseScreen accepts nothing below 16, so a width of 0 means that no screen was given.
    if (setup.options.scene.empty() || setup.screenSize.x == 0) {
        setup.error = "the replay does not say which scene and screen it was played on";
    } else if (setup.start.has_value() != !setup.sessionScene.empty()) {
        // Having both means a run begun mid-session and having neither means one from the
        // session's start; just one of the two cannot be played.
        setup.error = "the replay's run began mid-session but lacks the session's scene or state";
    }
    return setup;
}

// Writes only the keys that are listed and removes none, so the store should be a fresh one, as in
// PlayReplayHeadless; otherwise older values would show through.
void ApplyReplayProfile(PreferenceStore& prefs, const std::vector<ReplayProfileValue>& values) {
    for (const ReplayProfileValue& v : values) {
        // The type held in the value picks the setter, so each key is stored with the type it was
        // recorded as.
        if (const auto* i = std::get_if<std::int32_t>(&v.value)) {
            prefs.SetInt(v.key, *i);
        } else if (const auto* f = std::get_if<float>(&v.value)) {
            prefs.SetFloat(v.key, *f);
        } else {
            prefs.SetString(v.key, std::get<std::string>(v.value));
        }
    }
}

}  // namespace fg::app
