#pragma once

#include <deque>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace fg {
class Camera;
class GameManager;
class World;
}  // namespace fg

namespace fg::app {

// Plays the hero in unattended runs: every frame it holds the pointer on the enemy nearest the
// fort, ahead of it by as far as it walks while a snowball is in the air. It lets go while the
// run is paused, when no enemy is in view and where the interface would take the press. It draws
// no random numbers, so a seed still gives the same run.
class Bot : public Component {
  public:
    // Above an enemy's feet, where its body is.
    static constexpr float kAimHeight = 0.5f;
    // Enemies move in fixed steps, which a frame sees none, one or two of; so the target's
    // movement is sampled every fixed step, over this many of them.
    static constexpr int kVelocitySteps = 10;

  protected:
    void OnFixedStep() override;
    void OnFrame() override;

  private:
    void Release();
    void Track(GameObject& enemy);
    Vec2 Velocity() const;
    Vec2 LeadPoint(const GameManager& run, Vec2 enemy) const;
    bool CanPress(const Camera& camera, Vec2 screen) const;

    ObjectRef target_;
    std::deque<Vec2> samples_;  // one per fixed step, oldest first
    bool holding_ = false;
};

// Adds the bot to the world; it stays across scene loads, so it also plays replays.
void AddBot(World& world);

}  // namespace fg::app
