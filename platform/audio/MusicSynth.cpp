/*
 * Turns songs into bytes of the device's format on one worker thread. Add queues a feed under the
 * mutex; Run moves it into a job and tops up each job's ring in turn through Fill, which mixes a
 * block, levels it to 16 bits, passes it through SDL's converter and writes the result to the
 * ring. The peaks and scratch buffers are used by the worker alone, so they need no lock.
 */
#include "platform/audio/MusicSynth.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/audio/AudioFormat.h"
#include "platform/util/Log.h"

namespace fg {

namespace {

// 46 ms of song per step: short enough to stop promptly, long enough to cost little.
constexpr std::size_t kBlockFrames = 2048;
// How far ahead the worker keeps each song. It must outlast any pause of the worker (a busy
// machine), or the song skips; a second of float stereo is 350 KB.
constexpr double kAheadSeconds = 1.0;
// The worker's nap when every ring is full: a few of the mixer's 23 ms buffers.
constexpr auto kNap = std::chrono::milliseconds(20);

}  // namespace

// At 48000 Hz in float stereo a block becomes ceil(2048 * 48000 / 44100) = 2230 frames, or 17840
// bytes, and the ring holds 384000. The ring is at least one block long, or Fill would never find
// room to mix.
MusicSynth::MusicSynth(DeviceFormat format)
    : format_(format),
      blockBytes_(static_cast<std::size_t>(
                      std::ceil(kBlockFrames * static_cast<double>(format.rate) / kSampleRate)) *
                  static_cast<std::size_t>(format.channels) * SDL_AUDIO_BITSIZE(format.format) / 8),
      ringBytes_(std::max(blockBytes_, static_cast<std::size_t>(kAheadSeconds * format.rate) *
                                           static_cast<std::size_t>(format.channels) *
                                           SDL_AUDIO_BITSIZE(format.format) / 8)),
      pcm_(kBlockFrames * 2),
      mix_(kBlockFrames * 2),
      converted_(blockBytes_),
      thread_([this] { Run(); }) {}

MusicSynth::~MusicSynth() {
    {
        // Under the mutex the flag cannot change between the worker's test of it and its sleep,
        // which would lose the notification and cost a whole nap.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    added_.notify_all();
}

void MusicSynth::Add(std::shared_ptr<SongFeed> feed) {
    {
        std::lock_guard lock(mutex_);
        incoming_.push_back(std::move(feed));
    }
    added_.notify_all();
}

void MusicSynth::Run() {
    std::vector<Job> jobs;
    while (!stopping_) {
        {
            std::unique_lock lock(mutex_);
            for (std::shared_ptr<SongFeed>& feed : incoming_) {
                jobs.emplace_back().feed = std::move(feed);
            }
            incoming_.clear();
        }
        // This also drops a feed that Fill released itself after failing to create its converter.
        std::erase_if(jobs, [](const Job& job) { return job.feed->released(); });
        for (Job& job : jobs) {
            if (!Fill(job)) {
                return;
            }
        }
        std::unique_lock lock(mutex_);
        added_.wait_for(lock, kNap, [this] { return stopping_ || !incoming_.empty(); });
    }
}

// Peaks are kept by the song's address, so a Song must stay in place and unchanged while this
// object lives. A stopped run returns nullopt and stores nothing, so a partial peak is never used.
// It borrows mix_, which Fill does not touch until this returns.
std::optional<float> MusicSynth::Peak(const Song& song) {
    if (auto known = peaks_.find(&song); known != peaks_.end()) {
        return known->second;
    }
    SongStream pass(song);
    float peak = 0;
    for (std::size_t left = pass.LoopFrames(); left > 0;) {
        if (stopping_) {
            return std::nullopt;
        }
        const std::size_t frames = std::min(left, kBlockFrames);
        std::span<float> block = std::span(mix_).first(frames * 2);
        pass.Mix(block);
        for (float s : block) {
            peak = std::max(peak, std::abs(s));
        }
        left -= frames;
    }
    return peaks_[&song] = peak;
}

bool MusicSynth::Fill(Job& job) {
    SongFeed& feed = *job.feed;
    if (!job.stream) {
        const std::optional<float> peak = Peak(feed.song());
        if (!peak) {
            return false;
        }
        job.level.emplace(*peak, feed.song().drive, feed.song().volume);
        job.stream.emplace(feed.song());
        // A looping song counts down from the largest size_t instead of needing a case of its own.
        job.framesLeft =
            feed.loop() ? std::numeric_limits<std::size_t>::max() : job.stream->LoopFrames();
        job.converter.reset(SDL_NewAudioStream(AUDIO_S16SYS, 2, kSampleRate, format_.format,
                                               static_cast<Uint8>(format_.channels), format_.rate));
        if (!job.converter) {
            log::Error("audio: cannot convert music to the output's format: {}", SDL_GetError());
            // Returning true keeps the worker going for the other songs; false would end its
            // thread.
            feed.MarkEnded();
            feed.Release();
            return true;
        }
    }
    ByteRing& ring = feed.ring();
    while (!stopping_) {
        // Converted bytes go out before more is mixed. What the ring cannot take stays in the
        // converter for the next visit.
        const int available = SDL_AudioStreamAvailable(job.converter.get());
        if (available > 0) {
            const std::size_t bytes = std::min(
                {static_cast<std::size_t>(available), ring.FreeBytes(), converted_.size()});
            if (bytes == 0) {
                break;
            }
            const int got =
                SDL_AudioStreamGet(job.converter.get(), converted_.data(), static_cast<int>(bytes));
            ring.Write(std::span(converted_).first(static_cast<std::size_t>(std::max(got, 0))));
            continue;
        }
        // Reached only with the converter empty, so the end is marked after the last bytes are in
        // the ring.
        if (job.inputEnded) {
            feed.MarkEnded();
            break;
        }
        if (ring.FreeBytes() < blockBytes_) {
            break;
        }
        const std::size_t frames = std::min(kBlockFrames, job.framesLeft);
        std::span<float> block = std::span(mix_).first(frames * 2);
        job.stream->Mix(block);
        std::transform(block.begin(), block.end(), pcm_.begin(), *job.level);
        SDL_AudioStreamPut(job.converter.get(), pcm_.data(),
                           static_cast<int>(frames * 2 * sizeof(std::int16_t)));
        job.framesLeft -= frames;
        if (job.framesLeft == 0) {
            // The converter can hold back samples while it resamples; the flush releases them, or
            // the song would lose its tail.
            SDL_AudioStreamFlush(job.converter.get());
            job.inputEnded = true;
        }
    }
    // Starting only with a full ring keeps the first second from waiting on the worker.
    if (!feed.ready() && (ring.FreeBytes() < blockBytes_ || job.inputEnded)) {
        // A song shorter than the ring never fills it, so the end of its input counts as ready
        // too.
        feed.MarkReady();
    }
    return !stopping_;
}

}  // namespace fg
