/*
 * Turns command-line arguments into an Options value, driven by a single table of flags. Each
 * table row holds a flag's name, its help text and a small function that checks a value and writes
 * it into Options. ParseCommandLine looks each argument up in that table and stops at the first
 * one it cannot accept, while Usage prints the same rows, so a new flag needs only a new row to be
 * both parsed and listed. StartingScene then works out from the finished options which scene to
 * open.
 */
#include "app/CommandLine.h"

#include "Scripts/Guards/DefenderNames.h"
#include "app/Scenes.h"
#include "platform/os/LinkOpener.h"

#include <charconv>
#include <functional>
#include <limits>

namespace fg::app {

namespace {

// One row of the table. A non-null valueName makes the parser insist on a value, and a null one
// makes it refuse a value. The apply function returns false to reject what it was given; for flags
// without a value it gets an empty string, and the assignment it returns is simply true.
struct Flag {
    const char* name;
    const char* valueName;  // nullptr: takes no value
    const char* help;
    std::function<bool(Options&, const std::string&)> apply;
};

// Accepts a number only if it fills the whole text and lies in min to max, both included. "12x"
// fails because parsing stops before the end, and empty text fails because there are no digits.
// Leading spaces and a plus sign are rejected too. On failure `out` keeps its old value.
template <class Int>
bool ParseInt(const std::string& text, Int& out, Int min, Int max) {
    Int v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max) {
        return false;
    }
    out = v;
    return true;
}

// A comma-separated list of defender names; every name must be known.
bool ParseSummons(const std::string& text, Options& o) {
    // Names are gathered here first, so a bad one late in the list leaves o.summon as it was.
    std::vector<Types::Defenders> kinds;
    std::size_t start = 0;
    // With "gunner,tank" the pieces start at 0 and 7, and start then becomes 12, past the size of
    // 11, which ends the loop. The comparison includes the size itself, so a trailing comma hands
    // an empty last name to the lookup instead of being dropped.
    while (start <= text.size()) {
        // Without a further comma, find returns npos, the largest size_t, and min turns that into
        // the end of the text.
        std::size_t comma = std::min(text.find(',', start), text.size());
        auto kind = SummonableDefender(std::string_view(text).substr(start, comma - start));
        if (!kind) {
            return false;
        }
        kinds.push_back(*kind);
        start = comma + 1;
    }
    // Appended, not assigned, so a repeated --summon adds to the earlier list.
    o.summon.insert(o.summon.end(), kinds.begin(), kinds.end());
    return true;
}

// Splits at the first 'x': "1280x720" gives 1280 and 720, each of which must be 16 to 16384. A
// second 'x' stays in the height part and makes it fail. A bad height can leave the new width
// behind, which does no harm because ParseCommandLine drops the options on any failure.
bool ParseSize(const std::string& text, Options& o) {
    auto x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    o.sizeGiven = ParseInt(text.substr(0, x), o.width, 16, 16384) &&
                  ParseInt(text.substr(x + 1), o.height, 16, 16384);
    return o.sizeGiven;
}

const std::vector<Flag>& Flags() {
    // Built on the first call and kept for the life of the program, so pointers to its rows stay
    // valid. The rows' order is the order of the help text.
    static const std::vector<Flag> flags = {
        {"--help", nullptr, "show this help and exit",
         [](Options& o, const std::string&) { return o.help = true; }},
        {"--version", nullptr, "print the version and exit",
         [](Options& o, const std::string&) { return o.version = true; }},
        {"--headless", nullptr, "run without a window or audio device, at a fixed frame time",
         [](Options& o, const std::string&) { return o.headless = true; }},
        {"--frames", "N", "stop after N frames",
         [](Options& o, const std::string& v) {
             // The lower bound of 0 keeps the -1 that means "no limit given" out of reach of the
             // command line.
             return ParseInt(v, o.frames, 0, std::numeric_limits<int>::max());
         }},
        {"--seed", "N", "seed of the random numbers (same seed, same inputs: same run)",
         [](Options& o, const std::string& v) {
             // The type is spelled out because the plain 0 is an int and would clash with the
             // 64-bit `out` when the template argument is deduced. An unsigned parse also rejects
             // a minus sign.
             return ParseInt<std::uint64_t>(v, o.seed, 0,
                                            std::numeric_limits<std::uint64_t>::max());
         }},
        {"--profile", "DIR", "directory of the player's profile database",
         [](Options& o, const std::string& v) {
             o.profileDir = v;
             return !v.empty();
         }},
        {"--assets", "DIR",
         "the folder of the game's art and skeletons (or set FLOEGUARD_ASSETS);\n"
         "                        by default the installed one, or the source tree's in a build",
         [](Options& o, const std::string& v) {
             o.assetsDir = v;
             return !v.empty();
         }},
        {"--screenshot", "FILE", "write the last frame as a PNG file",
         [](Options& o, const std::string& v) {
             o.screenshot = v;
             return !v.empty();
         }},
        {"--size", "WxH",
         "size of the screen, window and screenshot in pixels (default 1920x1080,\n"
         "                        a window 1280x720 or smaller to fit the desktop)",
         [](Options& o, const std::string& v) { return ParseSize(v, o); }},
        {"--scene", "NAME",
         "start in the named scene: MainMenu (a window's default), GamePlayScene,\n"
         "                        EngineShowcase (engine widgets) or LegacyHighscores (the older\n"
         "                        named high-score table)",
         [](Options& o, const std::string& v) {
             o.scene = v;
             return !v.empty();
         }},
        {"--until-game-over", nullptr, "run until the fort falls (or --frames ends)",
         [](Options& o, const std::string&) { return o.untilGameOver = true; }},
        {"--runs", "N",
         "headless: play N runs in a row, each begun from the game-over panel's\n"
         "                        replay button when the one before ends (implies "
         "--until-game-over)",
         [](Options& o, const std::string& v) {
             // RunHeadless moves on to another run only after RunIsOver says so, and that needs
             // untilGameOver.
             o.untilGameOver = true;
             return ParseInt(v, o.runs, 1, 1000);
         }},
        {"--report", nullptr,
         "print the run's numbers as one JSON line at the end (in a window, after\n"
         "                        a line of its frame times)",
         [](Options& o, const std::string&) { return o.report = true; }},
        {"--trace", "FILE", "write one JSON line per game event to FILE",
         [](Options& o, const std::string& v) {
             o.trace = v;
             return !v.empty();
         }},
        {"--bot", nullptr, "let a bot throw at the enemy nearest the fort",
         [](Options& o, const std::string&) { return o.bot = true; }},
        {"--summon", "KINDS",
         "summon defenders at the start, in order, e.g. gunner,tank\n"
         "                        (gunner stomper attacker tank cleric mage miner carpenter)",
         [](Options& o, const std::string& v) { return ParseSummons(v, o); }},
        {"--backend", "URL",
         "the online server (http or https), over the settings file; headless runs\n"
         "                        go online only with it",
         [](Options& o, const std::string& v) {
             o.backendUrl = v;
             return IsServerAddress(v);
         }},
        {"--perks", "first|random", "let a bot confirm the first or a random card of each hand",
         [](Options& o, const std::string& v) {
             if (v == "first") {
                 o.perks = PerkPick::First;
             } else if (v == "random") {
                 o.perks = PerkPick::Random;
             }
             return v == "first" || v == "random";
         }},
        {"--record", "FILE", "write the run's replay to FILE",
         [](Options& o, const std::string& v) {
             o.record = v;
             return !v.empty();
         }},
        {"--replay", "FILE",
         "play a replay: headless as fast as it goes, or in a window at its pace\n"
         "                        (F speeds it up); the run's settings come from the file",
         [](Options& o, const std::string& v) {
             o.replay = v;
             return !v.empty();
         }},
    };
    return flags;
}

}  // namespace

