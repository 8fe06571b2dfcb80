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
    // Movement is measured over this much game clock: enemies move in fixed steps, so a single
    // frame may show no movement at all.
    static constexpr float kVelocityWindow = 0.25f;

  protected:
    void OnFrame() override;

  private:
    struct Sample {
        double time;
        Vec2 position;
    };

    void Release();
    void Track(GameObject& enemy);
    Vec2 Velocity() const;
    Vec2 LeadPoint(const GameManager& run, Vec2 enemy) const;
    bool CanPress(const Camera& camera, Vec2 screen) const;

    ObjectRef target_;
    std::deque<Sample> samples_;
    bool holding_ = false;
};

// Adds the bot to the world; it stays across scene loads, so it also plays replays.
void AddBot(World& world);

}  // namespace fg::app
