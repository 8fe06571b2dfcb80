#include "app/Scenes.h"

#include "platform/core/World.h"
#include "scenes/GamePlayScene.h"
#include "scenes/LegacyHighscoresScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/ShowcaseScene.h"

namespace fg::app {

void RegisterScenes(World& world) {
    // The run's quit button goes back one scene, so the menu stands right before the run.
    world.RegisterScene("MainMenu", BuildMainMenuScene);
    world.RegisterScene(std::string(kRunScene), BuildGamePlayScene);
    world.RegisterScene("EngineShowcase", BuildShowcaseScene);
    world.RegisterScene("LegacyHighscores", BuildLegacyHighscoresScene);
}

std::string SceneNames(const World& world) {
    std::string names;
    for (int i = 0; i < world.sceneCount(); ++i) {
        names += (i ? ", " : "") + world.sceneName(i);
    }
    return names;
}

}  // namespace fg::app
