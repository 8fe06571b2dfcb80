#include "app/Bot.h"

#include "Scripts/Champion/Champion.h"
#include "Scripts/Champion/Snowball.h"
#include "Scripts/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiEventSystem.h"

namespace fg::app {

namespace {

// The living enemy with the largest x, the first of them on a tie.
GameObject* NearestToFort(const GameManager& run) {
    GameObject* nearest = nullptr;
    for (const ObjectRef& ref : run.currentEnemies) {
        GameObject* enemy = ref.get();
        if (enemy && (!nearest || enemy->position().x > nearest->position().x)) {
            nearest = enemy;
        }
    }
    return nearest;
}

}  // namespace

void AddBot(World& world) {
    GameObject& bot = world.CreateObject("Bot");
    world.KeepAcrossScenes(bot);
    bot.AddComponent<Bot>();
}

void Bot::OnFrame() {
    GameManager* run = GameManager::control;
    Camera* camera = world().mainCamera();
    GameObject* enemy = run && !run->paused && camera ? NearestToFort(*run) : nullptr;
    if (!enemy) {
        Release();
        return;
    }
    Track(*enemy);
    Vec2 screen = camera->WorldToScreen(LeadPoint(*run, enemy->position().xy()));
    if (!CanPress(*camera, screen)) {
        Release();
        return;
    }
    Input& input = world().input();
    input.pointerHeld = true;
    input.pointerPosition = screen;
    holding_ = true;
}

void Bot::Release() {
    if (holding_) {
        world().input().pointerHeld = false;
        holding_ = false;
    }
}

void Bot::Track(GameObject& enemy) {
    if (!target_.Is(&enemy) || !target_) {
        target_ = ObjectRef(&enemy);
        samples_.clear();
    }
    double now = time().time;
    samples_.push_back({now, enemy.position().xy()});
    while (samples_.size() > 2 && samples_.front().time < now - kVelocityWindow) {
        samples_.pop_front();
    }
}

Vec2 Bot::Velocity() const {
    const Sample& first = samples_.front();
    const Sample& last = samples_.back();
    auto seconds = static_cast<float>(last.time - first.time);
    return seconds > 0 ? (last.position - first.position) / seconds : Vec2{};
}

// Where the enemy's body will be when a snowball thrown now comes down on it. The flight time
// depends on how far the throw goes, so it is taken again at the first estimate.
Vec2 Bot::LeadPoint(const GameManager& run, Vec2 enemy) const {
    Vec2 aim = enemy + Vec2{0, kAimHeight};
    const Champion* hero = run._Champion;
    if (!hero) {
        return aim;
    }
    const GameObject& hand = hero->snowballSpawner ? *hero->snowballSpawner : hero->gameObject();
    float handX = hand.position().x;
    Vec2 velocity = Velocity();
    Vec2 lead = aim;
    for (int pass = 0; pass < 2; ++pass) {
        float flightSeconds = 1 / Snowball::ArcRate(handX - lead.x);
        lead = aim + velocity * flightSeconds;
    }
    return lead;
}

// A real finger can only press on the screen, and a press on a widget would work the widget.
bool Bot::CanPress(const Camera& camera, Vec2 screen) const {
    Vec2 size = camera.viewportSize;
    if (screen.x < 0 || screen.y < 0 || screen.x >= size.x || screen.y >= size.y) {
        return false;
    }
    auto* events = world().FindComponent<UiEventSystem>();
    return !events || !events->HitTest(screen);
}

}  // namespace fg::app
