/*
 * Builds the stage a run is played on as world objects: a camera with two views, the sky that
 * hangs on it, clouds, layered scenery, the fort and the guard wall. The camera is made first
 * because the sky is parented to it and parallax layers are given a pointer to it. The run
 * controller gets into the field through function hooks for the fort's look and the camera pans,
 * and through a reference to the wall's trigger.
 */
#include "scenes/GamePlayField.h"

#include <vector>

#include "Scripts/CameraController.h"
#include "Scripts/Environment/Cloud.h"
#include "Scripts/Environment/Parallax.h"
#include "Scripts/Environment/Sky.h"
#include "Scripts/GameManager.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/SpriteRenderer.h"
#include "scenes/GamePlayConfig.h"

namespace fg {

namespace cfg = GamePlayConfig;

namespace {

// The two views are animator states that carry a target position and a pan time, and one flag,
// betweenWaves, switches between them in both directions. The flag starts false, which matches
// GameView, and the camera is placed at that state's own target, so there is no pan to see at the
// start.
GameObject& BuildCamera(World& world) {
    GameObject& camera = world.CreateObject("Main Camera");
    camera.SetPosition(cfg::kGameView);
    camera.AddComponent<CameraComponent>(cfg::kOrthographicSize);
    AnimatorController poses;
    poses.states = {
        {.name = "GameView", .moveTo = cfg::kGameView, .moveSeconds = cfg::kPanSeconds},
        {.name = "BehindWall", .moveTo = cfg::kBehindWallView, .moveSeconds = cfg::kPanSeconds}};
    poses.transitions = {{"GameView", "BehindWall", "betweenWaves", true},
                         {"BehindWall", "GameView", "betweenWaves", false}};
    poses.parameters = {{"betweenWaves", false}};
    camera.AddComponent<FrameAnimator>(poses);
    camera.AddComponent<CameraController>();
    return camera;
}

void BuildSky(World& world, GameObject& camera) {
    GameObject& skyObject = world.CreateObject("Sky", &camera);
    // Local to the camera, so the sky keeps its place in the view while the camera pans.
    skyObject.SetLocalPosition({0, 0, 20});
    std::vector<SpriteRenderer*> skies;
    for (std::size_t i = 0; i < cfg::kSkies.size(); ++i) {
        GameObject& o = world.CreateObject("Sky" + std::to_string(i), &skyObject);
        auto& sprite = o.AddComponent<SpriteRenderer>(cfg::kSkies[i], cfg::kSkySize, 0);
        sprite.SetColor({1, 1, 1, i == 0 ? 1.0f : 0.0f});  // sky 0 on show at the start
        sprite.SetStill(true);  // follows the camera; changes only while the skies swap
        skies.push_back(&sprite);
    }
    auto& sky = skyObject.AddComponent<Sky>();
    sky.Skies = skies;
    sky.SecondsToChange = cfg::kSkySecondsToChange;
    sky.TransitionSeconds = cfg::kSkyTransitionSeconds;
}

// The cloud templates list each other, so a replacement can be replaced in turn.
void BuildClouds(World& world) {
    // Two passes are needed: the templates are first registered with an empty builder so that
    // their addresses exist, then each gets a builder that holds the full list. In a single pass
    // the first cloud's list would lack the later ones.
    std::vector<Template*> templates;
    for (std::size_t i = 0; i < cfg::kCloudPictures.size(); ++i) {
        templates.push_back(&world.AddSceneTemplate({"Cloud", {}}));
    }
    std::vector<const Template*> all(templates.begin(), templates.end());
    for (std::size_t i = 0; i < templates.size(); ++i) {
        // Captured by value because the builder can run after this function's locals are gone.
        templates[i]->build = [i, all](GameObject& o) {
            o.SetLocalScale({cfg::kCloudScale, cfg::kCloudScale, cfg::kCloudScale});
            o.AddComponent<SpriteRenderer>(cfg::kCloudPictures[i], cfg::kCloudSizes[i],
                                           cfg::kCloudOrder);
            o.AddComponent<Cloud>().Clouds = all;
        };
    }
    for (const cfg::CloudStart& start : cfg::kClouds) {
        GameObject& cloud = world.Instantiate(*templates[start.picture], start.position);
        // Set after the instantiation, so the placed cloud keeps its own scale in place of the
        // kCloudScale from its builder.
        cloud.SetLocalScale({start.scale, start.scale, start.scale});
    }
}

void BuildScenery(World& world, GameObject& camera) {
    for (const cfg::SceneryLayer& layer : cfg::kScenery) {
        GameObject& o = world.CreateObject(layer.picture);
        o.SetPosition({layer.anchor.x, layer.anchor.y, 0});
        auto& sprite = o.AddComponent<SpriteRenderer>(layer.picture, layer.size, layer.order);
        sprite.SetPivot(layer.pivot);
        sprite.SetStill(true);  // moves only while the camera pans
        // A share of 0 leaves the layer fixed in the world, without a Parallax component.
        if (layer.parallax != 0) {
            auto& parallax = o.AddComponent<Parallax>();
            parallax.cameraObject = &camera;
            parallax.share = layer.parallax;
        }
    }
}

GameObject& BuildFort(World& world, GameManager& run) {
    GameObject& fort = world.CreateObject("Fort");
    fort.SetPosition(cfg::kFortPosition);
    // The cache pointer is dereferenced here, so the world's skeleton service has to be set before
    // the field is built.
    auto& skeleton =
        fort.AddComponent<SkeletonAnimation>(*world.services().skeletons, cfg::kFortSkeleton);
    skeleton.sortingOrder = cfg::kFortOrder;
    skeleton.skeleton().SetSkin("wood1");
    skeleton.state().SetAnimation("idle", true);
    fort.AddComponent<AudioSource>("fortHit");

    // Both fort hooks refer to this skeleton component, so they are valid while the fort object
    // lives.
    run.hooks.setFortSkin = [&skeleton](const std::string& skin) {
        skeleton.skeleton().SetSkin(skin);
    };
    // The hit shake ends in the setup pose; the flag goes back to fluttering after it.
    run.hooks.playFortAnimation = [&skeleton](const std::string& name, bool loop) {
        skeleton.state().SetAnimation(name, loop,
                                      [&skeleton] { skeleton.state().SetAnimation("idle", true); });
    };
    return fort;
}

GameObject& BuildGuardWall(World& world, GameManager& run) {
    GameObject& wall = world.CreateObject("GuardWall");
    wall.SetPosition(cfg::kGuardWallPosition);
    auto& picture = wall.AddComponent<SpriteRenderer>(
        "art/fort/guard_wall.svg", cfg::kGuardWallPictureSize, cfg::kGuardWallOrder);
    picture.SetPivot(cfg::kGuardWallPivot);

    // The trigger sits on a child so that its tilt turns the collision box and not the wall
    // picture.
    GameObject& body = world.CreateObject("Collider", &wall);
    body.SetPosition(cfg::kGuardWallColliderCenter);
    body.SetLocalRotationZ(cfg::kGuardWallTilt);
    auto& collider = body.AddComponent<BoxCollider>();
    collider.size = cfg::kGuardWallColliderSize;
    collider.isTrigger = true;
    run.guardWall = Ref<Collider>(&collider);
    return wall;
}

}  // namespace

GamePlayField BuildGamePlayField(World& world, GameManager& run) {
    GamePlayField field;
    field.camera = &BuildCamera(world);
    BuildSky(world, *field.camera);
    BuildClouds(world);
    BuildScenery(world, *field.camera);
    field.fort = &BuildFort(world, run);
    field.guardWall = &BuildGuardWall(world, run);

    // BuildCamera has already added the controller, so this finds it; the hooks copy the pointer
    // and do not depend on this local.
    auto* cameraController = field.camera->GetComponent<CameraController>();
    run.hooks.panBehindWall = [cameraController] { cameraController->PanBehindWall(); };
    run.hooks.panToGame = [cameraController] { cameraController->PanToGame(); };
    return field;
}

}  // namespace fg
