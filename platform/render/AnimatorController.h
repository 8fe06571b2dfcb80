#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace fg {

// One state of a frame animation: pictures shown in turn, and optionally a move of the object
// to a pose (a camera pan, a sliding panel) from wherever it is when the state is entered.
struct AnimatorState {
    std::string name{};
    std::vector<std::string> pictures{};  // empty: the state leaves the picture alone
    float framesPerSecond = 12;
    bool loop = true;
    std::optional<Vec3> moveTo{};  // local position reached at the end of the move
    float moveSeconds = 0;
};

// Taken when its condition holds while `from` plays; at most one transition per update.
struct AnimatorTransition {
    std::string from{};  // empty: from any other state
    std::string to{};
    std::string parameter{};  // empty: taken once `from` has played for its whole length
    bool value = true;        // the parameter's value that takes the transition
};

// The state machine a FrameAnimator runs. It starts in the first state; transitions are checked
// in the order listed; `parameters` are the boolean parameters with their start values.
struct AnimatorController {
    std::vector<AnimatorState> states{};
    std::vector<AnimatorTransition> transitions{};
    std::map<std::string, bool> parameters{};
};

}  // namespace fg
