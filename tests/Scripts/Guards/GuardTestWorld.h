#pragma once

#include <gtest/gtest.h>

#include <cstdio>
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
#include "platform/trace/EventTrace.h"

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

    World world{7};
    GameManager* gm = nullptr;
    std::FILE* traceFile = std::tmpfile();
    EventTrace trace{traceFile};

    void SetUp() override {
        world.services().trace = &trace;
        gm = &world.CreateObject("GameManager").AddComponent<GameManager>();
        world.Step(kStep);
        gm->StopAllCoroutines();
    }
    void TearDown() override {
        world.services().trace = nullptr;
        std::fclose(traceFile);
    }

    // The traced lines of one event, without their frame and time.
    std::vector<std::string> Traced(const std::string& event) {
        std::fflush(traceFile);
        std::rewind(traceFile);
        std::vector<std::string> lines;
        char buffer[512];
        const std::string key = "\"event\":\"" + event + "\"";
        while (std::fgets(buffer, sizeof buffer, traceFile) != nullptr) {
            std::string line(buffer);
            if (auto at = line.find(key); at != std::string::npos) {
                lines.push_back(line.substr(at, line.find_last_not_of("}\n") + 1 - at));
            }
        }
        std::fseek(traceFile, 0, SEEK_END);
        return lines;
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
