#pragma once

#include <cstdint>

#include "app/CommandLine.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/util/Random.h"

namespace fg {
class PerksManager;
class World;
}  // namespace fg

namespace fg::app {

// Plays the perk phases of unattended runs through the panel's own buttons: once the panel has
// been open for a moment it presses the first dealt card, or a random one drawn from its own
// seeded numbers (so the run's draws stay as they were), and a moment later Confirm.
class PerkBot : public Component {
  public:
    // Frames the panel stays open before the choice and again before the confirm, so a watcher
    // or a screenshot sees both; the panel deals its final hand in its second frame.
    static constexpr int kFramesBeforeChoice = 10;
    static constexpr int kFramesBeforeConfirm = 10;

    PerkBot(PerkPick pick, std::uint64_t seed) : pick_(pick), seed_(seed), random_(seed) {}

  protected:
    void OnFrame() override;

  private:
    void Choose(PerksManager& perks);

    PerkPick pick_;
    std::uint64_t seed_;
    // Drawn afresh for each run from the seed and the frame the run began after, so that the
    // replay of a run begun mid-session draws what the session drew.
    Random random_;
    ObjectRef run_;
    int framesOpen_ = 0;
};

// Adds the perk bot to the world; it stays across scene loads, so it also plays replays.
void AddPerkBot(World& world, PerkPick pick, std::uint64_t seed);

}  // namespace fg::app
