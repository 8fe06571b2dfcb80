#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "Scripts/GameSounds.h"
#include "app/FrameDriver.h"
#include "app/ReplayPlayer.h"
#include "app/RunRecorder.h"
#include "app/RunRecording.h"
#include "app/Scenes.h"
#include "platform/anim/SkeletonDataCache.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/trace/EventTrace.h"
#include "platform/ui/Button.h"

namespace fg::app {

// Everything a trace wrote to its temporary file.
inline std::string ReadAll(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        text.append(buffer, n);
    }
    return text;
}

// A live run as the app plays it, on a profile of its own, recording every world frame and
// writing its trace.
struct RecordedRun {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> traceFile{std::tmpfile(), &std::fclose};
    EventTrace trace{traceFile.get()};
    AudioDevice audio{MakeGameSoundBank(), AudioOutput::Silent};
    PreferenceStore prefs = PreferenceStore::OpenInMemory();
    SkeletonDataCache skeletons{std::string(FG_SOURCE_DIR) + "/assets"};
    std::unique_ptr<World> world;
    std::unique_ptr<RunRecorder> recorder;
    std::unique_ptr<FrameDriver> driver;

    // The options' scene (the gameplay scene when empty) on a screen of `screen` pixels.
    void Start(Options options, Vec2 screen = {1280, 720}) {
        if (options.scene.empty()) {
            options.scene = "GamePlayScene";
        }
        world = std::make_unique<World>(options.seed);
        world->services().skeletons = &skeletons;
        world->services().prefs = &prefs;
        world->services().audio = &audio;
        world->services().trace = &trace;
        RegisterScenes(*world);
        world->SetScreenSize(screen);
        ReplayHeader header = RecordingHeader(options, *world, prefs);
        ReplaySetup setup;
        setup.options = options;
        ASSERT_TRUE(StartReplayedRun(*world, setup));
        recorder = std::make_unique<RunRecorder>(*world, options, std::move(header));
        driver = std::make_unique<FrameDriver>(*world, recorder.get());
    }

    // The replay of the run on screen.
    const Replay& recording() const { return *recorder->current(); }

    void Frames(int count, float seconds = 1.0f / 60) {
        for (int i = 0; i < count; ++i) {
            driver->DisplayFrame(seconds, {});
        }
    }

    // A press and a release on the middle of the button, one displayed frame each.
    void Tap(const Button& button) {
        Rect r = button.ScreenRect();
        Input& input = world->input();
        input.pointerPosition = {r.x + r.w / 2, r.y + r.h / 2};
        input.pointerHeld = input.pointerPressed = true;
        Frames(1);
        input.pointerHeld = false;
        input.pointerReleased = true;
        Frames(1);
    }

    std::string Trace() { return ReadAll(traceFile.get()); }
};

// The trace the replay gives when played headless.
inline std::string ReplayTrace(const Replay& replay, ReplayResult* result = nullptr) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{std::tmpfile(), &std::fclose};
    EventTrace trace(file.get());
    HeadlessPlayback playback;
    playback.assets = FG_SOURCE_DIR "/assets";
    playback.trace = &trace;
    ReplayResult played = PlayReplayHeadless(replay, playback);
    if (result != nullptr) {
        *result = played;
    }
    return ReadAll(file.get());
}

}  // namespace fg::app
