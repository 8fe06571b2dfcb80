/*
 * Holds the small skeleton that the animation tests share, with helpers to load it and to reduce
 * draw commands to picture names. Expected numbers in those tests come from its setup pose: the
 * body is at (0, 1), the arm starts at (0.5, 1) pointing up, and the hand's offset of 0.25 along
 * it gives (0.5, 1.25). Changing a value here therefore changes results in several test files.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/SkeletonData.h"
#include "platform/render/DrawCommand.h"

namespace fg::testing {

// A body on a root with an arm turned a quarter up, and an empty hat slot. "blue" recolours the
// torso and the cap; the hand lives only in the shared default skin.
inline constexpr const char* kFixtureJson = R"({
  "bones": [
    {"name": "root"},
    {"name": "body", "parent": "root", "y": 1},
    {"name": "arm", "parent": "body", "x": 0.5, "rotation": 90}
  ],
  "slots": [
    {"name": "body", "bone": "body", "attachment": "torso"},
    {"name": "arm", "bone": "arm", "attachment": "hand", "color": {"g": 0.8}},
    {"name": "hat", "bone": "body"}
  ],
  "skins": {
    "default": {
      "body": {"torso": {"picture": "art/test/torso.png", "width": 1, "height": 2}},
      "arm": {"hand": {"picture": "art/test/hand.png", "x": 0.25, "width": 0.5, "height": 0.2,
                       "pivot": {"x": 0}}},
      "hat": {"cap": {"picture": "art/test/cap.png", "y": 1, "width": 0.4, "height": 0.4}}
    },
    "blue": {
      "body": {"torso": {"picture": "art/test/torso_blue.png", "width": 1, "height": 2}},
      "hat": {"cap": {"picture": "art/test/cap_blue.png", "y": 1, "width": 0.4, "height": 0.4}}
    }
  },
  "animations": {
    "wave": {
      "duration": 1,
      "bones": {
        "arm": {"rotate": [{"time": 0, "value": 0}, {"time": 0.5, "value": 90},
                           {"time": 1, "value": 0}]},
        "body": {"translate": [{"time": 0}, {"time": 1, "x": 2}],
                 "scale": [{"time": 0}, {"time": 0.5, "x": 2}]}
      },
      "slots": {
        "arm": {"color": [{"time": 0}, {"time": 1, "r": 0, "g": 0.5, "a": 0}]}
      }
    },
    "tip": {
      "duration": 1,
      "slots": {"hat": {"attachment": [{"time": 0.25, "name": "cap"},
                                       {"time": 0.75, "name": null}]}}
    },
    "nod": {
      "bones": {"arm": {"rotate": [{"time": 0, "value": 0, "stepped": true},
                                   {"time": 0.5, "value": 45}]}}
    },
    "attack": {
      "bones": {"arm": {"rotate": [{"time": 0, "value": 0}, {"time": 0.5, "value": 30}]}}
    }
  }
})";

// Uses EXPECT because ASSERT returns without a value and cannot compile in a function that returns
// one. After a failed parse the test goes on with the empty skeleton, so the parse error printed
// here explains the failures that follow.
inline std::shared_ptr<const SkeletonData> LoadFixture() {
    SkeletonLoadResult result = SkeletonData::Parse(kFixtureJson, "fixture");
    EXPECT_TRUE(result.ok()) << result.error;
    return result.data;
}

// Keeps the order and any repeats, so comparing the result with a list checks the drawing order
// too.
inline std::vector<std::string> Pictures(const std::vector<DrawCommand>& commands) {
    std::vector<std::string> pictures;
    for (const DrawCommand& command : commands) {
        pictures.push_back(command.picture);
    }
    return pictures;
}

}  // namespace fg::testing
