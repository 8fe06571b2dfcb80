#pragma once

#include <vector>

#include "platform/render/DrawCommand.h"

namespace fg {

// A component that shows something in the world. The draw list asks every active and enabled
// one for its quads each frame; it appends them in the order they are to be drawn.
class IDrawable {
  public:
    virtual ~IDrawable() = default;
    virtual void AppendDrawCommands(std::vector<DrawCommand>& out) const = 0;
};

}  // namespace fg
