#pragma once

namespace fg::test {

struct Screen {
    const char* name;
    int width;
    int height;
};

// From the squarest screen the game supports to the longest phone.
inline constexpr Screen kLayoutScreens[] = {
    {"4x3", 1024, 768}, {"16x9", 1280, 720}, {"19x9", 2340, 1080}};

}  // namespace fg::test
