#include <gtest/gtest.h>

#include <fmt/core.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Scripts/Champion/Snowball.h"
#include "Scripts/GameManager.h"
#include "Scripts/Types.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/TraceRecorder.h"

namespace fg {
namespace {

constexpr float kStep = 0.02f;
constexpr Vec3 kHand{9.28f, 7.48f, 0};

// Stands in for an enemy: reports a snowball that enters it, as enemies do, and logs what the
// snowball sends back.
class TestEnemy : public Component {
  public:
    TestEnemy() {
        HandleMessage("TakeDamage", &TestEnemy::TakeDamage);
        HandleMessage("AddBleed", &TestEnemy::AddBleed);
        HandleMessage("Slow", &TestEnemy::Slow);
    }
    std::vector<std::string> log;
    Vec3 snowballAtContact{};

  protected:
    void OnTriggerEnter(Collider& other) override {
        if (other.gameObject().CompareTag("projectile")) {
            // Noted before the strike is reported, because the impact has to appear at exactly
            // this place.
            snowballAtContact = other.gameObject().position();
            other.gameObject().SendMessage("DoDamage", &gameObject());
        }
    }

  private:
    void TakeDamage(TakeDamageArgs args) {
        log.push_back(fmt::format("TakeDamage {} {}", args.damage, args.causeOfDamage));
    }
    void AddBleed(int bleed) { log.push_back(fmt::format("AddBleed {}", bleed)); }
    void Slow(float amount) { log.push_back(fmt::format("Slow {}", amount)); }
};

// Stands in for a bear's armour: turns every snowball that enters it away.
class TestArmor : public Component {
  public:
    Vec3 snowballAtDeflection{};

  protected:
    void OnTriggerEnter(Collider& other) override {
        if (other.gameObject().CompareTag("projectile")) {
            // Noted before the message goes out. The direction of the push is later checked
            // against this place, and by then the snowball has moved on.
            snowballAtDeflection = other.gameObject().position();
            other.gameObject().SendMessage("Deflect", &gameObject());
        }
    }
};

// Snowballs as the scene makes them, a run controller that counts hits and hit sounds, and an
// impact template that records where it appears.
class SnowballScene {
  public:
    SnowballScene() {
        run.SetEnabled(false);
        run.hooks.playPlayerDamageSound = [this] { ++hitSounds; };
        world.Step(kStep);  // the clock starts at 0, which reads as "not launched"
    }

    // The target is a point in the world, not a direction. The defaults of 0 bleed and a factor of
    // 1 mean no lasting effect. The launch message goes last, so the snowball carries its full
    // load before it flies.
    Snowball& Launch(Vec3 target, float damage = 5, int bleed = 0, float slow = 1) {
        GameObject& o = world.Instantiate(snowballTemplate, kHand);
        auto& ball = *o.GetComponent<Snowball>();
        ball.damage = damage;
        o.SendMessage("SetPoison", bleed);
        o.SendMessage("SetSlow", slow);
        o.SendMessage("LaunchInDirection", target);
        return ball;
    }

    template <class T>
    T& AddTarget(const char* name, Vec3 at, Vec2 size) {
        GameObject& o = world.CreateObject(name);
        o.SetTag("enemy");
        o.SetPosition(at);
        o.AddComponent<BoxCollider>().size = size;
        return o.AddComponent<T>();
    }

