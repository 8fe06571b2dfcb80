#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/audio/Song.h"
#include "platform/audio/SongSchedule.h"

namespace fg {

// A song's loop mixed a block at a time, round and round, instead of all at once: it holds only
// the notes sounding now and the little of the echo still to repeat. Its frames equal the
// whole-loop render's mix (RenderSong before the level is set), tails and echoes ringing across
// the loop point included.
class SongStream {
  public:
    explicit SongStream(Song song);

    std::size_t LoopFrames() const { return loopFrames_; }
    // Mixes the next frames into `stereo` (interleaved left, right; its size a multiple of 2),
    // after the loop's last frame going on with its first.
    void Mix(std::span<float> stereo);

  private:
    struct Sounding {
        std::size_t index;   // into schedule_, which is the order the loop mixes them in
        std::int64_t start;  // on the stream's clock
        std::vector<float> samples;
    };

    void StartNotesBefore(std::int64_t end);

    Song song_;
    std::vector<ScheduledNote> schedule_;
    std::vector<std::size_t> byStart_;  // schedule_ indices by start frame
    std::size_t loopFrames_ = 0;
    std::size_t echoDelay_ = 0;
    std::int64_t position_ = 0;  // the next frame Mix writes, 0 at the loop's first start
    std::int64_t nextPass_ = 0;  // the loop pass and place in byStart_ of the next note to start
    std::size_t nextNote_ = 0;
    std::vector<Sounding> sounding_;
    std::vector<float> echoHistory_;  // the echo send of the latest frames, a ring
    std::vector<float> echoBlock_;
};

}  // namespace fg
