/*
 * Runs the object tree and the frame loop: objects are created, constructed, activated and
 * destroyed here, and scenes are swapped. Step drives one frame through queued work, fixed steps
 * with physics, the frame handlers and the sequences, then EndFrame, and switches scenes last. The
 * tree owns the objects, while components_ and startQueue_ hold raw pointers into it. Destroyed
 * objects therefore rest in graveyard_ until EndFrame has purged those pointers, which lets a
 * callback destroy things in the middle of a pass.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <utility>

#include "platform/physics/Physics2D.h"
#include "platform/util/Log.h"

namespace fg {

World::World(std::uint64_t seed)
    : random_(seed), coroutines_(time_), physics_(std::make_unique<Physics2D>(*this)) {}

World::~World() {
    // Sequences first: their frames may refer to components.
    coroutines_.Clear();
    // Callbacks run while the whole tree still exists; objects are freed after that, and physics
    // goes last so that it outlives every component.
    for (auto& root : roots_) {
        MarkDestroyed(*root);
    }
    roots_.clear();
    graveyard_.clear();
    physics_.reset();
}

// The tree holds the owning pointer, so the returned reference is valid only as long as the object
// stays in the tree or the graveyard.
GameObject& World::CreateObject(std::string name, GameObject* parent) {
    auto object = std::make_shared<GameObject>(*this, std::move(name));
    GameObject& ref = *object;
    ref.parent_ = parent;
    if (parent) {
        parent->children_.push_back(object);
        ref.activeInHierarchy_ = parent->activeInHierarchy_;
        ref.constructed_ = parent->constructed_ && constructionDepth_ == 0;
        // Only the topmost new object is queued. One created under a parent that is not yet
        // constructed is reached by Construct when it walks down from that parent.
        if (parent->constructed_ && constructionDepth_ > 0) {
            pendingConstruct_.push_back(object);
        }
    } else {
        roots_.push_back(object);
        ref.constructed_ = constructionDepth_ == 0;
        if (constructionDepth_ > 0) {
            pendingConstruct_.push_back(object);
        }
    }
    return ref;
}

GameObject& World::Instantiate(const Template& t, Vec3 position, GameObject* parent) {
    // The depth counts nested builds. If build instantiates another template, the depth goes to 2
    // and back to 1 without constructing anything; the outer call reaches 0 and constructs
    // everything, so no component runs in a half-built object.
    ++constructionDepth_;
    GameObject& object = CreateObject(t.name, parent);
    // Placed before build runs, so children and components added there already see the final
    // position.
    object.SetPosition(position);
    object.SetRotationZ(0);
    if (t.build) {
        t.build(object);
    }
    if (--constructionDepth_ == 0) {
        ConstructPending();
    }
    return object;
}

void World::ConstructPending() {
    // Construction may instantiate more: drain until nothing is left.
    while (!pendingConstruct_.empty()) {
        auto batch = std::move(pendingConstruct_);
        pendingConstruct_.clear();
        // The queue holds weak pointers, so an object that was destroyed or freed before its turn
        // is skipped.
        for (auto& weak : batch) {
            if (auto object = weak.lock(); object && !object->destroyed_) {
                Construct(*object);
            }
        }
    }
}

// Marks the whole subtree as constructed before the first callback, so a callback that reaches a
// descendant finds it ready.
void World::Construct(GameObject& root) {
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->constructed_ = true;
        for (auto& child : o->children_) {
            stack.push_back(child.get());
        }
    }
    if (root.activeInHierarchy_) {
        Activate(root);
    }
}

// Parents are activated before their children. OnCreated runs once in a component's life, while
// OnEnabled runs again after each OnDisabled. Loops go by index because a callback may add
// components or children and reallocate the vectors.
void World::Activate(GameObject& o) {
    if (o.destroyed_ || !o.activeInHierarchy_) {
        return;
    }
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (!c.created_) {
            c.created_ = true;
            c.OnCreated();
        }
        if (c.enabled_ && !c.enabledCalled_ && o.activeInHierarchy_ && !o.destroyed_) {
            c.enabledCalled_ = true;
            c.OnEnabled();
            if (!c.startQueued_ && !c.started_) {
                c.startQueued_ = true;
                startQueue_.push_back(&c);
            }
        }
        // A callback may have destroyed or deactivated this object, in which case its later
        // components and its children must not be activated.
        if (o.destroyed_ || !o.activeInHierarchy_) {
            return;
        }
    }
    for (std::size_t i = 0; i < o.children_.size(); ++i) {
        Activate(*o.children_[i]);
    }
}

void World::Deactivate(GameObject& o) {
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        // The flag pairs the calls: OnDisabled goes only to a component whose OnEnabled ran, and
        // is cleared first so that a nested call cannot repeat it.
        if (c.enabledCalled_) {
            c.enabledCalled_ = false;
            c.OnDisabled();
        }
    }
    for (std::size_t i = 0; i < o.children_.size(); ++i) {
        Deactivate(*o.children_[i]);
    }
}

void World::Register(Component& c) {
    // Components are appended in registration order, which is also the order in which RunFixedStep
    // and RunFrame call them.
    c.sequence_ = nextComponentSeq_++;
    components_.push_back(&c);
}

// The object stays alive for the rest of the frame. Queuing it twice is harmless: the second
// DestroyImmediate finds destroyed_ set and returns.
void World::Destroy(GameObject& object) {
    pendingDestroy_.push_back(object.weak_from_this());
}

void World::DestroyImmediate(GameObject& object) {
    if (object.destroyed_) {
        return;
    }
    MarkDestroyed(object);
    DetachFromTree(object);
}

void World::MarkDestroyed(GameObject& root) {
    // Every reference to the subtree tests as gone before any callback runs.
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->destroyed_) {
            continue;
        }
        o->destroyed_ = true;
        order.push_back(o);
        // Children are pushed in reverse so that they pop in sibling order, giving parent-first
        // callbacks.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) {
            stack.push_back(it->get());
        }
    }
    componentsRemoved_ = true;
    for (GameObject* o : order) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.enabledCalled_) {
                c.enabledCalled_ = false;
                c.OnDisabled();
            }
            if (c.created_) {
                c.OnDestroyed();
            }
        }
    }
}

void World::DetachFromTree(GameObject& o) {
    auto& siblings = o.parent_ ? o.parent_->children_ : roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [&](const std::shared_ptr<GameObject>& p) { return p.get() == &o; });
    if (it == siblings.end()) {
        return;
    }
    // Holds the object across the erase, which may drop its last owner. A live object is not put
    // in the graveyard, so its caller must hold an owning pointer of its own.
    std::shared_ptr<GameObject> keep = *it;
    siblings.erase(it);
    if (o.destroyed_) {
        graveyard_.push_back(std::move(keep));
    }
}

// BuildScene looks at the flag on roots only, so the object has to become a root first.
void World::KeepAcrossScenes(GameObject& root) {
    if (root.parent_) {
        root.SetParent(nullptr);
    }
    root.persistent_ = true;
}

namespace {

// An inactive or destroyed object hides its whole subtree. fn returns true to stop the walk, and
// that result passes up through every level.
template <class Fn>
bool VisitDepthFirst(const std::vector<std::shared_ptr<GameObject>>& list, Fn&& fn) {
    for (auto& o : list) {
        if (o->destroyed() || !o->activeInHierarchy()) {
            continue;
        }
        if (fn(*o) || VisitDepthFirst(o->children(), fn)) {
            return true;
        }
    }
    return false;
}

}  // namespace

GameObject* World::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    VisitDepthFirst(roots_, [&](GameObject& o) {
        if (o.tag() == tag) {
            found = &o;
        }
        return found != nullptr;
    });
    return found;
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    VisitDepthFirst(roots_, [&](GameObject& o) {
        if (o.tag() == tag) {
            found.push_back(&o);
        }
        return false;
    });
    return found;
}

GameObject* World::FindByName(std::string_view name) const {
    GameObject* found = nullptr;
    VisitDepthFirst(roots_, [&](GameObject& o) {
        if (o.name() == name) {
            found = &o;
        }
        return found != nullptr;
    });
    return found;
}

void World::RegisterScene(std::string name, std::function<void(World&)> build) {
    scenes_.push_back({std::move(name), std::move(build)});
}

// The index is the order of registration; with duplicate names the first one wins, and -1 means
// not found.
int World::SceneIndex(std::string_view name) const {
    for (std::size_t i = 0; i < scenes_.size(); ++i) {
        if (scenes_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string World::activeSceneName() const {
    return activeScene_ >= 0 ? scenes_[activeScene_].name : std::string();
}

bool World::LoadScene(std::string_view name) {
    int index = SceneIndex(name);
    if (index < 0) {
        log::Error("no scene named \"{}\" in the build order", name);
        return false;
    }
    return LoadScene(index);
}

bool World::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        log::Error("no scene with build index {} (the build order has {})", buildIndex,
                   sceneCount());
        return false;
    }
    // During a step the component loops are still running, so the switch waits until Step ends. A
    // later request in the same frame replaces the earlier one; true means accepted, not yet
    // built.
    if (stepping_) {
        pendingScene_ = buildIndex;
    } else {
        BuildScene(buildIndex);
    }
    return true;
}

// Covers clocks, random state and counters; objects, queues and pending loads are not part of it.
WorldState World::State() const {
    return {time_,         fixedAccumulator_, random_.state(),
            nextObjectId_, nextComponentSeq_, transformClock_};
}

void World::RestoreState(const WorldState& state) {
    time_ = state.time;
    fixedAccumulator_ = state.fixedAccumulator;
    random_.Restore(state.random);
    nextObjectId_ = state.nextObjectId;
    nextComponentSeq_ = state.nextComponentSeq;
    transformClock_ = state.transformClock;
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(std::string_view name) {
    int index = SceneIndex(name);
    if (index < 0) {
        log::Error("no scene named \"{}\" in the build order", name);
        return nullptr;
    }
    return LoadSceneAsync(index);
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        log::Error("no scene with build index {} (the build order has {})", buildIndex,
                   sceneCount());
        return nullptr;
    }
    pendingAsyncScene_ = buildIndex;
    // The new scene is prepared during the next frame and switched in at its end.
    asyncFramesLeft_ = 1;
    pendingLoad_ = std::make_shared<SceneLoad>();
    return pendingLoad_;
}

Template& World::AddSceneTemplate(Template t) {
    return sceneTemplates_.emplace_back(std::move(t));
}

void World::BuildScene(int index) {
    if (onSceneBuild) {
        onSceneBuild(index);
    }
    // A copy, because DestroyImmediate removes entries from roots_ during the loop.
    auto roots = roots_;
    for (auto& root : roots) {
        if (!root->persistent_) {
            DestroyImmediate(*root);
        }
    }
    // Cleared after the old objects' callbacks have run. References from AddSceneTemplate end
    // here.
    sceneTemplates_.clear();
    activeScene_ = index;
    ++constructionDepth_;
    scenes_[index].build(*this);
    if (--constructionDepth_ == 0) {
        ConstructPending();
    }
}

void World::RunStarts() {
    // A first-activation step may create components that start in the same pass.
    std::vector<Component*> waiting;
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (c->gameObject().destroyed() || c->started_) {
            continue;
        }
        if (!c->isActiveAndEnabled()) {
            // An inactive component keeps startQueued_ set and waits for a later pass, so Activate
            // does not queue it a second time.
            waiting.push_back(c);
            continue;
        }
        c->started_ = true;
        c->startQueued_ = false;
        c->OnFirstActive();
    }
    startQueue_ = std::move(waiting);
}

void World::RunFixedStep() {
    time_.inFixedStep = true;
    float frameDelta = time_.deltaTime;
    // Handlers that read deltaTime get the fixed step here; the frame's own value is put back
    // afterwards.
    time_.deltaTime = time_.fixedDeltaTime;
    RunStarts();
    // The count is taken once, so components registered during the pass wait for the next one.
    // Destroyed ones stay in the list, inactive, until EndFrame.
    std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c->started_ && c->isActiveAndEnabled()) {
            c->OnFixedStep();
        }
    }
    physics_->Step(time_.fixedDeltaTime);
    time_.deltaTime = frameDelta;
    time_.inFixedStep = false;
}

void World::RunFrame() {
    RunStarts();
    std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c->started_ && c->isActiveAndEnabled()) {
            c->OnFrame();
        }
    }
}

void World::DeliverTriggerEnter(GameObject& self, Collider& other) {
    if (self.destroyed_ || !self.activeInHierarchy_) {
        return;
    }
    for (std::size_t i = 0; i < self.components_.size(); ++i) {
        Component& c = *self.components_[i];
        if (c.created_) {
            c.OnTriggerEnter(other);
        }
    }
}

void World::EndFrame() {
    // OnDestroyed may destroy more objects; the loop repeats until none are queued, so they all go
    // in this frame.
    while (!pendingDestroy_.empty()) {
        auto pending = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& weak : pending) {
            if (auto o = weak.lock()) {
                DestroyImmediate(*o);
            }
        }
    }
    coroutines_.Prune();
    if (componentsRemoved_) {
        // These tests read each component's object, so both lists must be purged before graveyard_
        // frees the objects.
        std::erase_if(components_, [](Component* c) { return c->gameObject().destroyed(); });
        std::erase_if(startQueue_, [](Component* c) { return c->gameObject().destroyed(); });
        componentsRemoved_ = false;
    }
    graveyard_.clear();
}

void World::Step(float frameSeconds) {
    stepping_ = true;
    time_.frameCount += 1;
    time_.unscaledDeltaTime = frameSeconds;
    time_.unscaledTime += frameSeconds;
    time_.deltaTime = frameSeconds * time_.timeScale;
    time_.time += time_.deltaTime;

    // Answers from other threads land between frames, before any component runs.
    mainThread_->RunPending();
    RunStarts();
    // Fixed steps from the accumulated scaled time; a cap keeps a stalled frame from spiralling.
    fixedAccumulator_ += time_.deltaTime;
    int steps = 0;
    // With 1/60 s frames and a 0.02 s step, the first frame runs no fixed step and the next five
    // run one each. The tolerance accepts a sum that rounding left just short of a step.
    while (fixedAccumulator_ >= time_.fixedDeltaTime - 1e-9 && steps < kMaxFixedStepsPerFrame) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        RunFixedStep();
        ++steps;
    }
    // Reaching the cap drops the remaining backlog, so the next frame does not start behind.
    if (steps == kMaxFixedStepsPerFrame) {
        fixedAccumulator_ = 0;
    }
    RunFrame();
    // Sequences resume after the frame handlers and before EndFrame, so what they destroy also
    // goes in this frame.
    coroutines_.ResumeReady();
    EndFrame();
    stepping_ = false;

    if (pendingScene_ >= 0) {
        // A scene asked for outright goes before one still loading in the background.
        BuildScene(std::exchange(pendingScene_, -1));
    } else if (pendingAsyncScene_ >= 0 && asyncFramesLeft_-- <= 0) {
        // Requested during frame N, the count goes from 1 to 0 at the end of N, and the scene is
        // built at the end of N+1. The pending fields are cleared before BuildScene so that a load
        // requested by the new scene is kept.
        int index = pendingAsyncScene_;
        auto load = std::move(pendingLoad_);
        pendingAsyncScene_ = -1;
        BuildScene(index);
        if (load) {
            load->progress = 1;
            load->isDone = true;
        }
    }
    input_.ClearEdges();
}

void World::RunFrames(int frames) {
    // A target rate of 0 or less falls back to 60, about 0.0167 s per frame.
    float frame = 1.0f / static_cast<float>(time_.targetFrameRate > 0 ? time_.targetFrameRate : 60);
    for (int i = 0; i < frames; ++i) {
        Step(frame);
    }
}

}  // namespace fg
