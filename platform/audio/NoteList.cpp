/*
 * Parses note text into events, giving up at the first bad token. ParseNoteList splits the text at
 * blanks and skips lone bars, ParseToken separates a token's length from its chord, and ParsePitch
 * turns each name into a frequency. Failures come up as nullopt, and only ParseNoteList words the
 * error.
 */
#include "platform/audio/NoteList.h"
#include "platform/util/Format.h"

#include <charconv>
#include <cmath>

namespace fg {

namespace {

std::optional<float> ParsePitch(std::string_view name) {
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') {
        return std::nullopt;
    }
    int semitone = kSemitones[name[0] - 'A'];
    std::size_t pos = 1;
    if (name[pos] == '#' || name[pos] == 'b') {
        semitone += name[pos] == '#' ? 1 : -1;
        ++pos;
    }
    int octave = 0;
    const char* end = name.data() + name.size();
    auto [ptr, ec] = std::from_chars(name.data() + pos, end, octave);
    // The whole rest of the name must be the octave, so A4x fails.
    if (ec != std::errc() || ptr != end || octave < 0 || octave > 9) {
        return std::nullopt;
    }
    // C#5 gives 12 * 6 + 1 = 73, four semitones above A4 at 69, so about 554.4 Hz. Cb4 gives 59,
    // the same as B3.
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0f * std::exp2((midi - 69) / 12.0f);
}

std::optional<NoteEvent> ParseToken(std::string_view token) {
    NoteEvent event;
    std::string_view pitches = token;
    if (const std::size_t colon = token.find(':'); colon != std::string_view::npos) {
        pitches = token.substr(0, colon);
        const std::string_view length = token.substr(colon + 1);
        std::optional<float> beats = ParseFloat(length);
        // Written as a negation so that NaN is refused too.
        if (!beats || !(*beats > 0)) {
            return std::nullopt;
        }
        event.beats = *beats;
    }
    // A rest is an event with beats but no frequencies.
    if (pitches == "r") {
        return event;
    }
    while (!pitches.empty()) {
        const std::size_t plus = pitches.find('+');
        const std::optional<float> hz = ParsePitch(pitches.substr(0, plus));
        if (!hz) {
            return std::nullopt;
        }
        event.hz.push_back(*hz);
        pitches = plus == std::string_view::npos ? std::string_view{} : pitches.substr(plus + 1);
        // Without this, C4+ would pass as C4, since the empty remainder ends the loop.
        if (plus != std::string_view::npos && pitches.empty()) {
            return std::nullopt;
        }
    }
    // Catches a token with a length but no pitch, such as :2.
    if (event.hz.empty()) {
        return std::nullopt;
    }
    return event;
}

}  // namespace

std::optional<std::vector<NoteEvent>> ParseNoteList(std::string_view text, std::string& error) {
    std::vector<NoteEvent> notes;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t begin = text.find_first_not_of(" \t\n", pos);
        if (begin == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(text.find_first_of(" \t\n", begin), text.size());
        const std::string_view token = text.substr(begin, end - begin);
        pos = end;
        if (token == "|") {
            continue;
        }
        std::optional<NoteEvent> event = ParseToken(token);
        if (!event) {
            error = "bad note '" + std::string(token) + "' (expected e.g. C#5:0.5, C4+E4:2 or r:1)";
            return std::nullopt;
        }
        notes.push_back(std::move(*event));
    }
    // Blank text gives an empty list, not a failure, and leaves `error` untouched.
    return notes;
}

float TotalBeats(const std::vector<NoteEvent>& notes) {
    float beats = 0;
    for (const NoteEvent& note : notes) {
        beats += note.beats;
    }
    return beats;
}

}  // namespace fg
