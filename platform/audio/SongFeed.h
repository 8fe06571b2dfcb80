#pragma once

#include <atomic>
#include <cstddef>

#include "platform/audio/ByteRing.h"
#include "platform/audio/Song.h"

namespace fg {

// One playing of a song: the music worker writes it a little ahead, in the device's format, and
// the channel it plays on reads it in the mixer's callback. Until the worker has its first
// second ready the channel plays silence, so the song begins at its start once it is ready.
class SongFeed {
  public:
    SongFeed(const Song& song, bool loop, std::size_t ringBytes)
        : song_(song), loop_(loop), ring_(ringBytes) {}

    const Song& song() const { return song_; }
    bool loop() const { return loop_; }
    ByteRing& ring() { return ring_; }

    // The worker: the song may start; a song played once has been written to its end.
    void MarkReady() { ready_.store(true, std::memory_order_release); }
    void MarkEnded() { ended_.store(true, std::memory_order_release); }
    bool ready() const { return ready_.load(std::memory_order_acquire); }
    // Played to its end: nothing is left to hear.
    bool Finished() const {
        return ended_.load(std::memory_order_acquire) && ring_.QueuedBytes() == 0;
    }

    // No channel reads it any more; the worker drops it.
    void Release() { released_.store(true, std::memory_order_release); }
    bool released() const { return released_.load(std::memory_order_acquire); }

    // SDL_mixer's channel effect and its end, on the audio thread (`feed` is the SongFeed):
    // the channel's own samples, silence, are replaced by the song's.
    static void Effect(int channel, void* stream, int bytes, void* feed);
    static void EffectDone(int channel, void* feed);

  private:
    const Song& song_;
    bool loop_;
    ByteRing ring_;
    std::atomic<bool> ready_ = false;
    std::atomic<bool> ended_ = false;
    std::atomic<bool> released_ = false;
};

}  // namespace fg
