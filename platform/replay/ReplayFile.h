#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace fg {

// A stored preference the run reads, so that a replay starts from the same profile.
struct ReplayProfileValue {
    std::string key;
    std::variant<std::int32_t, float, std::string> value;

    bool operator==(const ReplayProfileValue&) const = default;
};

// What a run needs to start as it did. `settings` are the app's own run options as text.
struct ReplayHeader {
    std::string gameVersion;
    std::uint64_t seed = 1;
    std::vector<std::pair<std::string, std::string>> settings;
    std::vector<ReplayProfileValue> profile;

    bool operator==(const ReplayHeader&) const = default;
};

// One world frame: its frame time and everything the world saw before stepping it.
struct ReplayFrame {
    float frameSeconds = 0;
    Input input;
    std::string text;  // typed into the edited field; Backspace and Return as '\b' and '\n'
    Vec2 screenSize{};

    bool operator==(const ReplayFrame&) const = default;
};

struct Replay {
    ReplayHeader header;
    std::vector<ReplayFrame> frames;

    bool operator==(const Replay&) const = default;
};

// Why a file was not read: another version is told apart from a damaged file, and both from one
// longer than the reader allows.
enum class ReplayError { None, Unreadable, NotAReplay, OtherVersion, Damaged, TooLong };

struct ReplayReadResult {
    Replay replay;
    ReplayError error = ReplayError::None;
    std::string message;  // set with an error: what is wrong, for the player

    bool ok() const { return error == ReplayError::None; }
};

// The layout is described in docs/replays.md.
inline constexpr std::uint16_t kReplayFormatVersion = 1;
// The longest frame a replay may hold; the game clamps its frames far below this.
inline constexpr float kReplayLongestFrame = 1.0f;

std::vector<std::uint8_t> EncodeReplay(const Replay& replay);
// For DecodeReplay: a replay of any game version is read; the caller decides whether it can
// play it (a server checks the rules version the replay was played by).
inline constexpr std::string_view kAnyGameVersion = "*";

// Any bytes at all: a file that is not exactly what EncodeReplay wrote for this game version
// is refused with a message. `gameVersion` is the version of the running game. A replay that
// declares more than `maxFrames` frames is refused before any frame is decoded, so an upload
// cannot make the reader hold more than that many.
ReplayReadResult DecodeReplay(std::span<const std::uint8_t> bytes, std::string_view gameVersion,
                              std::size_t maxFrames = std::numeric_limits<std::size_t>::max());

// A frame time as whole microseconds, the form a replay stores in the fewest bytes; live runs
// step their measured frame times rounded this way.
float QuantizeFrameSeconds(float seconds);

// Written to a temporary file beside `path` and renamed, so a crash leaves no half file.
bool WriteReplayFile(const std::filesystem::path& path, const Replay& replay);
ReplayReadResult ReadReplayFile(const std::filesystem::path& path, std::string_view gameVersion);

}  // namespace fg
