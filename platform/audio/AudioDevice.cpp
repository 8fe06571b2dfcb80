#include "platform/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "platform/audio/WavFile.h"
#include "platform/util/Log.h"

namespace fg {

namespace {

constexpr int kChannelCount = 32;
// Channels 0 and 1 carry music, so a song can fade out on one while the next fades in.
constexpr int kMusicChannels = 2;
constexpr int kCrossfadeMs = 600;
constexpr int kStopFadeMs = 15;
constexpr int kBufferFrames = 1024;
// The master's limit, 1 dB under full scale: room for the converter's rounding and for the
// peaks a DAC builds between samples.
constexpr float kMasterCeiling = 0.89f;
// Long enough that the gain does not follow single waves (which distorts), short enough that a
// hit's loud onset does not duck the music audibly after it.
constexpr float kLimiterReleaseSeconds = 0.15f;

#ifndef __EMSCRIPTEN__  // the browser has neither ALSA nor dynamic loading
// ALSA's library prints its own errors to stderr while SDL probes for a device: on a machine
// without one, a screen of them before our one line. For the probe its error handler is a
// no-op; afterwards the library's own is back, so a device that opened reports its faults as
// before. SDL loads the library itself when it needs it; opening it here first gives both the
// same copy, and where it is missing there is nothing to quieten.
class QuietAlsaErrors {
  public:
    QuietAlsaErrors() {
        library_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (library_ != nullptr) {
            setHandler_ =
                reinterpret_cast<SetHandler>(dlsym(library_, "snd_lib_error_set_handler"));
        }
        if (setHandler_ != nullptr) {
            setHandler_(&Ignore);
        }
    }
    ~QuietAlsaErrors() {
        if (setHandler_ != nullptr) {
            setHandler_(nullptr);  // the library's default handler
        }
        if (library_ != nullptr) {
            dlclose(library_);
        }
    }
    QuietAlsaErrors(const QuietAlsaErrors&) = delete;
    QuietAlsaErrors& operator=(const QuietAlsaErrors&) = delete;

  private:
    using Handler = void (*)(const char* file, int line, const char* function, int error,
                             const char* format, ...);
    using SetHandler = int (*)(Handler);

    static void Ignore(const char*, int, const char*, int, const char*, ...) {}

    void* library_ = nullptr;
    SetHandler setHandler_ = nullptr;
};

#endif

}  // namespace

void AudioDevice::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}

AudioDevice::AudioDevice(SoundBank bank, AudioOutput output)
    : bank_(std::move(bank)), background_(output == AudioOutput::Background) {
    if (output != AudioOutput::Speakers) {
        return;
    }
    if (std::optional<OpenedOutput> opened = OpenOutput()) {
        Adopt(*opened);
    }
}

std::optional<AudioDevice::OpenedOutput> AudioDevice::OpenOutput() {
#ifndef __EMSCRIPTEN__
    const QuietAlsaErrors quiet;
#endif
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::Warn("audio: no sound output ({}); playing silently", SDL_GetError());
        return std::nullopt;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver != nullptr && std::string_view(driver) == "dummy") {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::nullopt;
    }
    // Mixing in float keeps the sum of loud overlaps intact for the limiter; SDL converts the
    // limited stream to whatever the device takes.
    if (Mix_OpenAudio(kSampleRate, AUDIO_F32SYS, 2, kBufferFrames) != 0) {
        log::Warn("audio: no sound output ({}); playing silently", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::nullopt;
    }
    OpenedOutput opened{{kSampleRate, AUDIO_F32SYS, 2}, false};
    DeviceFormat& got = opened.format;
    opened.limited =
        Mix_QuerySpec(&got.rate, &got.format, &got.channels) != 0 && got.format == AUDIO_F32SYS;
    return opened;
}

void AudioDevice::Adopt(const OpenedOutput& output) {
    const DeviceFormat& format = output.format;
    if (output.limited) {
        limiter_.emplace(kMasterCeiling, kLimiterReleaseSeconds, format.rate, format.channels);
        Mix_SetPostMix(&AudioDevice::LimitMix, this);
    }
    Mix_AllocateChannels(kChannelCount);
    Mix_ReserveChannels(kMusicChannels);
    channels_.resize(kChannelCount);
    feeds_.resize(kChannelCount);
    silence_.assign(static_cast<std::size_t>(kBufferFrames * format.channels), 0.0f);
    carrier_.reset(Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(silence_.data()),
                                     static_cast<Uint32>(silence_.size() * sizeof(float))));
    synth_ = std::make_unique<MusicSynth>(format);
    open_ = true;
}

