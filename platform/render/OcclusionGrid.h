#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <vector>

namespace fg {

// Which parts of the output are certain to be painted over by opaque pixels drawn later in
// the frame, in cells of a few pixels. Walking a frame's shapes from the last drawn to the
// first, a shape whose every cell is covered can be left undrawn: nothing of it would show.
class OcclusionGrid {
  public:
    static constexpr int kCell = 2;  // pixels a side

    // An empty grid over an output of `width` x `height` pixels.
    void Reset(int width, int height);
    // True when every pixel inside the parallelogram (corners in order around it) lies in a
    // covered cell; a parallelogram off the output hides nothing of the frame and is hidden.
    bool Hides(const std::array<SDL_FPoint, 4>& corners) const;
    // The parallelogram is painted opaque: cells wholly inside it, with a margin, are covered.
    void Cover(const std::array<SDL_FPoint, 4>& corners);

  private:
    struct CellRange {
        int left, top, right, bottom;  // inclusive
    };
    CellRange Touched(const std::array<SDL_FPoint, 4>& corners) const;

    int columns_ = 0;
    int rows_ = 0;
    std::vector<std::uint8_t> covered_;
};

}  // namespace fg
