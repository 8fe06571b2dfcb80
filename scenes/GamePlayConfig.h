#pragma once

#include <array>

#include "platform/core/Math.h"

// Layout and look of the gameplay scene: where the camera looks, where the scenery, the fort and
// the guard wall stand, and how the interface is laid out. The game's rules and thresholds live
// with the run logic; this file holds what a designer tunes.
namespace fg::GamePlayConfig {

// Camera. The game view frames the field from just inside the enemies' entry (x -11.5) to the
// fort; the view behind the wall slides right to show the defenders, the miners' path (x 11.7 to
// 18) and the fort while the perk cards are open.
inline constexpr float kOrthographicSize = 5.625f;  // narrow screens switch to 7 at start
inline constexpr Vec3 kGameView{1.2f, 5.0f, -10};
inline constexpr Vec3 kBehindWallView{9.5f, 5.0f, -10};
inline constexpr float kPanSeconds = 1.2f;

// Draw orders: the two sky pictures swap between 0 and 1, everything else sits above them.
// Walkers and defenders sort by height between the fort and the front drifts.
inline constexpr int kCloudOrder = 2;
inline constexpr int kFarMountainsOrder = 3;
inline constexpr int kNearMountainsOrder = 4;
inline constexpr int kHillsOrder = 5;
inline constexpr int kGroundOrder = 6;
inline constexpr int kGuardWallOrder = 8;
inline constexpr int kFortOrder = 9;
inline constexpr int kFrontDriftsOrder = 30000;

// Scenery layers are 40 units wide so a pan of up to 8 units either way stays covered. Far
// layers follow the camera by the given share of its move, which gives the pan its depth.
struct SceneryLayer {
    const char* picture;
    Vec2 anchor;  // where the picture's pivot stands in the game view
    Vec2 size;
    Vec2 pivot;  // y up
    int order;
    float parallax;
};
inline constexpr std::array<SceneryLayer, 5> kScenery{{
    {"art/environment/mountains_far.svg", {1.2f, 3.9f}, {40, 7.5f}, {0.5f, 0}, 3, 0.9f},
    {"art/environment/mountains_near.svg", {1.2f, 4.1f}, {40, 5}, {0.5f, 0}, 4, 0.75f},
    {"art/environment/hills_pines.svg", {1.2f, 3.8f}, {40, 4.1667f}, {0.5f, 0}, 5, 0.5f},
    {"art/environment/ground.svg", {0, 5.3f}, {40, 8}, {0.5f, 1}, 6, 0},
    {"art/environment/drifts_front.svg", {1.2f, -2.625f}, {40, 5}, {0.5f, 0}, 30000, -0.2f},
}};

// Skies in the order the cycle shows them; they follow the camera and cover 4:3 at size 7.
inline constexpr std::array<const char*, 3> kSkies{
    "art/environment/sky_day.svg", "art/environment/sky_dusk.svg", "art/environment/sky_night.svg"};
inline constexpr Vec2 kSkySize{28, 15.75f};
inline constexpr float kSkySecondsToChange = 40;
inline constexpr float kSkyTransitionSeconds = 8;

inline constexpr std::array<const char*, 3> kCloudPictures{
    "art/environment/cloud_1.svg", "art/environment/cloud_2.svg", "art/environment/cloud_3.svg"};
inline constexpr std::array<Vec2, 3> kCloudSizes{
    {{5.417f, 2.292f}, {4.167f, 1.875f}, {6.667f, 2.396f}}};
inline constexpr float kCloudScale = 0.65f;  // replacements; each cloud varies it a little
struct CloudStart {
    int picture;
    Vec3 position;
    float scale;
};
inline constexpr std::array<CloudStart, 5> kClouds{{
    {0, {-9, 9, 1}, 0.65f},
    {2, {-1, 10, 1}, 0.6f},
    {1, {6, 8, 1}, 0.75f},
    {0, {13, 10, 1}, 0.6f},
    {2, {20, 9, 1}, 0.7f},
}};

// The fort: its skeleton's origin sits on the snow 1.3 below the horizon; the wall walk and the
// tower roof carry the upper ranged and the magic defenders' slots.
inline constexpr Vec3 kFortPosition{8.4f, 4.0f, 0};
inline constexpr const char* kFortSkeleton = "skeletons/fort.json";

// The guard wall steps back into the field along the melee slots (4.1, 4.9) to (4.98, 3.05), so
// a walker meets it at the same distance in front of every slot. Its collider is a thin box
// tilted like the wall, its top leaning back to the left.
inline constexpr Vec3 kGuardWallPosition{4.55f, 2.85f, 0};
inline constexpr Vec2 kGuardWallPictureSize{2.16f, 3.26f};
inline constexpr Vec2 kGuardWallPivot{0.741f, 0.049f};
inline constexpr Vec3 kGuardWallColliderCenter{3.55f, 4.0f, 0};
inline constexpr Vec2 kGuardWallColliderSize{0.35f, 3.4f};
inline constexpr float kGuardWallTilt = 25.4f;  // degrees, counter-clockwise

}  // namespace fg::GamePlayConfig