    World world;
    GameManager& run = world.CreateObject("GameManager").AddComponent<GameManager>();
    int hitSounds = 0;
    std::vector<Vec3> impacts;
    // Reads the position while the template is being filled in, so it relies on the object being
    // placed before this runs.
    Template impactTemplate{"Impact", [this](GameObject& o) { impacts.push_back(o.position()); }};
    Template snowballTemplate{"Snowball", [this](GameObject& o) {
                                  o.SetTag("projectile");
                                  auto& body = o.AddComponent<Rigidbody>();
                                  // Kinematic, so the curve alone moves the snowball and gravity
                                  // leaves it be until a deflection makes the body dynamic. The
                                  // mass matters only from then on.
                                  body.bodyType = BodyType::Kinematic;
                                  body.mass = 400;
                                  o.AddComponent<CircleCollider>().radius = 0.1f;
                                  o.AddComponent<AudioSource>("hit");
                                  o.AddComponent<Snowball>().ImpactAnimation = &impactTemplate;
                              }};
};

TEST(Snowball, FarThrowsRiseHigherAndFlySlower) {
    struct Case {
        float distance;  // towards the enemies' side
        float height;
        float rate;
    };
    // Distance counts along x only and is held between 5 and 10. The height is half of it, and the
    // rate is 4.5 x (1 - distance / 21). At 8 that gives a height of 4 and 4.5 x 13 / 21, about
    // 2.79 a second. At 12 it counts as 10, and a target behind the hero counts as 5.
    const Case cases[] = {
        {12, 5, 33.0f / 14},  {10, 5, 33.0f / 14},     {8, 4, 4.5f * 13 / 21},
        {5, 2.5f, 24.0f / 7}, {4.9f, 2.5f, 24.0f / 7}, {-3, 2.5f, 24.0f / 7},  // behind the hero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        SnowballScene scene;
        Vec3 target{kHand.x - c.distance, 3.5f, 0};
        Snowball& ball = scene.Launch(target);
        EXPECT_NEAR(ball.middlePoint.x, (kHand.x + target.x) / 2, 1e-5f);
        // The height is added to the midpoint between hand and target, so it does not depend on
        // how far down the target lies.
        EXPECT_NEAR(ball.middlePoint.y - (kHand.y + target.y) / 2, c.height, 1e-5f);
        scene.world.Step(kStep);
        EXPECT_NEAR(ball.count, kStep * c.rate, 1e-6f);
    }
}

TEST(Snowball, FliesTheCurveToTheTargetThenStraightOnAtTwiceTheRate) {
    SnowballScene scene;
    const Vec3 end{-3, 4, 0};
    Snowball& ball = scene.Launch(end);
    const Vec3 start = ball.startingPoint;
    const Vec3 mid = ball.middlePoint;
    // The target is 12.28 away, which counts as 10.
    const float rate = 33.0f / 14;
    EXPECT_EQ(start, kHand);
    EXPECT_EQ(ball.endingPoint, end);

    bool reachedTarget = false;
    float previous = 0;
    for (int step = 0; step < 40; ++step) {
        scene.world.Step(kStep);
        float t = ball.count;
        // The count before the step picks the rate, so the step that crosses 1 still goes at the
        // single rate.
        EXPECT_NEAR(t - previous, kStep * rate * (previous < 1 ? 1 : 2), 1e-5f) << step;
        previous = t;
        // Up to 1 this is a quadratic curve with the middle point as its control point, which the
        // flight bends towards but does not touch. The curve arrives at twice (end - mid) per unit
        // of count. The straight part covers (end - mid) once per unit but counts twice as fast,
        // so speed and direction carry on without a jump.
        Vec3 expected = t <= 1
                            ? start * ((1 - t) * (1 - t)) + mid * (2 * t * (1 - t)) + end * (t * t)
                            : end + (end - mid) * (t - 1);
        Vec3 at = ball.gameObject().position();
        EXPECT_NEAR(at.x, expected.x, 1e-4f) << "count " << t;
        EXPECT_NEAR(at.y, expected.y, 1e-4f) << "count " << t;
        reachedTarget = reachedTarget || t >= 1;

        // The picture's up axis points along the line from the world origin.
        float radians = ball.gameObject().rotationZ() * 3.14159265f / 180;
        // The up axis (0, 1) turned by the angle. Comparing directions and not angles makes a full
        // turn of difference harmless.
        Vec2 up{-std::sin(radians), std::cos(radians)};
        Vec2 away = at.xy().Normalized();
        EXPECT_NEAR(up.x, away.x, 1e-4f);
        EXPECT_NEAR(up.y, away.y, 1e-4f);
    }
    EXPECT_TRUE(reachedTarget);
    // 22 steps reach the target; the 18 after it, at twice the rate, carry it far past.
    EXPECT_LT(ball.gameObject().position().x, end.x - 5);
}

TEST(Snowball, CountsOneAndAHalfAsHalfTheLastLegBeyondTheTarget) {
    SnowballScene scene;
    const Vec3 end{2, 3, 0};
    Snowball& ball = scene.Launch(end);
    const float rate = 4.5f * (1 - 7.28f / 21);
    // The rate is 4.5 x (1 - 7.28 / 21) = 2.94, or 0.0588 a step. Starting from 0.9412, one step
    // lands on 1, where both formulas give the target itself. Starting from 1.3824, a doubled step
    // lands on 1.5.
    for (float before : {1 - kStep * rate, 1.5f - 2 * kStep * rate}) {
        ball.count = before;
        scene.world.Step(kStep);
        Vec3 expected = end + (end - ball.middlePoint) * (ball.count - 1);
        EXPECT_NEAR(ball.gameObject().position().x, expected.x, 1e-4f);
        EXPECT_NEAR(ball.gameObject().position().y, expected.y, 1e-4f);
    }
    EXPECT_NEAR(ball.count, 1.5f, 1e-5f);
}

TEST(Snowball, LivesFiveSecondsDeflectedOrNot) {
    for (bool deflect : {false, true}) {
        SCOPED_TRACE(deflect);
        SnowballScene scene;
        // A target this far away keeps it flying, and with no enemy in the scene only time can end
        // it.
        Snowball& ball = scene.Launch({-100, 3, 0});
        if (deflect) {
            GameObject& armor = scene.world.CreateObject("Armor");
            ball.gameObject().SendMessage("Deflect", &armor);
        }
        // Both are kept apart from the snowball, which may no longer be touched once it is gone.
        ObjectRef alive(ball.gameObject());
        float launched = ball.startTime;
        // Stops about one step short of five seconds, and the second loop ends about one step
        // beyond them. The slack keeps rounding in the clock from deciding the test.
        while (scene.world.time().Now() < launched + 5 - 1.5f * kStep) {
            scene.world.Step(kStep);
        }
        EXPECT_TRUE(alive);
        while (scene.world.time().Now() < launched + 5 + 1.5f * kStep) {
            scene.world.Step(kStep);
        }
        EXPECT_FALSE(alive);
        // Running out of time is not a strike, so it leaves no impact.
        EXPECT_TRUE(scene.impacts.empty());
    }
}

TEST(Snowball, StrikesOnlyTheFirstOfTwoEnemiesItEntersAtOnce) {
    struct Case {
        int bleed;
        float slow;
        std::vector<std::string> log;
    };
    // Bleed and slow go out with every strike, even when they change nothing.
    const Case cases[] = {
        {4, 0.7f, {"TakeDamage 7 ChampionDamage", "AddBleed 4", "Slow 0.7"}},
        {0, 1, {"TakeDamage 7 ChampionDamage", "AddBleed 0", "Slow 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bleed);
        SnowballScene scene;
        // Both stand on the same spot with the same box, so the snowball enters them in the same
        // step.
        auto& first = scene.AddTarget<TestEnemy>("first", {2, 3.5f, 0}, {1, 1.2f});
        auto& second = scene.AddTarget<TestEnemy>("second", {2, 3.5f, 0}, {1, 1.2f});
        Snowball& ball = scene.Launch({2, 3.5f, 0}, 7, c.bleed, c.slow);
        ObjectRef alive(ball.gameObject());
        // About 18 steps bring it to the target at most, so 40 is only a limit against an endless
        // loop.
        for (int step = 0; step < 40 && alive; ++step) {
            scene.world.Step(kStep);
        }
        EXPECT_FALSE(alive);
        // Joined, so the test does not depend on which enemy is told of the contact first. A
        // second strike would show up as three more lines.
        std::vector<std::string> both = first.log;
        both.insert(both.end(), second.log.begin(), second.log.end());
        EXPECT_EQ(both, c.log);
        EXPECT_EQ(scene.run.stats.TotalChampionHits, 1);
        EXPECT_EQ(scene.hitSounds, 1);
        ASSERT_EQ(scene.impacts.size(), 1u);
        EXPECT_EQ(scene.impacts[0], first.snowballAtContact);
    }
}

TEST(Snowball, ArmourTurnsItIntoFreeFlightThatCanStillStrike) {
    SnowballScene scene;
    test::TraceRecorder trace(scene.world);
    auto& armor = scene.AddTarget<TestArmor>("Armor", {2, 3.5f, 0}, {2, 2});
    Snowball& ball = scene.Launch({2, 3.5f, 0});
    auto& body = *ball.gameObject().GetComponent<Rigidbody>();
    // Stops in the very step of the contact, before the push has moved the body.
    for (int step = 0; step < 40 && !ball.deflected; ++step) {
        scene.world.Step(kStep);
    }
    ASSERT_TRUE(ball.deflected);
    EXPECT_EQ(body.bodyType, BodyType::Dynamic);
    // A deflection does not use up the strike, which is what lets the snowball still hit an enemy
    // below.
    EXPECT_FALSE(ball.doneDamage);

    // One step of 2000 x 100 on 400 units of mass: 10 units per second away from the armour,
    // and gravity's pull of that step.
    float count = ball.count;
    // The force of 200000 on a mass of 400 is 500 units per second squared, and 0.02 s of that
    // gives the 10. The unchanged count shows that the curve has let go of the snowball.
    scene.world.Step(kStep);
    Vec2 away = (armor.snowballAtDeflection - armor.gameObject().position()).xy().Normalized();
    EXPECT_NEAR(body.velocity().x, away.x * 10, 1e-3f);
    EXPECT_NEAR(body.velocity().y, away.y * 10 - 9.81f * kStep, 1e-3f);
    EXPECT_EQ(ball.count, count);

    // Has no collider, so the strike is sent by hand and does not hang on where the free flight
    // leads.
    GameObject& enemy = scene.world.CreateObject("Enemy");
    auto& struck = enemy.AddComponent<TestEnemy>();
    ball.gameObject().SendMessage("DoDamage", &enemy);
    EXPECT_EQ(struck.log.size(), 3u);

    EXPECT_EQ(trace.EventFields("deflect"),
              (std::vector<nlohmann::json>{{{"target", armor.gameObject().id()}}}));
}

}  // namespace
}  // namespace fg
