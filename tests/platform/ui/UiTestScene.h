#pragma once

#include <string>

#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEventSystem.h"

namespace fg {

// A 1920x1080 canvas (one reference unit per pixel, top-left placement) with an event system,
// and a pointer driven through whole frames of the world.
class UiTestScene {
  public:
    UiTestScene() { canvasObject.AddComponent<Canvas>().SetScreen({1920, 1080}); }

    // A widget of type T on a new object at `rect` (pixels), below `parent` or the canvas.
    template <class T>
    T& Add(std::string name, Rect rect, GameObject* parent = nullptr) {
        GameObject& object = world.CreateObject(std::move(name), parent ? parent : &canvasObject);
        UiRectOf(object).Place({0, 0}, rect.Position(), rect.Size());
        return object.AddComponent<T>();
    }

    void Move(Vec2 at) { Frame(at, world.input().pointerHeld, false, false); }
    void Down(Vec2 at) { Frame(at, true, true, false); }
    void Up(Vec2 at) { Frame(at, false, false, true); }
    void Tap(Vec2 at) {
        Down(at);
        Up(at);
    }

    World world;
    GameObject& canvasObject = world.CreateObject("Canvas");
    UiEventSystem& events = world.CreateObject("EventSystem").AddComponent<UiEventSystem>();

  private:
    void Frame(Vec2 at, bool held, bool pressed, bool released) {
        Input& input = world.input();
        input.pointerPosition = at;
        input.pointerHeld = held;
        input.pointerPressed = pressed;
        input.pointerReleased = released;
        world.Step(1.0f / 60);
    }
};

}  // namespace fg
