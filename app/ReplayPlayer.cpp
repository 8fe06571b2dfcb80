/*
 * Plays a recorded run again in a world built for it. PlayReplayFileHeadless reads the file and
 * passes it to PlayReplayHeadless, which turns the header into options, fills an in-memory
 * profile, starts the run through StartReplayedRun and steps one world frame for each recorded
 * one. The run's numbers are taken from GameManager::control after the last step. The setup must
 * happen in this order, since the scenes are built on the profile, seed and screen size already in
 * place.
 */
#include "app/ReplayPlayer.h"

#include "Scripts/GameManager.h"
#include "Scripts/GameSounds.h"
#include "Scripts/ProfileKeys.h"
#include "Version.h"
#include "app/Bot.h"
#include "app/FrameDriver.h"
#include "app/PerkBot.h"
#include "app/RunRecording.h"
#include "app/RunReport.h"
#include "app/RunSetup.h"
#include "app/Scenes.h"
#include "platform/anim/SkeletonDataCache.h"
#include "platform/audio/SilentSoundOutput.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/util/Log.h"

namespace fg::app {

namespace {

bool LoadReplayScene(World& world, const std::string& scene) {
    if (!world.LoadScene(scene)) {
        log::Error("the replay starts in the scene '{}', which this game does not have", scene);
        return false;
    }
    return true;
}

}  // namespace

// A false return may leave the world partly set up, with a scene loaded or bots added, so the
// caller should give up on that world.
bool StartReplayedRun(World& world, const ReplaySetup& setup) {
    const Options& options = setup.options;
    // A run that began mid-session: the session's first scene makes what it kept across
    // scenes, then the run's scene is built from the state the world had.
    if (!LoadReplayScene(world, setup.start ? setup.sessionScene : options.scene)) {
        return false;
    }
    if (options.bot) {
        AddBot(world);
    }
    if (options.perks != PerkPick::None) {
        AddPerkBot(world, options.perks, options.seed);
    }
    // Restored after the session's scene and the bots are in place, so that whatever they did to
    // the clocks, random numbers and id counters is overwritten before the run's scene is built.
    // Nothing is summoned on this path, as LaterRunHeader drops the summons.
    if (setup.start) {
        world.RestoreState(*setup.start);
        return LoadReplayScene(world, options.scene);
    }
    return SummonDefenders(world, options);
}

ReplayResult PlayReplayHeadless(const Replay& replay, const HeadlessPlayback& playback) {
    ReplayResult result;
    ReplaySetup setup = SetupFromReplay(replay.header, playback.base);
    if (!setup.error.empty()) {
        result.error = setup.error;
        return result;
    }
    // The sound output, profile and skeleton cache are declared before the world, so they are
    // destroyed after it and the pointers in its services stay good for its whole life.
    SilentSoundOutput audio(MakeGameSoundBank());
    PreferenceStore prefs = PreferenceStore::OpenInMemory();
    ApplyReplayProfile(prefs, replay.header.profile);
    SkeletonDataCache skeletons(playback.assets);
    World world(setup.options.seed);
    world.services().skeletons = &skeletons;
    world.services().prefs = &prefs;
    world.services().audio = &audio;
    world.services().trace = playback.trace;
    RegisterScenes(world);
    world.SetScreenSize(setup.screenSize);
    if (!StartReplayedRun(world, setup)) {
        result.error = "the replay's run cannot be started";
        return result;
    }
    for (std::size_t i = 0; i < replay.frames.size(); ++i) {
        StepWorldFrame(world, replay.frames[i]);
        if (playback.endAtGameOver && GameManager::control && GameManager::control->isGameOver()) {
            // With 1000 frames and the fall in the frame at index 899, 1000 - 899 - 1 = 100 frames
            // are left unplayed.
            result.framesAfterGameOver = replay.frames.size() - i - 1;
            break;
        }
    }
    // A live headless run steps once more after the fall, so that the game-over panel's
    // components start; the replay does the same, and its report and screenshot match.
    if (!replay.frames.empty() && GameManager::control && GameManager::control->isGameOver()) {
        // This step repeats the last recorded frame time with the input and screen size the world
        // already has. It is not counted in the result's frames.
        StepWorldFrame(world,
                       {replay.frames.back().frameSeconds, world.input(), {}, world.screenSize()});
    }
    result.played = true;
    result.frames = static_cast<long>(replay.frames.size());
    result.hero = Get(prefs, ProfileKeys::Character);
    // Without a manager the result keeps its defaults: no game over, zeros and an empty report.
    if (const GameManager* run = GameManager::control) {
        result.gameOver = run->isGameOver();
        result.score = run->Score;
        result.wave = run->WaveNumber;
        result.report = RunReport(*run, result.frames);
    }
    if (playback.atEnd) {
        playback.atEnd(world);
    }
    // Cleared before the return, so that the world's teardown finds no trace to write to.
    world.services().trace = nullptr;
    return result;
}

ReplayResult PlayReplayFileHeadless(const std::filesystem::path& path,
                                    const HeadlessPlayback& playback) {
    ReplayReadResult read = ReadReplayFile(path, kVersion);
    if (!read.ok()) {
        ReplayResult result;
        result.error = read.message;
        return result;
    }
    return PlayReplayHeadless(read.replay, playback);
}

}  // namespace fg::app
