#pragma once

#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextInputSink.h"

namespace fg {

// One line of typed text. The pointer going down on it starts an edit (when interactable); the
// edit ends on Submit, on the pointer going down anywhere else, or when the field is hidden, and
// each end reports the text once. Typing appends at the end; control characters are dropped and
// malformed UTF-8 becomes U+FFFD. The limit counts characters, not bytes; 0 means none.
class InputField : public Selectable, public TextInputSink {
  public:
    std::string placeholder;
    int characterLimit = 0;
    Color backgroundColor = Color::White();
    Color textColor = Color::Rgb(0x202020);
    Color placeholderColor = Color::Rgb(0x202020, 0.5f);
    float fontSize = 36;  // reference units
    float padding = 16;   // reference units between the rect's sides and the text
    float cornerRadius = 0;

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Cut to the limit; listeners run when the text changed.
    void SetText(std::string_view text);

    bool editing() const { return editing_; }
    void BeginEdit();
    void EndEdit();

    void InsertText(std::string_view utf8) override;
    void DeleteBackward() override;
    void Submit() override { EndEdit(); }

    void AppendUi(UiDrawList& list) override;

  protected:
    void OnDisabled() override;

  private:
    void Replace(std::string text);

    std::string text_;
    bool editing_ = false;
};

}  // namespace fg
