#pragma once

#include "Scripts/Champion/Champion.h"
#include "Scripts/GameManager.h"
#include "Scripts/Perks/PerkCard.h"
#include "Scripts/Perks/PerksManager.h"
#include "Scripts/UI/Game/GameUIManager.h"
#include "Scripts/UI/Settings/AcquiredPerksManager.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "scenes/PerkPanel.h"

namespace fg {

// The perk panel as the in-run interface builds it: a canvas, the screen manager with a settings
// panel, a run with its hero whose phase calls reach the screen manager; the wave sequence never
// starts.
struct PerkPanelScene {
    World world;
    GameManager& run = world.CreateObject("GameManager").AddComponent<GameManager>();
    Champion& hero = world.CreateObject("Champion").AddComponent<Champion>();
    GameObject& canvas = world.CreateObject("Canvas");
    GameUIManager& ui = world.CreateObject("GameUIManager").AddComponent<GameUIManager>();
    GameObject& main = world.CreateObject("MainUI", &canvas);
    GameObject& settings = world.CreateObject("SettingsUI", &canvas);
    GameObject* panel = nullptr;
    PerksManager* perks = nullptr;

    explicit PerkPanelScene(std::uint64_t seed = 1) : world(seed) {
        canvas.AddComponent<Canvas>();
        run.SetEnabled(false);
        run._Champion = &hero;
        run.hooks.openPerks = [this] { ui.OpenPerks(); };
        run.hooks.openMain = [this] { ui.OpenMain(); };
        ui.MainUI = &main;
        ui.SettingsUI = &settings;
        settings.SetActive(false);
        panel = &BuildPerkPanel(world, canvas, ui, settings);
        ui.PerksUI = panel;
        perks = panel->GetComponent<PerksManager>();
        run.WaveNumber = 1;
    }

    // The perk phase of the current wave, as the run begins it.
    void OpenPerks() {
        run.paused = true;
        ui.OpenPerks();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Step(1.0f / 60);
        }
    }
};

}  // namespace fg
