/*
 * Tests the hero's throwing in a small world with real skeleton data. A scene holds the pointer,
 * steps the clock in equal frames and reads back what came out: the snowballs its template
 * recorded, the throw counter, the playing animation and the trace. Volley times are found by
 * watching the counter change from one frame to the next, so tests compare plain clock values.
 * Perks, damage and levels are set before the volley they should affect. Tables of cases build a
 * fresh scene for each row, so no clock or upgrade carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/AudioController.h"
#include "Scripts/Champion/Champion.h"
#include "Scripts/Champion/Snowball.h"
#include "Scripts/GameManager.h"
#include "Scripts/GameSounds.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/anim/SkeletonDataCache.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SilentSoundOutput.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/CameraComponent.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEventSystem.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunUntil.h"
#include "tests/support/TraceRecorder.h"

namespace fg {
namespace {

// A frame length that adds up exactly, so volley times compare as they are.
constexpr float kFrame = 0.0625f;
constexpr Vec3 kHeroAt{9.6f, 7.2f, 0};
// An offset from the hero, not a world position: the spawner is its child, so snowballs start at
// 9.6 - 0.32 = 9.28 across and 7.2 + 0.28 = 7.48 up.
constexpr Vec3 kHand{-0.32f, 0.28f, 0};
// In screen pixels, with y counted down from the top. On a 1920 x 1080 screen this is 360 pixels
// left of the centre and 140 above it.
constexpr Vec2 kPointer{600, 400};

// The hero on its real skeleton beside a run controller whose wave sequence never starts, under
// a camera centred on the world origin. Every snowball it throws is kept in `thrown`.
class HeroScene {
  public:
    explicit HeroScene(Vec2 screen = {1920, 1080}, const char* storedHero = nullptr) {
        world.services().skeletons = &skeletons;
        world.services().prefs = &prefs;
        world.services().audio = &audio;
        // Written before the hero object exists, so the name is already there whenever the hero
        // looks for its skin. A null name leaves the preference unset, which is a case of its own.
        if (storedHero) {
            prefs.SetString("FG_Character", storedHero);
        }
        run.SetEnabled(false);
        GameObject& camera = world.CreateObject("Main Camera");
        camera.SetPosition({0, 0, -10});
        camera.AddComponent<CameraComponent>(screen, 5.625f);
        // From here to the end of the constructor `audio` means this object, so the service
        // pointer to the member of that name is taken above.
        GameObject& audio = world.CreateObject("AudioController");
        audio.SetTag("AudioController");
        audio.AddComponent<AudioController>();

        GameObject& o = world.CreateObject("Champion");
        o.SetPosition(kHeroAt);
        skeleton = &o.AddComponent<SkeletonAnimation>(skeletons, "skeletons/hero.json");
        throwSound = &o.AddComponent<AudioSource>("throw");
        GameObject& spawner = world.CreateObject("SnowballSpawner", &o);
        spawner.SetLocalPosition(kHand);
        hero = &o.AddComponent<Champion>();
        // The template and the spawner are handed over after the component is added, so both must
        // be in place before the first frame that can throw.
        hero->snowball = &snowballTemplate;
        hero->snowballSpawner = &spawner;
    }

    std::string Playing() const { return std::string(skeleton->state().currentAnimationName()); }

    void Hold(Vec2 pixels = kPointer) {
        world.input().pointerHeld = true;
        world.input().pointerPosition = pixels;
    }
    void Release() { world.input().pointerHeld = false; }

    // Steps frames until the game clock reaches `clock`; returns the clock of every volley.
    std::vector<float> RunUntil(float clock) {
        std::vector<float> volleys;
        // A scattershot volley raises the counter by three within one step, so comparing it before
        // and after each step still yields one entry per volley.
        int before = run.stats.TotalChampionThrows;
        // Half a frame of slack keeps the loop from running a frame too far. From 0 to 0.0625 it
        // steps once, and for a clock already reached it does not step.
        while (world.time().Now() + kFrame / 2 < clock) {
            world.Step(kFrame);
            if (run.stats.TotalChampionThrows != before) {
                volleys.push_back(world.time().Now());
                before = run.stats.TotalChampionThrows;
            }
        }
        return volleys;
    }

    // Holds the pointer until one volley has gone, lets go, and returns its snowballs.
    std::vector<Snowball*> Volley(Vec2 pixels = kPointer) {
        Hold(pixels);
        // Earlier snowballs must go first, or the wait below would end at once without a new
        // throw.
        thrown.clear();
        // The first volley goes within the slowest rate of fire.
        EXPECT_TRUE(test::RunUntil(
            world, kFrame, [this] { return !thrown.empty(); }, 5));
        Release();
        // Returned as a copy, so clearing the list for the next volley leaves the caller's list
        // alone. It is empty if no volley came in time.
        return thrown;
    }

    SilentSoundOutput audio{MakeGameSoundBank()};
    World world;
    SkeletonDataCache skeletons{std::string(FG_SOURCE_DIR) + "/assets"};
    PreferenceStore prefs = PreferenceStore::OpenInMemory();
    // The initialiser creates an object in the world, so this member has to be declared after it.
    GameManager& run = world.CreateObject("GameManager").AddComponent<GameManager>();
    std::vector<Snowball*> thrown;
    // The function keeps `this`, and the world's services point at other members, so a scene must
    // stay where it was built.
    Template snowballTemplate{"Snowball", [this](GameObject& o) {
                                  o.SetTag("projectile");
                                  thrown.push_back(&o.AddComponent<Snowball>());
                              }};
    Champion* hero = nullptr;
    SkeletonAnimation* skeleton = nullptr;
    AudioSource* throwSound = nullptr;
};

TEST(Champion, VolleysFollowTheRateOfFire) {
    struct Case {
        float rateOfFire;
        float holdFrom;
        std::vector<float> volleys;
    };
    const Case cases[] = {
        {1, 0, {1, 2, 3}},
        {0.5f, 0, {0.5f, 1, 1.5f, 2, 2.5f, 3}},
        // A volley waits for the first frame after its interval: 0.3 s becomes five frames.
        {0.3f, 0, {0.3125f, 0.625f, 0.9375f, 1.25f, 1.5625f, 1.875f, 2.1875f, 2.5f, 2.8125f}},
        // The interval counts from the last volley, not from the press: a late press throws in
        // its first frame.
        {1, 2.5f, {2.5625f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rateOfFire << " from " << c.holdFrom);
        HeroScene scene;
        scene.hero->rateOfFire = c.rateOfFire;
        // Without a held pointer no volley goes, even when the interval has long passed. With
        // `holdFrom` at 0 this steps no frame at all.
        EXPECT_TRUE(scene.RunUntil(c.holdFrom).empty());
        scene.Hold();
        EXPECT_EQ(scene.RunUntil(3), c.volleys);
        // A volley is stamped with the clock of its frame, not with the moment it fell due. That
        // is why the third volley at 0.3 s comes at 0.9375 and not at the first frame after 0.9 by
        // chance of rounding: each wait is five whole frames.
        EXPECT_EQ(scene.hero->lastAttackTime, c.volleys.back());
    }
}

// Only a pause stops a held pointer from throwing; a widget under it takes nothing away.
TEST(Champion, ThrowsOverTheInterfaceButNothingWhilePaused) {
    HeroScene scene;
    GameObject& canvas = scene.world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    auto& events = scene.world.CreateObject("EventSystem").AddComponent<UiEventSystem>();
    GameObject& button = scene.world.CreateObject("Button", &canvas);
    UiRectOf(button).Place({0, 0}, {500, 300}, {200, 200});
    button.AddComponent<Button>();

    scene.Hold(kPointer);  // on the button
    scene.world.Step(kFrame);
    // Proves that the button really lies under the pointer. Without this the volleys below would
    // say nothing about the interface.
    ASSERT_NE(events.HitTest(kPointer), nullptr);
    EXPECT_EQ(scene.RunUntil(2), (std::vector<float>{1, 2}));
    // Off the button now, but the last volley went at 2 and the interval is one second, so nothing
    // is due before 3.
    scene.Hold({1200, 400});
    EXPECT_TRUE(scene.RunUntil(2.5f).empty());

    // The world clock keeps running under this flag, so the interval runs out during the pause.
    // Afterwards one volley goes in the first frame, at 5.0625. The missed ones are not made up,
    // and the next would be due at 6.0625, beyond the end of the run.
    scene.run.paused = true;
    EXPECT_TRUE(scene.RunUntil(5).empty());
    scene.run.paused = false;
    EXPECT_EQ(scene.RunUntil(5.5f), std::vector<float>{5.0625f});
}

TEST(Champion, AVolleyPlaysTheThrowThenIdlesAndEveryThrowIsTraced) {
    HeroScene scene;
    test::TraceRecorder trace(scene.world);
    scene.hero->UnlockScattershot();
    // One frame lets the idle animation start before it is read.
    scene.RunUntil(kFrame);
    EXPECT_EQ(scene.Playing(), "idle1");

    scene.Volley();
    EXPECT_EQ(scene.Playing(), "attack1");
    EXPECT_TRUE(scene.throwSound->IsPlaying());
    // The pointer is up, so nothing restarts the attack, and half a second is enough for it to
    // give way to the looping idle.
    scene.RunUntil(scene.world.time().Now() + 0.5f);
    EXPECT_EQ(scene.Playing(), "idle1");
    EXPECT_TRUE(scene.skeleton->state().isLooping());

    // Each snowball leaves its own event, so a single scattershot volley makes three.
    std::vector<nlohmann::json> throws = trace.EventFields("throw");
    ASSERT_EQ(throws.size(), 3u);
    for (std::size_t i = 0; i < throws.size(); ++i) {
        // The aimed snowball first, then the two side ones.
        EXPECT_EQ(throws[i]["knockout"], false) << i;
        EXPECT_EQ(throws[i]["extra"], i > 0) << i;
    }
}

// 200 screen pixels are a different world distance on every screen.
TEST(Champion, ScattershotLandsTwoHundredPixelsEitherSide) {
    for (Vec2 screen : {Vec2{1920, 1080}, Vec2{1280, 720}}) {
        SCOPED_TRACE(screen.y);
        HeroScene scene(screen);
        scene.hero->UnlockScattershot();
        std::vector<Snowball*> volley = scene.Volley();
        ASSERT_EQ(volley.size(), 3u);

        // The camera shows 5.625 units above and below its centre, 11.25 over the screen's height.
        // At 1080 pixels one unit is 96 pixels, so the pointer lands at x = -360 / 96 = -3.75 and
        // 200 pixels are about 2.083 units. At 720 pixels one unit is 64 pixels and the same 200
        // make 3.125.
        float unitsPerPixel = 2 * 5.625f / screen.y;
        Vec3 centre{(kPointer.x - screen.x / 2) * unitsPerPixel,
                    (screen.y / 2 - kPointer.y) * unitsPerPixel, 0};
        float aside = 200 * unitsPerPixel;
        // In the order of the throw: the aimed snowball, then left, then right.
        const Vec3 expected[] = {centre, centre - Vec3{aside, 0, 0}, centre + Vec3{aside, 0, 0}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(volley[i]->endingPoint.x, expected[i].x, 1e-4f) << i;
            EXPECT_NEAR(volley[i]->endingPoint.y, expected[i].y, 1e-4f) << i;
        }
        // The counter goes by snowballs, not by volleys.
        EXPECT_EQ(scene.run.stats.TotalChampionThrows, 3);
    }
}

TEST(Champion, VolleyDamageAddsRageBeforeHalvingTheSideSnowballs) {
    struct Case {
        int damage;
        bool rage;
        float fortHealth;
        float knockoutChance;
        float centre;
        float side;
    };
    // The rage bonus is the damage times the share of health the fort has lost, rounded to a whole
    // number, with halves going to the even one. For 10 at health 25 that is 7.5, so 8, which
    // makes 18. The side snowballs then take half of the sum, rounded the same way: 11 gives 5.5,
    // so 6.
    const Case cases[] = {
        {5, false, 100, 0, 5, 2},  // 2.5 goes to 2
        {7, false, 100, 0, 7, 4},  // 3.5 goes to 4
        {5, true, 100, 0, 5, 2},   // no bonus at full health
        {5, true, 50, 0, 7, 4},    // +2 (2.5 goes to 2), then half of 7
        {7, true, 50, 0, 11, 6},   // +4 (3.5 goes to 4), then half of 11
        {10, true, 25, 0, 18, 9},  // +8 (7.5 goes to 8)
        {5, false, 50, 0, 5, 2},   // a damaged fort adds nothing without the perk
        {40, true, 10, 1, 999999, 999999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.damage << " rage " << c.rage << " at " << c.fortHealth);
        HeroScene scene;
        scene.hero->damage = c.damage;
        scene.hero->UnlockScattershot();
        // A chance of 1 makes the draw certain in the last row. The knockout figure then replaces
        // the damage outright: rage adds nothing to it and the side snowballs are not halved.
        scene.hero->instantKnockoutChance = c.knockoutChance;
        scene.run.rageUnlocked = c.rage;
        scene.run.FortHealth = c.fortHealth;
        std::vector<Snowball*> volley = scene.Volley();
        ASSERT_EQ(volley.size(), 3u);
        EXPECT_EQ(volley[0]->damage, c.centre);
        EXPECT_EQ(volley[1]->damage, c.side);
        EXPECT_EQ(volley[2]->damage, c.side);
    }
}

// One draw decides the whole volley.
TEST(Champion, AKnockoutVolleyKnocksOutWithEverySnowball) {
    HeroScene scene;
    scene.hero->UnlockScattershot();
    scene.hero->instantKnockoutChance = 0.5f;
    int knockouts = 0;
    for (int i = 0; i < 30; ++i) {
        std::vector<Snowball*> volley = scene.Volley();
        // The aimed snowball tells how the draw went, and the others are held against it. A draw
        // per snowball would soon give a mixed volley.
        bool knockout = volley[0]->damage == Champion::kKnockoutDamage;
        knockouts += knockout;
        for (Snowball* s : volley) {
            EXPECT_EQ(s->damage == Champion::kKnockoutDamage, knockout) << "volley " << i;
        }
    }
    // Both outcomes have to turn up for the loop to mean anything. With even odds, 30 equal draws
    // in a row come about once in 500 million runs.
    EXPECT_GT(knockouts, 0);
    EXPECT_LT(knockouts, 30);
}

TEST(Champion, SnowballsLeaveTheHandWithTheBleedAndSlowOfThePerks) {
    struct Case {
        int poisonPicks;
        int slowPicks;
        int bleed;
        float slow;
    };
    // Each poison pick adds 2 to the bleed, starting from 0. Each slow pick takes 0.15 off a speed
    // factor that starts at 1, so three picks leave 0.55, and a lower number means a slower enemy.
    const Case cases[] = {{0, 0, 0, 1}, {1, 1, 2, 0.85f}, {2, 2, 4, 0.7f}, {3, 3, 6, 0.55f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.poisonPicks);
        HeroScene scene;
        for (int i = 0; i < c.poisonPicks; ++i) {
            scene.hero->UpgradePoisonLevel();
        }
        for (int i = 0; i < c.slowPicks; ++i) {
            scene.hero->UpgradeSlowLevel();
        }
        Snowball& ball = *scene.Volley().front();
        EXPECT_EQ(ball.poisonDamage, c.bleed);
        EXPECT_NEAR(ball.slow, c.slow, 1e-6f);
        EXPECT_GT(ball.startTime, 0);
        Vec3 hand = kHeroAt + kHand;
        EXPECT_FLOAT_EQ(ball.startingPoint.x, hand.x);
        EXPECT_FLOAT_EQ(ball.startingPoint.y, hand.y);
    }
}

TEST(Champion, LevelsCompoundTheirDamageStepsAndSpeedUpToTheBound) {
    struct Case {
        int level;
        int damage;
        float rateOfFire;
    };
    // The first levels add 1 damage each and take 0.05 s off the interval: level 10 has 5 + 9 = 14
    // and 1 - 0.45 = 0.55. Sixteen steps reach the bound of 0.2 at level 17. The step to level 35
    // adds 2 damage, from 38 to 40, and the five levels after it add 10 more.
    const Case cases[] = {
        {1, 5, 1},      {2, 6, 0.95f},  {10, 14, 0.55f}, {16, 20, 0.25f},
        {17, 21, 0.2f}, {34, 38, 0.2f}, {35, 40, 0.2f},  {40, 50, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The same levels taken singly and in one call must end alike, so a jump has to apply the
        // steps one after another. Level 1 is the empty case: no call on one side and LevelUp(0)
        // on the other.
        HeroScene oneAtATime;
        HeroScene allAtOnce;
        for (int i = 1; i < c.level; ++i) {
            oneAtATime.hero->LevelUp(1);
        }
        allAtOnce.hero->LevelUp(c.level - 1);
        for (Champion* hero : {oneAtATime.hero, allAtOnce.hero}) {
            EXPECT_EQ(hero->Level, c.level);
            EXPECT_EQ(hero->damage, c.damage);
            EXPECT_NEAR(hero->rateOfFire, c.rateOfFire, 1e-5f);
            // Repeated steps of 0.05 drift a little, which the tolerance above allows, but the
            // bound itself holds exactly.
            EXPECT_GE(hero->rateOfFire, hero->minRateOfFire);
        }
    }
}

TEST(Champion, ScattershotHoldsTheRateOfFireAtHalfASecond) {
    struct Case {
        float rateBefore;
        float rateAfterUnlock;
        float rateAfterTenLevels;
    };
    // Unlocking lifts a faster rate to 0.5 and leaves a slower one alone. The bound also stays for
    // later levels: ten of them would bring 0.8 down to 0.3, yet it stops at 0.5.
    const Case cases[] = {{0.3f, 0.5f, 0.5f}, {0.8f, 0.8f, 0.5f}, {0.5f, 0.5f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rateBefore);
        HeroScene scene;
        scene.hero->rateOfFire = c.rateBefore;
        scene.hero->UnlockScattershot();
        EXPECT_EQ(scene.hero->rateOfFire, c.rateAfterUnlock);
        scene.hero->LevelUp(10);
        EXPECT_EQ(scene.hero->rateOfFire, c.rateAfterTenLevels);
    }
}

TEST(Champion, TheAnimationSetFollowsTheLevelAndNeverGoesBack) {
    struct Case {
        int levelBefore;
        int levels;
        const char* suffix;
    };
    // Arriving at level 4 still gives the first set, 5 gives the second and 15 the third. The last
    // row goes from 1 to 21 in one call and skips the second set.
    const Case cases[] = {
        {1, 3, "1"}, {4, 1, "2"}, {4, 3, "2"}, {14, 1, "3"}, {1, 20, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.levelBefore << " + " << c.levels);
        HeroScene scene;
        // Written directly, so the animation set still has its starting value here and only
        // LevelUp moves it.
        scene.hero->Level = c.levelBefore;
        scene.RunUntil(kFrame);
        scene.hero->LevelUp(c.levels);
        EXPECT_EQ(scene.hero->ProgressLevel, c.suffix);
        // The upgrade animation plays even when the set stays the same, as in the first row, and
        // it already uses the new set.
        EXPECT_EQ(scene.Playing(), std::string("upgrade") + c.suffix);
        scene.RunUntil(1.2f);
        EXPECT_EQ(scene.Playing(), std::string("idle") + c.suffix);
        scene.Volley();
        EXPECT_EQ(scene.Playing(), std::string("attack") + c.suffix);
    }
    HeroScene scene;
    // Level 2 on its own would ask for the first set, so this shows that a later one is kept.
    scene.hero->ProgressLevel = "3";
    scene.hero->LevelUp(1);
    EXPECT_EQ(scene.hero->ProgressLevel, "3");
}

TEST(Champion, WearsTheStoredHeroAndFallsBackToTheBaseHero) {
    struct Case {
        const char* stored;
        const char* skin;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {nullptr, "ib", {}},
        {"ib_ninja", "ib_ninja", {}},
        {"ib_ghost", "ib_ghost", {}},
        {"no_such_hero", "ib", {"the chosen hero \"no_such_hero\" has no look; showing \"ib\""}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "nothing stored");
        // Made before the scene, so it also catches what is logged while the hero is being built.
        // The whole list is compared, so an unexpected captured message fails a case too.
        test::LogCapture messages;
        HeroScene scene({1920, 1080}, c.stored);
        scene.RunUntil(kFrame);
        EXPECT_EQ(scene.skeleton->skeleton().skinName(), c.skin);
        EXPECT_EQ(messages.Messages(), c.messages);
    }
}

}  // namespace
}  // namespace fg
