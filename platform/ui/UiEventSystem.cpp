/*
 * Turns the pointer's state into widget calls once a frame. OnFrame passes the world's input to
 * Process, which hit-tests once and then handles hover, press or drag, and release in that order,
 * so a press and release within one frame can still click. The hovered, pressed and edited widgets
 * are remembered between frames and reached through Live, since they may be gone or disabled by
 * then.
 */
#include "platform/ui/UiEventSystem.h"

#include "platform/core/World.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiTree.h"
#include "platform/ui/Widget.h"

namespace fg {
namespace {

// The widget when it still exists and takes part in the interface.
template <class T>
T* Live(const Ref<T>& ref) {
    T* widget = ref.get();
    return widget != nullptr && widget->isActiveAndEnabled() ? widget : nullptr;
}

}  // namespace

Widget* UiEventSystem::HitTest(Vec2 screenPx) const {
    auto components = CollectUiComponents(world());
    // The list is in drawing order, so walking it backwards meets the topmost widget first.
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
        auto* widget = dynamic_cast<Widget*>(*it);
        if (widget != nullptr && widget->raycastTarget && widget->ScreenRect().Contains(screenPx)) {
            return widget;
        }
    }
    return nullptr;
}

bool UiEventSystem::IsPointerOverUi() const {
    return HitTest(world().input().pointerPosition) != nullptr;
}

TextInputSink* UiEventSystem::textInput() const {
    InputField* field = Live(editing_);
    // editing_ is cleared only by a press or by disabling, so the field's own state decides
    // whether text still goes to it.
    return field != nullptr && field->editing() ? field : nullptr;
}

void UiEventSystem::Process(const Input& input) {
    Vec2 at = input.pointerPosition;
    Widget* hit = HitTest(at);

    if (!hovered_.Is(hit)) {
        if (Widget* old = Live(hovered_)) {
            old->PointerExit();
        }
        hovered_ = hit;
        if (hit != nullptr) {
            hit->PointerEnter();
        }
    }

    if (input.pointerPressed) {
        if (InputField* field = Live(editing_); field != nullptr && field != hit) {
            field->EndEdit();
        }
        editing_ = nullptr;
        // A press over no widget stores null, so the drags and release that follow reach nobody.
        pressed_ = hit;
        if (hit != nullptr) {
            hit->PointerDown(at);
            if (auto* field = dynamic_cast<InputField*>(hit)) {
                field->BeginEdit();
                editing_ = field;
            }
        }
    } else if (input.pointerHeld) {
        if (Widget* widget = Live(pressed_)) {
            widget->PointerDrag(at);
        }
    }

    if (input.pointerReleased) {
        // The release goes to the widget that was pressed; the click also needs it to be this
        // frame's hit, so dragging off before letting go cancels the click.
        if (Widget* widget = Live(pressed_)) {
            widget->PointerUp(at);
            // A listener of the release may have hidden it.
            if (widget == hit && widget->isActiveAndEnabled()) {
                widget->PointerClick();
            }
        }
        pressed_ = nullptr;
    }
}

void UiEventSystem::OnFrame() {
    Process(world().input());
}

void UiEventSystem::OnDisabled() {
    if (InputField* field = Live(editing_)) {
        field->EndEdit();
    }
    hovered_ = nullptr;
    pressed_ = nullptr;
    editing_ = nullptr;
}

}  // namespace fg
