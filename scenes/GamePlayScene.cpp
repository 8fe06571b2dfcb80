#include "scenes/GamePlayScene.h"

#include "Scripts/AudioController.h"
#include "Scripts/Champion/Champion.h"
#include "Scripts/GameManager.h"
#include "platform/core/World.h"
#include "scenes/ChampionTemplates.h"
#include "scenes/EnemyTemplates.h"
#include "scenes/GamePlayField.h"
#include "scenes/GamePlayInterface.h"
#include "scenes/GuardTemplates.h"
#include "scenes/OnlineServicesObject.h"

namespace fg {

namespace {

// The audio controller normally comes from the main menu and stays; a run started on its own
// makes one, which then stays the same way.
void EnsureAudioController(World& world) {
    if (AudioController::Find(world)) {
        return;
    }
    GameObject& o = world.CreateObject("AudioController");
    o.SetTag("AudioController");
    o.AddComponent<AudioSource>("theme", 1.0f, true);
    o.AddComponent<AudioController>();
}

}  // namespace

void BuildGamePlayScene(World& world) {
    EnsureAudioController(world);
    // Every run signs in and starts the services again: one that failed is tried anew.
    CreateOnlineServices(world);
    GameObject& runObject = world.CreateObject("GameManager");
    GameManager& run = runObject.AddComponent<GameManager>();
    GamePlayField field = BuildGamePlayField(world, run);
    BuildGamePlayInterface(world, run);
    Champion& hero = BuildChampion(world, run);
    run.hooks.levelUpChampion = [&hero](int levels) { hero.LevelUp(levels); };
    BuildEnemyTemplates(world, run);
    BuildGuardTemplates(world, run);

    auto* fortHit = field.fort->GetComponent<AudioSource>();
    GameObject& hitSoundObject = world.CreateObject("PlayerDamageAudio", &runObject);
    auto* playerDamage = &hitSoundObject.AddComponent<AudioSource>("hit");
    run.hooks.playFortHitSound = [&world, fortHit] {
        if (auto* audio = AudioController::Find(world)) {
            audio->PlaySFX(*fortHit, 1);
        }
    };
    run.hooks.playPlayerDamageSound = [&world, playerDamage] {
        if (auto* audio = AudioController::Find(world)) {
            audio->PlaySFX(*playerDamage, 1);
        }
    };
}

}  // namespace fg