std::string Usage() {
    std::string text = "usage: floeguard [options]\n\noptions:\n";
    for (const Flag& f : Flags()) {
        std::string left = std::string("  ") + f.name;
        if (f.valueName) {
            left += std::string(" ") + f.valueName;
        }
        // Pads the left column to 24 characters, or to two spaces past a longer entry. "  --size
        // WxH" is 12 long and gets 12 spaces. The continuation lines in the help texts are
        // indented by the same 24, so changing the width means changing them as well.
        left.resize(std::max<std::size_t>(left.size() + 2, 24), ' ');
        text += left + f.help + "\n";
    }
    return text;
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool inlineValue = false;
        // Only arguments that begin with "--" are split, and at the first '=', so a value may
        // itself contain '='.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        const Flag* flag = nullptr;
        for (const Flag& f : Flags()) {
            if (arg == f.name) {
                flag = &f;
            }
        }
        if (!flag) {
            return {std::nullopt, "unknown option '" + args[i] + "'"};
        }
        // The following argument is taken as the value whatever it looks like, and advancing i
        // keeps the loop from reading it again as a flag.
        if (flag->valueName && !inlineValue) {
            if (i + 1 >= args.size()) {
                return {std::nullopt, arg + " needs a value " + flag->valueName};
            }
            value = args[++i];
        } else if (!flag->valueName && inlineValue) {
            return {std::nullopt, arg + " takes no value"};
        }
        // Flags apply from left to right, so for a plain setting given twice the last one wins.
        if (!flag->apply(options, value)) {
            return {std::nullopt, "bad value '" + value + "' for " + arg};
        }
    }
    return {options, ""};
}

std::string StartingScene(const Options& options) {
    if (!options.scene.empty()) {
        return options.scene;
    }
    // --runs counts as driven too, since it sets untilGameOver. A windowed start with none of
    // these yields the empty name, which stands for the first scene.
    bool driven = options.bot || options.perks != PerkPick::None || !options.summon.empty() ||
                  options.untilGameOver;
    return options.headless || driven ? std::string(kRunScene) : "";
}

}  // namespace fg::app
