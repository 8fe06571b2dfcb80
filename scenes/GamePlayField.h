#pragma once

namespace fg {
class World;
class GameObject;
class GameManager;

struct GamePlayField {
    GameObject* camera = nullptr;
    GameObject* fort = nullptr;
    GameObject* guardWall = nullptr;
};

// Camera with its two views, skies, clouds, landscape, fort and guard wall.
GamePlayField BuildGamePlayField(World& world, GameManager& run);

}  // namespace fg
