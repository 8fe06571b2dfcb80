/*
 * Times two engine paths on small made-up worlds: a fixed step over many moving trigger colliders,
 * and sending a message to an object with several listeners. Each benchmark builds its world
 * outside the timed loop, so the figures cover the repeated call alone.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace fg {
namespace {

// Drifter and the calls to Step share this length, which makes speed a distance per second: at
// speed 1 a body moves 0.02 per step.
constexpr float kFixed = 0.02f;

// Walks left at a constant speed by setting its position, as enemies and shots do.
class Drifter : public Component {
  public:
    float speed = 1;

  protected:
    void OnFixedStep() override {
        Vec3 p = gameObject().position();
        p.x -= speed * kFixed;
        // Wrapping round to the right edge keeps the field equally crowded however many iterations
        // are run.
        if (p.x < -20) {
            p.x = 20;
        }
        gameObject().SetPosition(p);
    }
};

class Listener : public Component {
  public:
    int received = 0;
    Listener() {
        // A second, unrelated message is registered so that the dispatch has to tell names apart.
        HandleMessage("Slow", &Listener::Ignore);
        HandleMessage("TakeDamage", &Listener::TakeDamage);
    }

  private:
    void Ignore() {}
    void TakeDamage(float amount) { received += amount > 0 ? 1 : 0; }
};

// One fixed step of a crowded field: moving kinematic triggers, all scanned for contacts.
void BM_FixedStepWithMovingTriggers(benchmark::State& state) {
    World world;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        GameObject& o = world.CreateObject("Body" + std::to_string(i));
        // Spreads the bodies evenly from -20 towards 20 in nine rows from -4 to 4. With 100
        // bodies, number 50 sits at x 0 and, as 50 % 9 is 5, at y 1.
        o.SetPosition({-20 + 40.0f * static_cast<float>(i) / static_cast<float>(count),
                       -4 + static_cast<float>(i % 9), 0});
        o.AddComponent<Rigidbody>().bodyType = BodyType::Kinematic;
        o.AddComponent<CircleCollider>().radius = 0.4f;
        // Speeds run from 1 to 5, so neighbours shift against each other and the contacts keep
        // changing.
        o.AddComponent<Drifter>().speed = 1 + static_cast<float>(i % 5);
    }
    // One step is taken untimed, so first-step work stays out of the measurement.
    world.Step(kFixed);
    for (auto _ : state) {
        world.Step(kFixed);
    }
    // Counts bodies, not steps, so the rates for 100 and 1000 can be compared per body.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FixedStepWithMovingTriggers)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_MessageDispatch(benchmark::State& state) {
    World world;
    GameObject& o = world.CreateObject("Target");
    for (int i = 0; i < 8; ++i) {
        o.AddComponent<Listener>();
    }
    for (auto _ : state) {
        o.SendMessage("TakeDamage", 5.0f);
    }
    // One item is one send, not one handler call, although the object carries eight listeners.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MessageDispatch);

}  // namespace
}  // namespace fg
