/*
 * Checks the physics layer on top of Box2D: trigger contacts, overlap queries, moving bodies and
 * solid collisions. Tests place objects, step the world by one fixed step at a time, then read the
 * names each ContactLog collected or ask a collider directly. Contacts are reported during a step,
 * whereas the queries can be asked at any point after it. Several tests run a table of cases, each
 * in a fresh World so that no contact carries over.
 */
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody.h"

namespace fg {
namespace {

// Equal to the world's fixed step, so each world.Step(kFixed) stands for one physics step.
constexpr float kFixed = 0.02f;

// Counts trigger contacts and remembers whom it met.
class ContactLog : public Component {
  public:
    // Names are added in order of arrival and repeats are kept, so a contact reported twice shows
    // up as a second entry.
    std::vector<std::string> met;

  protected:
    void OnTriggerEnter(Collider& other) override { met.push_back(other.gameObject().name()); }
};

// Moves its object by setting the position each fixed step, as the game's walkers do.
class Walker : public Component {
  public:
    // In units per second: a speed of 10 moves the object 0.2 per fixed step.
    float speed = 0;

  protected:
    void OnFixedStep() override {
        Vec3 p = gameObject().position();
        p.x += speed * kFixed;
        gameObject().SetPosition(p);
    }
};

// Plain pointers into the world, which owns the object and its components; they must not be used
// after the world is gone.
struct Body {
    GameObject* object;
    ContactLog* log;
    CircleCollider* collider;
};

// Builds a circle of radius 0.5 that logs its contacts. Without `moving` it gets no Rigidbody and
// counts as static, which matters because two static colliders do not report each other.
Body AddBody(World& world, const std::string& name, Vec3 at, bool moving, bool trigger = true) {
    GameObject& o = world.CreateObject(name);
    o.SetPosition(at);
    auto* log = &o.AddComponent<ContactLog>();
    if (moving) {
        o.AddComponent<Rigidbody>().bodyType = BodyType::Kinematic;
    }
    auto* c = &o.AddComponent<CircleCollider>();
    c->radius = 0.5f;
    c->isTrigger = trigger;
    return {&o, log, c};
}

TEST(Physics, KinematicTriggersMovedByPositionReportOneEnterPerContact) {
    World world;
    Body snowball = AddBody(world, "Snowball", {0, 0, 0}, true);
    snowball.object->AddComponent<Walker>().speed = 10;
    Body enemy = AddBody(world, "Enemy", {3, 0, 0}, true);

    // The radii add up to 1, so the two overlap while the snowball is between x = 2 and x = 4.
    // That lasts several steps, yet each side must log a single entry.
    for (int i = 0; i < 50; ++i) {  // one second: passes through the enemy and out again
        world.Step(kFixed);
    }
    EXPECT_EQ(snowball.log->met, std::vector<std::string>{"Enemy"});
    EXPECT_EQ(enemy.log->met, std::vector<std::string>{"Snowball"});
}

TEST(Physics, TwoStaticCollidersNeverReportAndDisabledOnesAreIgnored) {
    World world;
    Body a = AddBody(world, "A", {0, 0, 0}, false);
    // Only 0.2 apart with radii of 0.5, so the pair clearly overlaps and only being static keeps
    // it silent.
    Body b = AddBody(world, "B", {0.2f, 0, 0}, false);
    world.Step(kFixed);
    EXPECT_TRUE(a.log->met.empty());

    Body mover = AddBody(world, "Mover", {0, 0, 0}, true);
    // The mover overlaps both A and B; switching B off before the step leaves A as the only
    // contact.
    b.collider->SetEnabled(false);
    world.Step(kFixed);
    EXPECT_EQ(mover.log->met, std::vector<std::string>{"A"});
    EXPECT_TRUE(b.log->met.empty());
}

TEST(Physics, OverlapIsCappedAndTouchingFollowsMoves) {
    World world;
    Body probe = AddBody(world, "Probe", {0, 0, 0}, true);
    // Reaches 2.5 with the other circle's radius added, so all twelve, the last at x = 1.1,
    // overlap and the cap of 10 is what limits the result.
    probe.collider->radius = 2;
    for (int i = 0; i < 12; ++i) {
        AddBody(world, "E" + std::to_string(i), {0.1f * static_cast<float>(i), 0, 0}, true);
    }
    Body far = AddBody(world, "Far", {10, 0, 0}, true);
    world.Step(kFixed);

    std::vector<Collider*> found;
    EXPECT_EQ(probe.collider->Overlap(found, 10), 10);
    ASSERT_EQ(found.size(), 10u);
    EXPECT_EQ(found.front()->gameObject().name(), "E0");  // creation order
    EXPECT_FALSE(probe.collider->IsTouching(*far.collider));

    // Moves from 10 away to 1 away, inside that reach of 2.5.
    far.object->SetPosition({1, 0, 0});
    world.Step(kFixed);
    EXPECT_TRUE(probe.collider->IsTouching(*far.collider));
}

TEST(Physics, DynamicBodyFallsAndForceActsForOneStep) {
    World world;
    GameObject& o = world.CreateObject("Ball");
    o.SetPosition({0, 10, 0});
    auto* rb = &o.AddComponent<Rigidbody>();
    rb->bodyType = BodyType::Dynamic;
    o.AddComponent<CircleCollider>().isTrigger = false;
    for (int i = 0; i < 50; ++i) {
        world.Step(kFixed);
    }
    EXPECT_LT(o.position().y, 7.0f);  // about 10 - g/2 after one second
    EXPECT_GT(o.position().y, 4.0f);

    // Clears the speed of the fall and switches gravity off, so the force is the only thing that
    // can change the velocity.
    rb->SetVelocity({0, 0});
    rb->gravityScale = 0;
    rb->AddForce({50, 0});
    world.Step(kFixed);
    float vx = rb->velocity().x;
    EXPECT_GT(vx, 0);
    world.Step(kFixed);
    EXPECT_FLOAT_EQ(rb->velocity().x, vx);  // no force the second step
}

// Physics skips bodies whose objects did not move: every way of moving an object, itself or
// through an ancestor, must still reach Box2D.
TEST(Physics, EveryKindOfMoveReachesTheBodies) {
    // Every case starts with the probe clear of the target and ends with it at (4, 0), on top of
    // it.
    struct Case {
        const char* what;
        Vec3 probeUnderHolder;  // the holder stands at the origin, the target at (4, 0)
        // A plain function pointer, so the moves cannot capture anything and get all three objects
        // passed in.
        void (*move)(GameObject& probe, GameObject& holder, GameObject& otherHolder);
    };
    const Case cases[] = {
        {"own position",
         {0, 0, 0},
         [](GameObject& p, GameObject&, GameObject&) {
             p.SetLocalPosition({4, 0, 0});
         }},
        {"holder's position",
         {-2, 0, 0},
         [](GameObject&, GameObject& h, GameObject&) {
             h.SetPosition({6, 0, 0});
         }},
        {"holder's turn",
         {-2, 0, 0},
         [](GameObject&, GameObject& h, GameObject&) {
             // A quarter turn takes the probe's offset (-2, 0) to (0, -2); added to the holder at
             // (4, 2) that gives (4, 0).
             h.SetLocalPosition({4, 2, 0});
             h.SetLocalRotationZ(90);
         }},
        {"holder's mirror",
         {-4, 0, 0},
         [](GameObject&, GameObject& h, GameObject&) { h.SetMirrored(true); }},
        {"holder's scale",
         {4.0f / 3, 0, 0},
         [](GameObject&, GameObject& h, GameObject&) {
             // Scaling by 3 takes the offset of 4/3 to 4.
             h.SetLocalScale({3, 3, 1});
         }},
        {"new parent",
         {2, 0, 0},
         [](GameObject& p, GameObject&, GameObject& other) {
             // With false the probe keeps its local offset of 2 instead of its place in the world,
             // so it lands at 2 + 2 = 4.
             p.SetParent(&other, false);  // the other holder stands at (2, 0)
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        GameObject& holder = world.CreateObject("Holder");
        GameObject& otherHolder = world.CreateObject("OtherHolder");
        otherHolder.SetPosition({2, 0, 0});
        GameObject& probe = world.CreateObject("Probe", &holder);
        probe.SetLocalPosition(c.probeUnderHolder);
        probe.AddComponent<Rigidbody>().bodyType = BodyType::Kinematic;
        auto& probeCollider = probe.AddComponent<CircleCollider>();
        probeCollider.radius = 0.5f;
        Body target = AddBody(world, "Target", {4, 0, 0}, false);
        // Lets the bodies settle at their starting places first, so that the second step has to
        // notice the move.
        world.Step(kFixed);
        ASSERT_FALSE(probeCollider.IsTouching(*target.collider));

        c.move(probe, holder, otherHolder);
        world.Step(kFixed);
        EXPECT_TRUE(probeCollider.IsTouching(*target.collider));
        EXPECT_EQ(target.log->met, std::vector<std::string>{"Probe"});
    }
}

// A pair is kept if either side's reactsTo mask contains the other's layer. Two enemies that react
// to shots and forts (2 | 8 = 10) do not match layer 4, so they never meet.
TEST(Physics, ContactFilterKeepsPairsOneSideReactsToAndQueriesIgnoreIt) {
    struct Case {
        const char* what;
        std::uint32_t layerA, reactsA, layerB, reactsB;
        bool meet;
    };
    // One bit each, so that layers can be combined into a mask.
    constexpr std::uint32_t kShot = 2, kEnemy = 4, kFort = 8;
    const Case cases[] = {
        {"defaults meet everything", Collider::kDefaultLayer, Collider::kAllLayers, kShot, 0, true},
        {"one side reacts", kEnemy, kShot | kFort, kShot, 0, true},
        {"the other side reacts", kShot, 0, kEnemy, kShot, true},
        {"neither reacts to the other", kEnemy, kShot | kFort, kEnemy, kShot | kFort, false},
        {"neither reacts at all", kShot, 0, kFort, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        Body a = AddBody(world, "A", {0, 0, 0}, true);
        Body b = AddBody(world, "B", {0.5f, 0, 0}, true);
        a.collider->layer = c.layerA;
        a.collider->reactsTo = c.reactsA;
        b.collider->layer = c.layerB;
        b.collider->reactsTo = c.reactsB;
        world.Step(kFixed);
        // Both sides hear of a kept pair, whichever reacts.
        EXPECT_EQ(a.log->met, c.meet ? std::vector<std::string>{"B"} : std::vector<std::string>{});
        EXPECT_EQ(b.log->met, c.meet ? std::vector<std::string>{"A"} : std::vector<std::string>{});
        std::vector<Collider*> found;
        // The same single neighbour is found in every case, also where the filter dropped the
        // contact.
        EXPECT_EQ(a.collider->Overlap(found), 1);
        EXPECT_TRUE(a.collider->IsTouching(*b.collider));
    }
}

// Circles against circles and boxes take a shortcut away from touching; at every gap, on
// either side of touching and turned, the answer must be Box2D's own.
TEST(Physics, TouchingAgreesWithBox2dAtEveryGap) {
    // Values close to 0 probe the edge of touching, where a shortcut is likeliest to differ from
    // Box2D; the outer ones are plainly apart or plainly overlapping.
    const float gaps[] = {-0.4f, -3e-3f, -1e-3f, -2e-4f, 0, 2e-4f, 1e-3f, 3e-3f, 0.4f};
    const float turns[] = {0, 30, 90};
    for (bool box : {false, true}) {
        for (float turn : turns) {
            for (float gap : gaps) {
                SCOPED_TRACE(std::string(box ? "box" : "circle") + " turned " +
                             std::to_string(turn) + " gap " + std::to_string(gap));
                World world;
                // Sizes are read when the collider is built: set them in the template.
                Template shape{"Target", [box, turn](GameObject& o) {
                                   o.SetRotationZ(turn);
                                   if (box) {
                                       o.AddComponent<BoxCollider>().size = {2, 1};
                                   } else {
                                       o.AddComponent<CircleCollider>().radius = 0.75f;
                                   }
                               }};
                GameObject& target = world.Instantiate(shape, {1, 2, 0});
                Collider* targetCollider = target.GetComponent<Collider>();
                // The probe's centre sits on the target's local x axis, `gap` beyond its edge.
                float reach = box ? 1 + b2_polygonRadius : 0.75f;
                // For a circle and a gap of 0.4 this is 0.75 + 0.5 + 0.4 = 1.65 between the
                // centres.
                float distance = reach + 0.5f + gap;
                float radians = turn * 3.14159265358979f / 180;
                Body probe = AddBody(
                    world, "Probe",
                    {1 + distance * std::cos(radians), 2 + distance * std::sin(radians), 0}, true);

                b2CircleShape probeShape;
                probeShape.m_radius = 0.5f;
                // Takes the position back from the object, so both answers start from the same
                // rounded numbers.
                b2Transform probeAt({probe.object->position().x, probe.object->position().y},
                                    b2Rot(0));
                b2Transform targetAt({1, 2}, b2Rot(radians));
                b2PolygonShape boxShape;
                // SetAsBox wants half sizes, so 1 and 0.5 describe the collider's 2 by 1 box.
                boxShape.SetAsBox(1, 0.5f);
                b2CircleShape circleShape;
                circleShape.m_radius = 0.75f;
                const b2Shape* targetShape =
                    box ? static_cast<const b2Shape*>(&boxShape) : &circleShape;
                bool expected = b2TestOverlap(&probeShape, 0, targetShape, 0, probeAt, targetAt);
                EXPECT_EQ(probe.collider->IsTouching(*targetCollider), expected);
                // Nearer to touching, rounding may decide either way, so there only agreement with
                // Box2D is required.
                if (std::fabs(gap) > 2e-3f) {
                    EXPECT_EQ(expected, gap < 0);  // the cases are where they mean to be
                }
            }
        }
    }
}

// Bodies with only triggers are left out of Box2D's simulation; a solid one must stay in it.
TEST(Physics, SolidStaticColliderStillStopsAFallingBody) {
    World world;
    Template solidFloor{"Floor", [](GameObject& o) {
                            auto& box = o.AddComponent<BoxCollider>();
                            box.size = {10, 1};
                            // Both colliders must be solid for the ball to be stopped; a trigger
                            // on either side would let it fall through.
                            box.isTrigger = false;
                        }};
    world.Instantiate(solidFloor, {0, 0, 0});
    Template solidBall{"Ball", [](GameObject& o) {
                           o.AddComponent<Rigidbody>().bodyType = BodyType::Dynamic;
                           o.AddComponent<CircleCollider>().isTrigger = false;
                       }};
    GameObject& ball = world.Instantiate(solidBall, {0, 3, 0});
    // Two seconds, enough to fall the two units to the floor and come to rest.
    for (int i = 0; i < 100; ++i) {
        world.Step(kFixed);
    }
    // The ball's centre rests one radius of 0.5 above the floor's top, at 1.0.
    EXPECT_NEAR(ball.position().y, 1.0f, 0.05f);  // resting on the floor's top at 0.5
}

}  // namespace
}  // namespace fg
