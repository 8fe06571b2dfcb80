#pragma once

namespace fg {

class GameManager;
class GameObject;
class GameUIManager;
class World;

// Builds the perk-selection panel with a fresh perk catalogue, and the acquired-perks list.
//
// - world: the gameplay scene being built.
// - canvas: the in-run interface's canvas object (reference 1920 x 1080); the panel becomes its
//   child, hidden, above what was built there before.
// - run: the run controller; the panel reads its wave, rarity bonus and rerolls, and confirming
//   a card hands the perk's rarity to it and starts its next wave.
// - ui: the screen manager; its resetAcquiredPerks is wired to the acquired-perks list. The
//   caller sets ui.PerksUI to the returned root.
// - settingsPanel: the settings (pause) panel; the list of taken perks goes at the left of its
//   centre card and the clicked perk's description at the right.
//
// Returns the panel's root object, which carries the PerksManager.
GameObject& BuildPerkPanel(World& world, GameObject& canvas, GameUIManager& ui,
                           GameObject& settingsPanel);

}  // namespace fg
