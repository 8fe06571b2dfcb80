#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Scripts/GameManager.h"
#include "Scripts/Types.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/anim/SkeletonData.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PlaceholderEnemyKinds.h"
#include "tests/support/RunUntil.h"
#include "tests/support/TraceRecorder.h"

namespace fg::guardtest {

// A stand-in for an enemy: it records every message a defender or a shot sends it, reports
// shots that touch it with "DoDamage" like a real enemy, and can be killed through the run
// controller.
class TestEnemy : public Component {
  public:
    TestEnemy() {
        HandleMessage("TakeDamage", &TestEnemy::OnTakeDamage);
        HandleMessage("AddBleed", &TestEnemy::OnAddBleed);
        HandleMessage("Slow", &TestEnemy::OnSlow);
        HandleMessage("PushBack", &TestEnemy::OnPushBack);
    }

    std::vector<TakeDamageArgs> hits;
    std::vector<int> bleeds;
    std::vector<float> slows;
    // Every message in arrival order, with the enemy's x when it arrived.
    std::vector<std::string> log;
    std::vector<float> xAtMessage;

  protected:
    void OnTriggerEnter(Collider& other) override {
        if (other.gameObject().CompareTag("projectile")) {
            other.gameObject().SendMessage("DoDamage", &gameObject());
        }
    }

  private:
    void Note(const std::string& what) {
        log.push_back(what);
        xAtMessage.push_back(gameObject().position().x);
    }
    void OnTakeDamage(TakeDamageArgs args) {
        hits.push_back(args);
        Note("TakeDamage");
    }
    void OnAddBleed(int bleed) {
        bleeds.push_back(bleed);
        Note("AddBleed");
    }
    void OnSlow(float slow) {
        slows.push_back(slow);
        Note("Slow");
    }
    void OnPushBack() {
        gameObject().Translate({-1, 0, 0});
        Note("PushBack");
    }
};

// Every animation the defenders play, each half a second long.
inline std::shared_ptr<const SkeletonData> GuardAnimations(float seconds = 0.5f) {
    SkeletonData::AnimationMap animations;
    for (const char* name : {"idle", "spawn", "upgrade", "attack", "attacker_attack", "mage_attack",
                             "repair", "walk"}) {
        animations.emplace(name, Animation(name, seconds, {}, {}));
    }
    return std::make_shared<SkeletonData>("test guard", std::vector<BoneData>{},
                                          std::vector<SlotData>{}, SkeletonData::SkinMap{},
                                          std::move(animations));
}

// A world with a run controller whose wave sequence is held, so that time can pass without
// waves; one frame is exactly one fixed step of 0.02 s.
class GuardWorld : public ::testing::Test {
  protected:
    static constexpr float kStep = 0.02f;

    // Defenders built without a shot or strike template say so; tests read what was said here.
    test::LogCapture messages;
    World world{7};
    GameManager* gm = nullptr;
    test::TraceRecorder trace{world};

    void SetUp() override {
        gm = &world.CreateObject("GameManager").AddComponent<GameManager>();
        gm->waves.enemyTypes = test::PlaceholderEnemyKinds();
        world.Step(kStep);
        gm->StopAllCoroutines();
    }

    // The fields of each traced line of one event.
    std::vector<nlohmann::json> Traced(std::string_view event) { return trace.EventFields(event); }

    // Steps until `done` holds, at most `seconds`; false when it never did.
    bool StepUntil(const std::function<bool()>& done, float seconds) {
        return test::RunUntil(world, kStep, done, seconds);
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            world.Step(kStep);
        }
    }
    void RunFor(float seconds) { Steps(static_cast<int>(seconds / kStep + 0.5f)); }
    float Now() const { return world.time().Now(); }

    // A guard object with a skeleton that has every animation, and the kind component `G`.
    template <class G>
    Template GuardTemplate(std::string name, std::function<void(G&)> configure = {},
                           int sortingOrder = 0) {
        return {std::move(name), [configure, sortingOrder](GameObject& o) {
                    o.AddComponent<SkeletonAnimation>(GuardAnimations()).sortingOrder =
                        sortingOrder;
                    G& guard = o.AddComponent<G>();
                    if (configure) {
                        configure(guard);
                    }
                }};
    }

    template <class G>
    G& Make(std::function<void(G&)> configure = {}, Vec3 at = {}) {
        GameObject& o = world.Instantiate(GuardTemplate<G>("Guard", configure), at);
        return *o.GetComponent<G>();
    }

    static std::string_view Playing(const Component& guard) {
        return guard.gameObject().GetComponent<SkeletonAnimation>()->state().currentAnimationName();
    }

    TestEnemy& AddEnemy(Vec3 at, bool current = true, float radius = 0.3f) {
        GameObject& o = world.CreateObject("Enemy");
        o.SetTag("enemy");
        o.SetPosition(at);
        o.AddComponent<CircleCollider>().radius = radius;
        o.AddComponent<Rigidbody>().bodyType = BodyType::Kinematic;
        if (current) {
            gm->currentEnemies.emplace_back(o);
        }
        return o.AddComponent<TestEnemy>();
    }
};

}  // namespace fg::guardtest
