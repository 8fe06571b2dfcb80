#pragma once

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/audio/PcmLevel.h"
#include "platform/audio/SongFeed.h"
#include "platform/audio/SongStream.h"
#include "platform/core/JoiningThread.h"

namespace fg {

// The output's sample format, as SDL_mixer opened it.
struct DeviceFormat {
    int rate = 0;
    SDL_AudioFormat format = 0;
    int channels = 0;
};

// Synthesises the playing songs on a thread of its own, a second or so ahead of the mixer, so
// neither start-up nor a frame waits for music and no song is ever held whole. A song's first
// playing first runs through its loop once to learn its peak, which sets its level; then it
// starts. Stopping (the destructor) interrupts that run between blocks.
class MusicSynth {
  public:
    explicit MusicSynth(DeviceFormat format);
    ~MusicSynth();
    MusicSynth(const MusicSynth&) = delete;
    MusicSynth& operator=(const MusicSynth&) = delete;

    // A new playing, with a ring of RingBytes(); the worker fills it until it is released.
    void Add(std::shared_ptr<SongFeed> feed);
    std::size_t RingBytes() const { return ringBytes_; }

  private:
    struct AudioStreamDeleter {
        void operator()(SDL_AudioStream* stream) const { SDL_FreeAudioStream(stream); }
    };
    struct Job {
        std::shared_ptr<SongFeed> feed;
        std::optional<SongStream> stream;
        std::optional<PcmLevel> level;
        std::unique_ptr<SDL_AudioStream, AudioStreamDeleter> converter;
        std::size_t framesLeft = 0;  // of a song played once
        bool inputEnded = false;
    };

    void Run();
    // False when stopped on the way.
    bool Fill(Job& job);
    std::optional<float> Peak(const Song& song);

    DeviceFormat format_;
    std::size_t blockBytes_;  // what one block of synthesis becomes in the device's format
    std::size_t ringBytes_;
    std::mutex mutex_;
    std::condition_variable added_;
    std::atomic<bool> stopping_ = false;
    std::vector<std::shared_ptr<SongFeed>> incoming_;  // guarded by mutex_
    std::map<const Song*, float> peaks_;               // the worker's own
    std::vector<std::int16_t> pcm_;                    // the worker's scratch space
    std::vector<float> mix_;
    std::vector<std::uint8_t> converted_;
    JoiningThread thread_;  // last: it starts once everything above exists
};

}  // namespace fg