void AudioDevice::OpenInBackground() {
    if (background_ && !opening_.valid()) {
        opening_ = std::async(std::launch::async, [] {
            std::optional<OpenedOutput> opened = OpenOutput();
            SDL_TLSCleanup();  // SDL frees what it keeps per thread only for its own threads
            return opened;
        });
    }
}

bool AudioDevice::AdoptOpenedOutput() {
    if (!opening_.valid() ||
        opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return false;
    }
    const std::optional<OpenedOutput> opened = opening_.get();
    background_ = false;
    const std::vector<WaitingSong> waiting = std::exchange(waiting_, {});
    if (!opened) {
        return false;
    }
    Adopt(*opened);
    for (const WaitingSong& song : waiting) {
        const int channel = FreeEffectChannel();
        if (channel >= 0) {
            Start(channel, nullptr, {.voice = song.voice, .volume = song.volume, .music = true},
                  song.loop, 0, bank_.FindSong(song.clip));
        }
    }
    if (!music_.empty()) {
        PlayMusic(std::exchange(music_, {}));
    }
    return true;
}

AudioDevice::~AudioDevice() {
    if (opening_.valid()) {
        opening_.wait();
        AdoptOpenedOutput();
    }
    if (!open_) {
        return;
    }
    // Halting ends every channel's effects, so no feed is read any more when the worker stops.
    Mix_HaltChannel(-1);
    synth_.reset();
    feeds_.clear();
    Mix_SetPostMix(nullptr, nullptr);
    chunks_.clear();
    carrier_.reset();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::ReportIfUnknown(std::string_view clip) {
    if (bank_.Contains(clip)) {
        return false;
    }
    if (reportedUnknown_.emplace(clip).second) {
        log::Warn("audio: no clip named '{}'", clip);
    }
    return true;
}

std::optional<double> AudioDevice::ClipDuration(std::string_view clip) {
    if (ReportIfUnknown(clip)) {
        return std::nullopt;
    }
    return bank_.Duration(clip);
}

Mix_Chunk* AudioDevice::Chunk(std::string_view clip) {
    if (auto cached = chunks_.find(clip); cached != chunks_.end()) {
        return cached->second.get();
    }
    // Loading through WAV lets SDL_mixer convert to whatever format the device opened with.
    const std::string wav = EncodeWav(*bank_.Render(clip));
    ChunkPtr chunk(Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1));
    if (!chunk) {
        log::Error("audio: cannot load '{}': {}", clip, Mix_GetError());
    }
    return chunks_.emplace(std::string(clip), std::move(chunk)).first->second.get();
}

int AudioDevice::FreeEffectChannel() const {
    for (int channel = kMusicChannels; channel < kChannelCount; ++channel) {
        if (!Mix_Playing(channel) || SongFinished(channel)) {
            return channel;
        }
    }
    return -1;
}

int AudioDevice::ChannelOf(VoiceId voice) const {
    if (voice == kNoVoice) {
        return -1;
    }
    const auto found = std::find_if(channels_.begin(), channels_.end(),
                                    [voice](const Channel& c) { return c.voice == voice; });
    return found == channels_.end() ? -1 : static_cast<int>(found - channels_.begin());
}

bool AudioDevice::SongFinished(int channel) const {
    return feeds_[channel] && feeds_[channel]->Finished();
}

void AudioDevice::EndSong(int channel) {
    if (!feeds_[channel]) {
        return;
    }
    Mix_HaltChannel(channel);
    Mix_UnregisterAllEffects(channel);
    feeds_[channel]->Release();
    feeds_[channel].reset();
}

VoiceId AudioDevice::Start(int channel, Mix_Chunk* chunk, Channel settings, bool loop, int fadeInMs,
                           const Song* song) {
    EndSong(channel);
    std::shared_ptr<SongFeed> feed;
    if (song != nullptr) {
        if (!carrier_) {
            return kNoVoice;
        }
        // The carrier loops for as long as the song goes on; a song played once ends by its feed.
        chunk = carrier_.get();
        feed = std::make_shared<SongFeed>(*song, loop, synth_->RingBytes());
        loop = true;
        if (Mix_RegisterEffect(channel, &SongFeed::Effect, &SongFeed::EffectDone, feed.get()) ==
            0) {
            log::Error("audio: cannot play a song: {}", Mix_GetError());
            return kNoVoice;
        }
    }
    const bool newVoice = settings.voice == kNoVoice;
    if (newVoice) {
        settings.voice = nextVoice_;
    }
    settings.volume = std::clamp(settings.volume, 0.0f, 1.0f);
    channels_[channel] = settings;
    // The level is set before the chunk starts, so not even one buffer plays at the old level.
    ApplyVolume(channel);
    const int loops = loop ? -1 : 0;
    const int started = fadeInMs > 0 ? Mix_FadeInChannel(channel, chunk, loops, fadeInMs)
                                     : Mix_PlayChannel(channel, chunk, loops);
    if (started < 0) {
        channels_[channel].voice = kNoVoice;
        Mix_UnregisterAllEffects(channel);
        return kNoVoice;
    }
    if (feed) {
        feeds_[channel] = feed;
        synth_->Add(std::move(feed));
    }
    if (newVoice) {
        ++nextVoice_;
    }
    return settings.voice;
}

