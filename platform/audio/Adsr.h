#pragma once

namespace fg {

// Loudness contour of one layer. `curve` above 1 makes decay and release fall fast first, as
// struck and plucked things do.
struct Adsr {
    float attack = 0.002f;
    float decay = 0;
    float sustain = 1;
    float release = 0.02f;
    float curve = 1;

    // Level at `t` seconds into a layer that lasts `length` seconds, release included.
    float Level(float t, float length) const;

  private:
    float Held(float t) const;
    float Fall(float x) const;
};

}  // namespace fg
