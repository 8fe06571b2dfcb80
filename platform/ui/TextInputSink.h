#pragma once

#include <string_view>

namespace fg {

// Where typed text goes. The window's event loop forwards text-input events (UTF-8) and the
// editing keys to the event system's current sink, so widgets never see the windowing library.
class TextInputSink {
  public:
    virtual ~TextInputSink() = default;
    virtual void InsertText(std::string_view utf8) = 0;
    virtual void DeleteBackward() = 0;  // Backspace
    virtual void Submit() = 0;          // Return: ends the edit
};

}  // namespace fg