VoiceId AudioDevice::Play(std::string_view clip, float volume, bool loop) {
    if (!open_ && background_ && !ReportIfUnknown(clip) && bank_.IsSong(clip)) {
        waiting_.push_back({nextVoice_, std::string(clip), std::clamp(volume, 0.0f, 1.0f), loop});
        return nextVoice_++;
    }
    if (!open_ || ReportIfUnknown(clip)) {
        return kNoVoice;
    }
    const Song* song = bank_.FindSong(clip);
    Mix_Chunk* chunk = song != nullptr ? nullptr : Chunk(clip);
    const int channel = FreeEffectChannel();
    if ((song == nullptr && chunk == nullptr) || channel < 0) {
        return kNoVoice;
    }
    return Start(channel, chunk, {.volume = volume, .music = song != nullptr}, loop, 0, song);
}

std::vector<AudioDevice::WaitingSong>::iterator AudioDevice::Waiting(VoiceId voice) {
    return std::find_if(waiting_.begin(), waiting_.end(),
                        [voice](const WaitingSong& song) { return song.voice == voice; });
}

void AudioDevice::Stop(VoiceId voice) {
    if (auto song = Waiting(voice); song != waiting_.end()) {
        waiting_.erase(song);
        return;
    }
    const int channel = ChannelOf(voice);
    if (channel < 0) {
        return;
    }
    channels_[channel].voice = kNoVoice;
    Mix_FadeOutChannel(channel, kStopFadeMs);
}

bool AudioDevice::IsPlaying(VoiceId voice) const {
    if (std::any_of(waiting_.begin(), waiting_.end(),
                    [voice](const WaitingSong& song) { return song.voice == voice; })) {
        return true;
    }
    const int channel = ChannelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0 && !SongFinished(channel);
}

void AudioDevice::SetVolume(VoiceId voice, float volume) {
    if (auto song = Waiting(voice); song != waiting_.end()) {
        song->volume = std::clamp(volume, 0.0f, 1.0f);
        return;
    }
    const int channel = ChannelOf(voice);
    if (channel < 0) {
        return;
    }
    channels_[channel].volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume(channel);
}

void AudioDevice::PlayMusic(std::string_view song) {
    if (song == music_) {
        return;
    }
    if (ReportIfUnknown(song)) {
        return;
    }
    StopMusic();
    music_ = song;
    if (!open_) {
        return;
    }
    if (const Song* tune = bank_.FindSong(song)) {
        musicChannel_ = (musicChannel_ + 1) % kMusicChannels;
        Start(musicChannel_, nullptr, {.music = true}, true, kCrossfadeMs, tune);
    } else if (Mix_Chunk* chunk = Chunk(song)) {
        musicChannel_ = (musicChannel_ + 1) % kMusicChannels;
        Start(musicChannel_, chunk, {.music = true}, true, kCrossfadeMs);
    }
}

void AudioDevice::StopMusic() {
    music_.clear();
    if (!open_ || channels_[musicChannel_].voice == kNoVoice) {
        return;
    }
    channels_[musicChannel_].voice = kNoVoice;
    Mix_FadeOutChannel(musicChannel_, kCrossfadeMs);
}

void AudioDevice::SetSoundVolume(float volume) {
    soundVolume_ = std::clamp(volume, 0.0f, 1.0f);
    for (int channel = 0; channel < static_cast<int>(channels_.size()); ++channel) {
        ApplyVolume(channel);
    }
}

void AudioDevice::SetMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    for (int channel = 0; channel < static_cast<int>(channels_.size()); ++channel) {
        ApplyVolume(channel);
    }
}

void AudioDevice::ApplyVolume(int channel) {
    const Channel& c = channels_[channel];
    const float level = c.volume * (c.music ? musicVolume_ : soundVolume_);
    Mix_Volume(channel, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
}

void AudioDevice::LimitMix(void* device, std::uint8_t* stream, int bytes) {
    auto* samples = reinterpret_cast<float*>(stream);
    static_cast<AudioDevice*>(device)->limiter_->Process(
        std::span<float>(samples, static_cast<std::size_t>(bytes) / sizeof(float)));
}

void AudioDevice::Preload() {
    if (!open_) {
        return;
    }
    for (const std::string& name : bank_.Names()) {
        if (!bank_.IsSong(name)) {
            Chunk(name);
        }
    }
}

}  // namespace fg
