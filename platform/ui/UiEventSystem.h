#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/input/Input.h"

namespace fg {

class InputField;
class TextInputSink;
class Widget;

// Routes the pointer to the interface each frame, from the world's input: hover, down, drag, up
// and click to the topmost raycast target under the pointer, and the start and end of text
// edits. One per world, on any object.
class UiEventSystem : public Component {
  public:
    // The topmost active raycast target at a screen point; null over no interface.
    Widget* HitTest(Vec2 screenPx) const;
    // Whether the pointer is over the interface now, so game input can leave those presses alone.
    bool IsPointerOverUi() const;
    // The field being edited, for the window's text-input events; null when none is.
    TextInputSink* textInput() const;

    // One frame of pointer routing; runs every frame from the world's input.
    void Process(const Input& input);

  protected:
    void OnFrame() override;
    void OnDisabled() override;

  private:
    Ref<Widget> hovered_;
    Ref<Widget> pressed_;
    Ref<InputField> editing_;
};

}  // namespace fg
