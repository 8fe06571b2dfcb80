/*
 * Holds one line of text, edits it and draws it with a caret. Every change goes through Replace,
 * which ignores an equal text and otherwise tells the listeners; set and typed text is first
 * filtered and cut by Append. Typing and deleting have an effect only between BeginEdit and
 * EndEdit, while SetText works at any time.
 */
#include "platform/ui/InputField.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/render/Utf8.h"

namespace fg {
namespace {

bool IsControl(char32_t c) {
    // Covers the control ranges below space and from 0x7F to 0x9F, so line breaks and tabs are
    // dropped as well.
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// `base` followed by the acceptable characters of `added`, up to `limit` characters in all.
std::string Append(std::string_view base, std::string_view added, int limit) {
    std::string out;
    int count = 0;
    auto take = [&](std::string_view text) {
        for (std::size_t pos = 0; pos < text.size();) {
            // Decoding moves `pos` on, which is why the loop has no step of its own.
            char32_t c = DecodeUtf8(text, pos);
            if (IsControl(c)) {
                continue;
            }
            // The count carries over from `base` to `added`: with a limit of 5, "abc" and "defg"
            // give "abcde". Dropped control characters do not use up the limit.
            if (limit > 0 && count >= limit) {
                return;
            }
            AppendUtf8(out, c);
            ++count;
        }
    };
    take(base);
    take(added);
    return out;
}

}  // namespace

void InputField::Replace(std::string text) {
    if (text == text_) {
        return;
    }
    text_ = std::move(text);
    onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string_view text) {
    Replace(Append({}, text, characterLimit));
}

void InputField::BeginEdit() {
    if (interactable() && isActiveAndEnabled()) {
        editing_ = true;
    }
}

void InputField::EndEdit() {
    if (!editing_) {
        return;
    }
    // Cleared before the listeners run, so a listener that ends the edit again does not cause a
    // second report.
    editing_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::InsertText(std::string_view utf8) {
    if (editing_) {
        Replace(Append(text_, utf8, characterLimit));
    }
}

void InputField::DeleteBackward() {
    if (!editing_ || text_.empty()) {
        return;
    }
    // Step back over UTF-8 continuation bytes to the start of the last character.
    std::size_t end = text_.size() - 1;
    // For "é" after "a" the bytes are 61 C3 A9: the scan starts at A9, stops at C3 (index 1), and
    // "a" is kept.
    while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) {
        --end;
    }
    Replace(text_.substr(0, end));
}

void InputField::OnDisabled() {
    Selectable::OnDisabled();
    EndEdit();
}

void InputField::AppendUi(UiDrawList& list) {
    Rect rect = ScreenRect();
    Vec2 scale = PixelScale();
    list.items.push_back(UiFill{rect, backgroundColor * CurrentTint(), cornerRadius * scale.y});
    Rect inner{rect.x + padding * scale.x, rect.y, rect.w - 2 * padding * scale.x, rect.h};
    // The caret blinks twice a second on real time, so it keeps blinking while the game is paused.
    bool caret = editing_ && std::fmod(time().unscaledTime, 1.0) < 0.5;
    if (text_.empty() && !editing_) {
        if (!placeholder.empty()) {
            list.items.push_back(UiText{placeholder, fontSize * scale.y, inner, TextAlign::Left,
                                        placeholderColor, false});
        }
        return;
    }
    // The caret is drawn as part of the string and never stored in `text_`. An empty field being
    // edited therefore draws no text in the half second when the caret is off.
    std::string shown = caret ? text_ + "|" : text_;
    if (!shown.empty()) {
        list.items.push_back(
            UiText{shown, fontSize * scale.y, inner, TextAlign::Left, textColor, false});
    }
}

}  // namespace fg
