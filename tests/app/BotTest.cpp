#include <gtest/gtest.h>

#include <vector>

#include "Scripts/Champion/Champion.h"
#include "Scripts/GameManager.h"
#include "app/Bot.h"
#include "platform/core/World.h"
#include "platform/render/CameraComponent.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEventSystem.h"

namespace fg::app {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr Vec3 kHand{9.28f, 7.48f, 0};

// Walks like an enemy: a fixed distance per fixed step, so some frames show no movement at all.
class Walker : public Component {
  public:
    float speed = 0;  // units per second

  protected:
    void OnFixedStep() override { gameObject().Translate({speed * time().fixedDeltaTime, 0, 0}); }
};

// The game camera, a run controller that spawns nothing, the hero with its hand, and the bot.
class BotScene {
  public:
    BotScene() {
        run.SetEnabled(false);
        GameObject& camera = world.CreateObject("Main Camera");
        camera.SetPosition({1.2f, 5, -10});
        world.SetMainCamera(
            &camera.AddComponent<CameraComponent>(Vec2{1920, 1080}, 5.625f).camera());
        GameObject& hero = world.CreateObject("Champion");
        hero.SetPosition({9.6f, 7.2f, 0});
        GameObject& hand = world.CreateObject("SnowballSpawner", &hero);
        hand.SetPosition(kHand);
        auto& champion = hero.AddComponent<Champion>();
        champion.snowballSpawner = &hand;
        champion.SetEnabled(false);  // only the bot's pointer is under test
        run._Champion = &champion;
        AddBot(world);
    }

    GameObject& AddEnemy(Vec3 at) {
        GameObject& enemy = world.CreateObject("Enemy");
        enemy.SetPosition(at);
        run.currentEnemies.emplace_back(enemy);
        return enemy;
    }

    // Where the held pointer points in the world.
    Vec2 Aim() const { return world.mainCamera()->ScreenToWorld(world.input().pointerPosition); }

    World world;
    GameManager& run = world.CreateObject("GameManager").AddComponent<GameManager>();
};

TEST(Bot, AimsAtTheEnemyNearestTheFort) {
    BotScene scene;
    scene.AddEnemy({-5, 4, 0});
    scene.AddEnemy({3, 3.2f, 0});
    scene.AddEnemy({1, 4.5f, 0});
    scene.world.Step(kFrame);
    ASSERT_TRUE(scene.world.input().pointerHeld);
    // Standing still: no lead, just up from the feet to the body.
    EXPECT_NEAR(scene.Aim().x, 3, 1e-3f);
    EXPECT_NEAR(scene.Aim().y, 3.2f + Bot::kAimHeight, 1e-3f);
}

// The lead is the enemy's speed times the flight time of a throw to where it will be.
TEST(Bot, LeadsAWalkingEnemyByTheSnowballsFlightTime) {
    struct Case {
        float x;
        float speed;  // units per second
        float flightSeconds;
    };
    const Case cases[] = {
        {-4, 1.5f, 14.0f / 33},  // over 10 units away: the slowest flight
        {6, 1.0f, 7.0f / 24},    // under 5 units: the quickest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        BotScene scene;
        GameObject& enemy = scene.AddEnemy({c.x, 4, 0});
        enemy.AddComponent<Walker>().speed = c.speed;
        for (int frame = 0; frame < 30; ++frame) {
            scene.world.Step(kFrame);
        }
        EXPECT_NEAR(scene.Aim().x, enemy.position().x + c.speed * c.flightSeconds, 2e-3f);
        EXPECT_NEAR(scene.Aim().y, 4 + Bot::kAimHeight, 1e-3f);
    }
}

TEST(Bot, LetsGoWhilePausedOffScreenOrOverTheInterface) {
    BotScene scene;
    GameObject& enemy = scene.AddEnemy({0, 4, 0});
    scene.world.Step(kFrame);
    ASSERT_TRUE(scene.world.input().pointerHeld);

    scene.run.paused = true;
    scene.world.Step(kFrame);
    EXPECT_FALSE(scene.world.input().pointerHeld);
    scene.run.paused = false;

    enemy.SetPosition({-11, 4, 0});  // still walking in from the edge
    scene.world.Step(kFrame);
    EXPECT_FALSE(scene.world.input().pointerHeld);

    enemy.SetPosition({0, 4, 0});
    GameObject& canvas = scene.world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    scene.world.CreateObject("EventSystem").AddComponent<UiEventSystem>();
    GameObject& button = scene.world.CreateObject("Button", &canvas);
    Vec2 onScreen = scene.world.mainCamera()->WorldToScreen({0, 4 + Bot::kAimHeight});
    UiRectOf(button).Place({0, 0}, onScreen - Vec2{50, 50}, {100, 100});
    button.AddComponent<Button>();
    scene.world.Step(kFrame);
    EXPECT_FALSE(scene.world.input().pointerHeld);

    scene.world.DestroyImmediate(button);
    scene.world.Step(kFrame);
    EXPECT_TRUE(scene.world.input().pointerHeld);
    scene.world.DestroyImmediate(enemy);
    scene.world.Step(kFrame);
    EXPECT_FALSE(scene.world.input().pointerHeld);
}

}  // namespace
}  // namespace fg::app
