#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Coroutine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/util/Random.h"

namespace fg {

class Physics2D;
class PreferenceStore;
class SoundOutput;
class SkeletonDataCache;
class EventTrace;
class SettingsFile;
class Camera;
class Collider;
struct Replay;
namespace online {
class BackendClient;
}

// A stored object that is instantiated at a point: `build` adds its components and children.
struct Template {
    std::string name;
    std::function<void(GameObject&)> build;
};

struct SceneDefinition {
    std::string name;
    std::function<void(World&)> build;
};

// Loading in the background: the switch happens at the end of a later frame.
struct SceneLoad {
    bool isDone = false;
    float progress = 0;
};

// Services that outlive scenes and belong to the process; the app wires them in.
struct WorldServices {
    PreferenceStore* prefs = nullptr;
    SoundOutput* audio = nullptr;
    SkeletonDataCache* skeletons = nullptr;
    EventTrace* trace = nullptr;  // set while a headless run writes its event trace
    // The game backend's client; empty when the run is offline.
    std::shared_ptr<online::BackendClient> backend;
    // The live run's replay so far, while one is recorded: the score post carries it.
    const Replay* recording = nullptr;
    // The player's settings file as the game found it at start; null: every default.
    const SettingsFile* settings = nullptr;
    // Opens a web address in the system browser without waiting for it. Set only while a player
    // is at the screen: headless runs, replays and the server's verifier never start a process.
    std::function<void(const std::string& url)> openLink;
    // Plays a downloaded replay (compressed as it travels) in the window from the next frame,
    // then comes back; returns why it cannot, in the player's words, or "" when it will. Set
    // only where a window shows runs.
    std::function<std::string(std::string_view compressed)> watchReplay;
};

// What the course of a scene built now depends on besides its input: the clocks, the random
// source and the counters that number objects and stamp moves. A run that begins in the middle
// of a session carries it, so that its replay can begin where the run did.
struct WorldState {
    Time time;
    double fixedAccumulator = 0;
    std::uint64_t random = 0;
    std::uint64_t nextObjectId = 1;
    std::uint64_t nextComponentSeq = 1;
    std::uint64_t transformClock = 0;

    bool operator==(const WorldState&) const = default;
};

// The engine: scene objects, scenes, time, timed sequences, physics, input and random numbers.
// One frame: see docs/architecture.md.
class World {
  public:
    explicit World(std::uint64_t seed = 1);
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Input& input() { return input_; }
    const Input& input() const { return input_; }
    Physics2D& physics() { return *physics_; }
    CoroutineScheduler& coroutines() { return coroutines_; }
    WorldServices& services() { return services_; }
    // Shared with the threads that hand answers back; drained at the start of every frame.
    const std::shared_ptr<MainThreadQueue>& mainThread() const { return mainThread_; }
    Camera* mainCamera() const { return mainCamera_; }
    // The display's size in pixels, known before any scene is built so that cameras created
    // with a scene see the real aspect ratio.
    Vec2 screenSize() const { return screenSize_; }
    void SetScreenSize(Vec2 pixels) { screenSize_ = pixels; }
    void SetMainCamera(Camera* camera) { mainCamera_ = camera; }
    // Advances whenever any object's transform changes (see GameObject::transformStamp).
    std::uint64_t transformClock() const { return transformClock_; }

    // Objects.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    GameObject& Instantiate(const Template& t, Vec3 position, GameObject* parent = nullptr);
    void Destroy(GameObject& object);           // at the end of this frame
    void DestroyImmediate(GameObject& object);  // now
    void KeepAcrossScenes(GameObject& root);
    // Stores a template for as long as the active scene lasts; the address stays valid until
    // the next scene is loaded, so scene objects may keep pointers to it.
    Template& AddSceneTemplate(Template t);
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    GameObject* FindByName(std::string_view name) const;
    const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }
    template <class T>
    T* FindComponent() const {
        for (auto& r : roots_) {
            if (auto* c = r->GetComponentInChildren<T>()) {
                return c;
            }
        }
        return nullptr;
    }

    // Scenes, in build order.
    void RegisterScene(std::string name, std::function<void(World&)> build);
    int SceneIndex(std::string_view name) const;
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    const std::string& sceneName(int buildIndex) const { return scenes_.at(buildIndex).name; }
    // Outside a frame the scene is built at once; asked during a frame, it switches at the
    // frame's end, where background loads switch too, so every scene begins between frames.
    bool LoadScene(std::string_view name);
    bool LoadScene(int buildIndex);
    std::shared_ptr<SceneLoad> LoadSceneAsync(std::string_view name);
    std::shared_ptr<SceneLoad> LoadSceneAsync(int buildIndex);
    int activeSceneIndex() const { return activeScene_; }
    std::string activeSceneName() const;

    // Told of every scene build, with its build index, before the old scene goes.
    std::function<void(int buildIndex)> onSceneBuild;

    WorldState State() const;
    // Only between frames, before a scene is built from it.
    void RestoreState(const WorldState& state);

    // Asks the app to close after this frame (a quit button with no scene to go back to).
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Advances one frame of `frameSeconds` real time.
    void Step(float frameSeconds);
    // Frames stepped at the target frame rate.
    void RunFrames(int frames);

    // Called by the physics adapter: a trigger contact reaches every component of `self`.
    void DeliverTriggerEnter(GameObject& self, Collider& other);

  private:
    friend class GameObject;
    friend class Component;

    void Register(Component& c);
    void Construct(GameObject& root);
    void ConstructPending();
    void Activate(GameObject& o);
    void Deactivate(GameObject& o);
    void RunStarts();
    void RunFixedStep();
    void RunFrame();
    void EndFrame();
    void MarkDestroyed(GameObject& o);
    void DetachFromTree(GameObject& o);
    void BuildScene(int index);

    Time time_;
    Random random_;
    Input input_;
    CoroutineScheduler coroutines_;
    std::unique_ptr<Physics2D> physics_;
    WorldServices services_;
    std::shared_ptr<MainThreadQueue> mainThread_ = std::make_shared<MainThreadQueue>();
    Camera* mainCamera_ = nullptr;
    Vec2 screenSize_{1920, 1080};
    bool quitRequested_ = false;

    std::vector<std::shared_ptr<GameObject>> roots_;
    std::vector<std::shared_ptr<GameObject>> graveyard_;  // freed at the end of the frame
    std::vector<std::weak_ptr<GameObject>> pendingDestroy_;
    std::vector<Component*> components_;  // creation order
    std::vector<Component*> startQueue_;
    std::uint64_t nextObjectId_ = 1;
    std::uint64_t transformClock_ = 0;  // see GameObject::transformStamp
    std::uint64_t nextComponentSeq_ = 1;
    std::vector<std::weak_ptr<GameObject>> pendingConstruct_;
    int constructionDepth_ = 0;
    double fixedAccumulator_ = 0;
    static constexpr int kMaxFixedStepsPerFrame = 8;
    bool componentsRemoved_ = false;

    std::vector<SceneDefinition> scenes_;
    std::deque<Template> sceneTemplates_;
    int activeScene_ = -1;
    int pendingAsyncScene_ = -1;
    int pendingScene_ = -1;  // asked for during a frame
    bool stepping_ = false;
    int asyncFramesLeft_ = 0;
    std::shared_ptr<SceneLoad> pendingLoad_;
};

}  // namespace fg
