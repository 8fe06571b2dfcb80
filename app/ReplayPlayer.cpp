#include "app/ReplayPlayer.h"

#include "Scripts/GameManager.h"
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
#include "platform/audio/AudioDevice.h"
#include "platform/audio/GameSounds.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/util/Log.h"

namespace fg::app {

bool StartReplayedRun(World& world, const Options& options) {
    if (!world.LoadScene(options.scene)) {
        log::Error("the replay starts in the scene '{}', which this game does not have",
                   options.scene);
        return false;
    }
    if (options.bot) {
        AddBot(world);
    }
    if (options.perks != PerkPick::None) {
        AddPerkBot(world, options.perks, options.seed);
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
    AudioDevice audio(MakeGameSoundBank(), AudioOutput::Silent);
    PreferenceStore prefs = PreferenceStore::OpenInMemory();
    ApplyReplayProfile(prefs, replay.header.profile);
    SkeletonDataCache skeletons(std::string(FG_SOURCE_DIR) + "/assets");
    World world(setup.options.seed);
    world.services().skeletons = &skeletons;
    world.services().prefs = &prefs;
    world.services().audio = &audio;
    world.services().trace = playback.trace;
    RegisterScenes(world);
    world.SetScreenSize(setup.screenSize);
    if (!StartReplayedRun(world, setup.options)) {
        result.error = "the replay's run cannot be started";
        return result;
    }
    for (std::size_t i = 0; i < replay.frames.size(); ++i) {
        StepWorldFrame(world, replay.frames[i]);
        if (playback.endAtGameOver && GameManager::control && GameManager::control->isGameOver()) {
            result.framesAfterGameOver = replay.frames.size() - i - 1;
            break;
        }
    }
    result.played = true;
    result.frames = world.time().frameCount;
    result.hero = Get(prefs, ProfileKeys::Character);
    if (const GameManager* run = GameManager::control) {
        result.gameOver = run->isGameOver();
        result.score = run->Score;
        result.wave = run->WaveNumber;
        result.report = RunReport(*run, result.frames);
    }
    if (playback.atEnd) {
        playback.atEnd(world);
    }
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
