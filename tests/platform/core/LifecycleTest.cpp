/*
 * These tests pin down the order in which a World runs its objects: component callbacks,
 * activation, destruction, messages, scene changes, transforms and component look-ups. Small
 * components write each call into a vector owned by the test, and the test compares that vector
 * with the expected sequence. The components hold only a reference to it, so it has to be declared
 * before the world. Many checks sit between two calls to Step, because what matters is whether
 * something happens at once or only during a step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "tests/support/LogCapture.h"

namespace fg {
namespace {

// Records every lifecycle step it sees into a shared log.
class Recorder : public Component {
  public:
    // The log is kept by reference and is written to even in OnDestroyed, so it must live longer
    // than the component.
    Recorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}

  protected:
    void OnCreated() override { log_.push_back(name_ + ".created"); }
    void OnEnabled() override { log_.push_back(name_ + ".enabled"); }
    void OnFirstActive() override { log_.push_back(name_ + ".first"); }
    void OnFixedStep() override { log_.push_back(name_ + ".fixed"); }
    void OnFrame() override { log_.push_back(name_ + ".frame"); }
    void OnDisabled() override { log_.push_back(name_ + ".disabled"); }
    void OnDestroyed() override { log_.push_back(name_ + ".destroyed"); }

  private:
    std::vector<std::string>& log_;
    std::string name_;
};

TEST(Lifecycle, InstantiationRunsCreatedAtOnceAndFirstActiveBeforeTheFirstStep) {
    std::vector<std::string> log;  // outlives the world, whose end destroys the objects
    World world;
    // The function is run on the new object by Instantiate, which also names the object after the
    // template.
    Template t{"Thing", [&](GameObject& o) { o.AddComponent<Recorder>(log, "a"); }};

    GameObject& o = world.Instantiate(t, {1, 2, 0});
    EXPECT_EQ(o.name(), "Thing");
    EXPECT_EQ(o.position(), Vec3(1, 2, 0));
    // Created and enabled have run before the caller's next line; first activation has not.
    EXPECT_EQ(log, (std::vector<std::string>{"a.created", "a.enabled"}));

    log.clear();
    world.Step(0.02f);  // exactly one fixed step
    // First activation happens inside the step, just ahead of the fixed step, and the frame
    // callback comes last.
    EXPECT_EQ(log, (std::vector<std::string>{"a.first", "a.fixed", "a.frame"}));
}

TEST(Lifecycle, InactiveChildIsCreatedWhenFirstActivatedAndGetsNoSteps) {
    std::vector<std::string> log;  // outlives the world, whose end destroys the objects
    World world;
    Template t{"Parent", [&](GameObject& o) {
                   GameObject& child = world.CreateObject("Spread", &o);
                   child.AddComponent<Recorder>(log, "child");
                   // Switched off while the template is still being built. The component was added
                   // while the child was active, yet the empty log below shows that OnCreated
                   // waits until building is over and is then held back for an inactive object.
                   child.SetActive(false);
               }};
    GameObject& parent = world.Instantiate(t, {});
    world.Step(0.02f);
    EXPECT_TRUE(log.empty());

    GameObject* child = parent.FindChild("Spread");
    ASSERT_NE(child, nullptr);
    child->SetActive(true);
    // Both callbacks run inside SetActive itself, with no step in between.
    EXPECT_EQ(log, (std::vector<std::string>{"child.created", "child.enabled"}));
    parent.SetActive(false);
    // The two flags differ here: the child keeps its own setting, but an inactive parent switches
    // off everything below it.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    // Drops what was logged up to here, so the check after the step sees only callbacks from the
    // step itself.
    log.clear();
    world.Step(0.02f);
    EXPECT_TRUE(log.empty());
}

TEST(Lifecycle, DestroyAtEndOfFrameStillAnswersUntilThen) {
    std::vector<std::string> log;  // outlives the world, whose end destroys the objects
    World world;
    GameObject& o = world.CreateObject("Enemy");
    o.AddComponent<Recorder>(log, "e");
    ObjectRef ref(o);
    // Only marks the object for removal, which happens during the next Step.
    world.Destroy(o);
    EXPECT_TRUE(ref.alive());  // still answers for the rest of this frame
    world.Step(1.0f / 60);
    EXPECT_FALSE(ref.alive());
    // Only the last entry is compared, so callbacks that run earlier in the step do not matter to
    // this test.
    EXPECT_EQ(log.back(), "e.destroyed");
    EXPECT_EQ(world.FindByName("Enemy"), nullptr);
}

TEST(Lifecycle, DestroyImmediateMakesReferencesGoneAtOnce) {
    World world;
    GameObject& parent = world.CreateObject("P");
    GameObject& child = world.CreateObject("C", &parent);
    ObjectRef childRef(child);
    // The child is never named here: destroying a parent takes its children along, and references
    // to them must notice it immediately.
    world.DestroyImmediate(parent);
    EXPECT_FALSE(childRef.alive());
    // A further step must cope with objects that are already gone.
    world.Step(1.0f / 60);
    EXPECT_FALSE(childRef.alive());
}

class Listener : public Component {
  public:
    explicit Listener(std::vector<std::string>& log) : log_(log) {
        // Binds a message name to a member function. SendMessage finds handlers by this string,
        // not by the method's name.
        HandleMessage("TakeDamage", &Listener::TakeDamage);
        HandleMessage("Ping", &Listener::Ping);
    }
    void TakeDamage(float d) { log_.push_back("damage " + std::to_string(static_cast<int>(d))); }
    void Ping() { log_.push_back("ping"); }

  private:
    std::vector<std::string>& log_;
};

class Other : public Component {
  public:
    explicit Other(std::vector<std::string>& log) : log_(log) {
        // The same message name as in Listener, bound to a method called Hit, so one message has
        // handlers in two components.
        HandleMessage("TakeDamage", &Other::Hit);
    }
    void Hit(float) { log_.push_back("other"); }

  private:
    std::vector<std::string>& log_;
};

TEST(Messages, ReachEveryHandlerInComponentOrderAndConvertNumbers) {
    std::vector<std::string> log;  // outlives the world, whose end destroys the objects
    World world;
    GameObject& o = world.CreateObject("Guard");
    o.AddComponent<Listener>(log);
    o.AddComponent<Other>(log);
    o.SendMessage("TakeDamage", 7);  // an int reaches a float handler
    o.SendMessage("Ping");
    // Nobody handles this name. It must be ignored without an error, so it leaves no entry in the
    // log.
    o.SendMessage("NoSuchMessage", 3.0f);
    // Listener was added first and so answers "TakeDamage" before Other does.
    EXPECT_EQ(log, (std::vector<std::string>{"damage 7", "other", "ping"}));
}

TEST(Scenes, LoadingKeepsPersistentObjectsAndReplacesTheRest) {
    World world;
    int builds = 0;
    // Registration order gives the build index: MainMenu is 0 and GamePlayScene is 1. The builder
    // functions run each time their scene is loaded.
    world.RegisterScene("MainMenu", [&](World& w) { w.CreateObject("MenuThing"); });
    world.RegisterScene("GamePlayScene", [&](World& w) {
        ++builds;
        w.CreateObject("Field");
    });
    // Loads at once, so MenuThing already exists when it is looked up below.
    ASSERT_TRUE(world.LoadScene(0));
    GameObject& audio = world.CreateObject("Audio");
    // Without this call Audio would be destroyed along with the menu's objects by the next load.
    world.KeepAcrossScenes(audio);
    ObjectRef menuThing(world.FindByName("MenuThing"));

    auto load = world.LoadSceneAsync("GamePlayScene");
    ASSERT_NE(load, nullptr);
    // An asynchronous load is not finished by the first step: the old scene stays active for that
    // frame, and the second step makes the switch.
    world.Step(1.0f / 60);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(world.activeSceneIndex(), 0);
    world.Step(1.0f / 60);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(world.activeSceneIndex(), 1);
    EXPECT_FALSE(menuThing.alive());
    EXPECT_NE(world.FindByName("Audio"), nullptr);
    EXPECT_NE(world.FindByName("Field"), nullptr);

    // Reloading the active scene builds it afresh.
    world.LoadScene(world.activeSceneIndex());
    // One build from the asynchronous load and one from the reload.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(world.FindAllWithTag("").size(), 2u);  // Audio and the new Field
    test::LogCapture messages;
    EXPECT_FALSE(world.LoadScene("Nowhere"));
    EXPECT_FALSE(world.LoadScene(5));
    // Each failed load logs one message, and the two forms of look-up word it differently. The
    // count of 2 is the number of registered scenes.
    EXPECT_EQ(messages.Messages(),
              (std::vector<std::string>{"no scene named \"Nowhere\" in the build order",
                                        "no scene with build index 5 (the build order has 2)"}));
}

TEST(Transform, ChildFollowsRotatedAndMirroredParent) {
    World world;
    GameObject& parent = world.CreateObject("P");
    GameObject& child = world.CreateObject("C", &parent);
    parent.SetLocalPosition({10, 0, 0});
    child.SetLocalPosition({1, 0, 0});
    parent.SetLocalRotationZ(90);
    // A quarter turn takes the child's offset from (1, 0) to (0, 1), which added to the parent at
    // (10, 0) gives (10, 1).
    EXPECT_NEAR(child.position().x, 10, 1e-5);
    EXPECT_NEAR(child.position().y, 1, 1e-5);
    parent.SetLocalRotationZ(0);
    parent.SetMirrored(true);
    // Mirroring flips the offset's x, so the child stands at 10 - 1 = 9.
    EXPECT_NEAR(child.position().x, 9, 1e-5);
    child.SetPosition({5, 5, 0});
    // Setting a world position has to undo the parent's transform: 5 - 10 = -5, which the
    // mirroring turns into a local x of 5.
    EXPECT_NEAR(child.localPosition().x, 5, 1e-5);
    EXPECT_NEAR(child.localPosition().y, 5, 1e-5);
    EXPECT_EQ(parent.FindChild("C"), &child);
    EXPECT_EQ(parent.FindChild("D"), nullptr);
}

class LookedUpBase : public Component {};
class LookedUpDerived : public LookedUpBase {};
class Unrelated : public Component {};

// Look-ups are remembered per object: a remembered miss must give way to a component added
// later, and a base type finds the first component deriving from it.
TEST(Lifecycle, GetComponentFollowsComponentsAddedAfterALookUp) {
    World world;
    GameObject& o = world.CreateObject("Holder");
    // This miss is what the object remembers. Adding an unrelated component must not turn it into
    // a hit, and adding a derived one must replace it.
    EXPECT_EQ(o.GetComponent<LookedUpBase>(), nullptr);
    Unrelated& other = o.AddComponent<Unrelated>();
    EXPECT_EQ(o.GetComponent<LookedUpBase>(), nullptr);
    LookedUpDerived& derived = o.AddComponent<LookedUpDerived>();
    // A component of exactly the requested type, but added after the derived one. The look-up
    // below still returns the derived one because it came first.
    o.AddComponent<LookedUpBase>();
    EXPECT_EQ(o.GetComponent<LookedUpBase>(), &derived);
    EXPECT_EQ(o.GetComponent<LookedUpDerived>(), &derived);
    // Asking for the const type finds the same component as asking for the plain type.
    EXPECT_EQ(o.GetComponent<const Unrelated>(), &other);
    EXPECT_EQ(o.GetComponent<Unrelated>(), &other);
    // A different object starts with nothing remembered, so the hits on Holder must not show up
    // here.
    EXPECT_EQ(world.CreateObject("Empty").GetComponent<LookedUpBase>(), nullptr);
}

}  // namespace
}  // namespace fg
