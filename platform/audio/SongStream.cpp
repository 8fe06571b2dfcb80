/*
 * Mixes a looping song block by block on a frame clock that is negative before the loop's first
 * start. The constructor schedules one loop's notes, then runs Mix up to frame 0 and discards the
 * result, which leaves behind the sounding notes and echo history of an earlier pass. Mix renders
 * the notes that start inside its block, adds the overlapping part of each sounding note, drops
 * those that have ended and lays the echo on top. Notes and history carry over between blocks, so
 * frames come strictly in order.
 */
#include "platform/audio/SongStream.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/audio/AudioFormat.h"
#include "platform/audio/PcmLevel.h"

namespace fg {

namespace {

// Frames of the longest note the schedule holds, release included.
std::size_t LongestNote(const Song& song, const std::vector<ScheduledNote>& schedule) {
    std::size_t longest = 0;
    for (const ScheduledNote& note : schedule) {
        const Instrument& instrument = song.tracks[note.track].instrument;
        float seconds = 0;
        for (const Partial& partial : instrument.partials) {
            // A note written as 1 s with legato 0.9 and a release of 0.3 s counts as 1.2 s.
            seconds =
                std::max(seconds, note.seconds * instrument.legato + partial.envelope.release);
        }
        longest = std::max(longest, SecondsToFrames(seconds));
    }
    return longest;
}

// Rounds down where plain division rounds toward zero: -250 over a loop of 100 gives pass -3, not
// -2, so the pass begins at or before the position.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

}  // namespace

SongStream::SongStream(Song song)
    : song_(std::move(song)),
      schedule_(ScheduleSong(song_)),
      loopFrames_(SongFrames(song_)),
      echoDelay_(song_.echo.repeats > 0 ? SecondsToFrames(song_.echo.delay) : 0) {
    // Notes start in time order but are summed in schedule order, so the schedule stays as it is
    // and only indices are sorted.
    byStart_.resize(schedule_.size());
    for (std::size_t i = 0; i < byStart_.size(); ++i) {
        byStart_[i] = i;
    }
    std::stable_sort(byStart_.begin(), byStart_.end(), [this](std::size_t a, std::size_t b) {
        return schedule_[a].startFrame < schedule_[b].startFrame;
    });
    const std::size_t echoSpan =
        echoDelay_ * static_cast<std::size_t>(std::max(song_.echo.repeats, 0));
    // One slot more than the oldest echo's distance: with delay 3 and 2 repeats, frame 10 goes
    // into slot 3 of 7 while frame 4 is still in slot 4.
    echoHistory_.assign(echoSpan + 1, 0.0f);
    if (loopFrames_ == 0 || schedule_.empty()) {
        return;
    }
    // The loop's first frame carries the previous pass's tails and echoes, so the stream starts
    // early enough for them: a note's length before the oldest echo still heard at frame 0.
    const auto preroll = static_cast<std::int64_t>(LongestNote(song_, schedule_) + echoSpan);
    const auto loop = static_cast<std::int64_t>(loopFrames_);
    position_ = -preroll;
    nextPass_ = FloorDiv(position_, loop);
    // Skips the notes of that pass that began before the preroll; they have died away too early to
    // be heard at frame 0, even through the echo.
    while (nextPass_ * loop + static_cast<std::int64_t>(schedule_[byStart_[nextNote_]].startFrame) <
           position_) {
        if (++nextNote_ == byStart_.size()) {
            nextNote_ = 0;
            ++nextPass_;
        }
    }
    std::vector<float> discard(2 * 4096);
    while (position_ < 0) {
        // The last block is cut short so the clock stops exactly at 0: a preroll of 10000 runs as
        // 4096, 4096 and 1808.
        const auto frames = static_cast<std::size_t>(std::min<std::int64_t>(-position_, 4096));
        Mix(std::span<float>(discard).first(frames * 2));
    }
}

// Start times never decrease from one note to the next, even across passes, so the first one at or
// past `end` finishes the search. Needs a non-empty schedule and a loop longer than 0, or it would
// not end; callers check both.
void SongStream::StartNotesBefore(std::int64_t end) {
    const auto loop = static_cast<std::int64_t>(loopFrames_);
    while (true) {
        const std::size_t index = byStart_[nextNote_];
        const std::int64_t start =
            nextPass_ * loop + static_cast<std::int64_t>(schedule_[index].startFrame);
        if (start >= end) {
            return;
        }
        const ScheduledNote& note = schedule_[index];
        Sounding sounding{index, start,
                          RenderScheduledNote(song_.tracks[note.track].instrument, note)};
        // Kept in mixing order, so every frame sums its notes as the whole-loop render does (a
        // note longer than the loop meets its own repeat: the later start is mixed first).
        auto at = std::lower_bound(sounding_.begin(), sounding_.end(), index,
                                   [](const Sounding& s, std::size_t i) { return s.index < i; });
        sounding_.insert(at, std::move(sounding));
        if (++nextNote_ == byStart_.size()) {
            nextNote_ = 0;
            ++nextPass_;
        }
    }
}

void SongStream::Mix(std::span<float> stereo) {
    const std::size_t frames = stereo.size() / 2;
    std::fill(stereo.begin(), stereo.end(), 0.0f);
    if (loopFrames_ == 0 || schedule_.empty()) {
        position_ += static_cast<std::int64_t>(frames);
        return;
    }
    const std::int64_t end = position_ + static_cast<std::int64_t>(frames);
    StartNotesBefore(end);
    echoBlock_.assign(frames, 0.0f);
    for (const Sounding& note : sounding_) {
        const Track& track = song_.tracks[schedule_[note.index].track];
        const std::array<float, 2> dry = PanGains(2, track.gain, track.pan);
        const float send = PanGains(1, track.gain * track.echo, 0)[0];
        // Clips the note to this block: for a block from 4096 to 8192, a note of 200 frames
        // started at 4000 adds its samples 96 to 199.
        const std::int64_t from = std::max(position_, note.start);
        const std::int64_t to =
            std::min(end, note.start + static_cast<std::int64_t>(note.samples.size()));
        for (std::int64_t f = from; f < to; ++f) {
            const float sample = note.samples[static_cast<std::size_t>(f - note.start)];
            const auto i = static_cast<std::size_t>(f - position_);
            stereo[2 * i] += sample * dry[0];
            stereo[2 * i + 1] += sample * dry[1];
            echoBlock_[i] += sample * send;
        }
    }
    std::erase_if(sounding_, [end](const Sounding& note) {
        return note.start + static_cast<std::int64_t>(note.samples.size()) <= end;
    });
    if (echoDelay_ == 0) {
        position_ = end;
        return;
    }
    const auto ring = static_cast<std::int64_t>(echoHistory_.size());
    const auto slot = [ring](std::int64_t frame) {
        // Frames are negative during the preroll, and so is their remainder; adding the ring size
        // brings it back into range.
        return static_cast<std::size_t>(((frame % ring) + ring) % ring);
    };
    for (std::size_t i = 0; i < frames; ++i) {
        const std::int64_t frame = position_ + static_cast<std::int64_t>(i);
        // The history keeps the dry send, not the echoed output, so each repeat is computed
        // directly: feedback 0.5 gives gains 0.5, 0.25 and so on, alternating left and right.
        echoHistory_[slot(frame)] = echoBlock_[i];
        float gain = 1;
        for (int k = 1; k <= song_.echo.repeats; ++k) {
            gain *= song_.echo.feedback;
            const std::array<float, 2> pan = PanGains(2, gain, k % 2 == 1 ? -0.5f : 0.5f);
            const std::int64_t source = frame - static_cast<std::int64_t>(echoDelay_) * k;
            // The ring holds the send of the last repeats * delay frames, this one's included.
            const float sent = echoHistory_[slot(source)];
            stereo[2 * i] += sent * pan[0];
            stereo[2 * i + 1] += sent * pan[1];
        }
    }
    position_ = end;
}

}  // namespace fg
