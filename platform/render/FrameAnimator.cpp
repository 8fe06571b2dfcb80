/*
 * Drives an object's picture and position from a state machine. The constructor drops unusable
 * transitions and selects the first state; each frame then adds time, takes at most one transition
 * and applies the resulting picture and position. Enter resets the clock, shown frame and move
 * together, so a state change at run time has to go through it. Until OnCreated sets live_, states
 * and time can advance but nothing is written to the object.
 */
#include "platform/render/FrameAnimator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/util/Log.h"

namespace fg {
namespace {

// Frame boundaries are multiples of 1/fps; summed frame times land a hair short of them.
constexpr double kFrameSlack = 1e-4;

// Eases a 0..1 progress so that a move starts and ends at rest: 0.25 gives 0.0625 * 2.5 = 0.15625,
// while 0.5 stays 0.5.
float SmoothStep(float t) {
    t = Clamp01(t);
    return t * t * (3 - 2 * t);
}

}  // namespace

FrameAnimator::FrameAnimator(AnimatorController controller)
    : controller_(std::move(controller)),
      parameters_(controller_.parameters.begin(), controller_.parameters.end()) {
    if (controller_.states.empty()) {
        log::Warn("animator: the controller has no states; nothing will animate");
        return;
    }
    for (const AnimatorState& state : controller_.states) {
        // The negated comparison also catches NaN, which a plain <= 0 would let through.
        if (!state.pictures.empty() && !(state.framesPerSecond > 0)) {
            log::Warn(
                "animator: state \"{}\" has {} frames per second; it shows its first "
                "picture only",
                state.name, state.framesPerSecond);
        }
    }
    // Advance passes the target's index straight to Enter, which indexes the states unchecked, so
    // a transition with an unknown target must not survive this.
    std::erase_if(controller_.transitions, [&](const AnimatorTransition& t) {
        // Picks `from` when it is given and unknown, otherwise `to`, so the single lookup below
        // covers both names.
        const std::string& unknown = !t.from.empty() && FindState(t.from) < 0 ? t.from : t.to;
        if (FindState(unknown) < 0) {
            log::Warn("animator: transition \"{}\" -> \"{}\" names no state \"{}\"; dropped",
                      t.from, t.to, unknown);
            return true;
        }
        if (!t.parameter.empty() && !parameters_.contains(t.parameter)) {
            log::Warn(
                "animator: transition \"{}\" -> \"{}\" tests an undeclared parameter "
                "\"{}\"; dropped",
                t.from, t.to, t.parameter);
            return true;
        }
        return false;
    });
    // Stays -1 when there are no states, which the other methods take as nothing to play.
    state_ = 0;
}

void FrameAnimator::SetBool(std::string_view name, bool value) {
    auto found = parameters_.find(name);
    if (found == parameters_.end()) {
        ReportOnce(fmt::format("animator: no parameter \"{}\"; ignored", name));
        return;
    }
    found->second = value;
}

bool FrameAnimator::GetBool(std::string_view name) const {
    auto found = parameters_.find(name);
    return found != parameters_.end() && found->second;
}

const std::string& FrameAnimator::CurrentStateName() const {
    static const std::string kNone;
    const AnimatorState* state = Current();
    return state ? state->name : kNone;
}

float FrameAnimator::CurrentStateLength() const {
    const AnimatorState* state = Current();
    return state ? LengthOf(*state) : 0.0f;
}

void FrameAnimator::Play(std::string_view state) {
    int index = FindState(state);
    if (index < 0) {
        ReportOnce(fmt::format("animator: no state \"{}\" to play; ignored", state));
        return;
    }
    // Restarts the state even if it is already playing. Transitions are not looked at until the
    // next Advance.
    Enter(index);
    Apply();
}

void FrameAnimator::Advance(float seconds) {
    if (state_ < 0) {
        return;
    }
    // Time is added before the checks, so a state can end in the update that completes it. Zero
    // seconds still checks the transitions.
    stateTime_ += seconds;
    for (const AnimatorTransition& transition : controller_.transitions) {
        if (Holds(transition)) {
            // The new state starts at time 0 and any overshoot is dropped: a 0.5 s state left at
            // 0.52 s does not give its successor 0.02 s.
            Enter(FindState(transition.to));
            break;
        }
    }
    Apply();
}

void FrameAnimator::OnCreated() {
    live_ = true;
    if (state_ >= 0) {
        // Enters the state again because an entry made before live_ was set could not record where
        // a move starts. This also restarts its clock.
        Enter(state_);
        Apply();
    }
}

void FrameAnimator::OnFrame() {
    Advance(time().deltaTime);
}

const AnimatorState* FrameAnimator::Current() const {
    return state_ >= 0 ? &controller_.states[state_] : nullptr;
}

int FrameAnimator::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < controller_.states.size(); ++i) {
        if (controller_.states[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

float FrameAnimator::LengthOf(const AnimatorState& state) const {
    // Six pictures at 12 per second last 0.5 s; a 0.8 s move makes the state 0.8 s long. Without a
    // positive rate the pictures add no length.
    float frames = state.framesPerSecond > 0
                       ? static_cast<float>(state.pictures.size()) / state.framesPerSecond
                       : 0.0f;
    return state.moveTo ? std::max(frames, state.moveSeconds) : frames;
}

bool FrameAnimator::Holds(const AnimatorTransition& transition) const {
    const AnimatorState& current = controller_.states[state_];
    // An empty `from` excludes the target itself, or the state would restart on every update while
    // the condition holds.
    if (transition.from.empty() ? transition.to == current.name : transition.from != current.name) {
        return false;
    }
    if (transition.parameter.empty()) {
        // stateTime_ does not wrap in a looping state, so this holds from the end of the first
        // pass onwards.
        return stateTime_ + kFrameSlack >= LengthOf(current);
    }
    return GetBool(transition.parameter) == transition.value;
}

void FrameAnimator::Enter(int state) {
    state_ = state;
    stateTime_ = 0;
    // Matches no frame, so the next Apply sets the picture even if the previous state also showed
    // its frame 0.
    shownFrame_ = -1;
    moving_ = controller_.states[state].moveTo.has_value() && live_;
    if (moving_) {
        moveFrom_ = gameObject().localPosition();
    }
}

void FrameAnimator::Apply() {
    const AnimatorState& state = controller_.states[state_];
    if (moving_) {
        // A move without a positive duration jumps to its target at once and avoids the division.
        float t = state.moveSeconds > 0
                      ? static_cast<float>(stateTime_ / static_cast<double>(state.moveSeconds))
                      : 1.0f;
        float eased = SmoothStep(t);
        const Vec3& to = *state.moveTo;
        gameObject().SetLocalPosition({Lerp(moveFrom_.x, to.x, eased),
                                       Lerp(moveFrom_.y, to.y, eased),
                                       Lerp(moveFrom_.z, to.z, eased)});
        moving_ = t < 1;  // afterwards others may move the object freely
    }
    if (state.pictures.empty() || !live_) {
        return;
    }
    int count = static_cast<int>(state.pictures.size());
    int frame = 0;
    if (state.framesPerSecond > 0) {
        // At 12 pictures per second, 0.16666 s gives 1.99992; the slack lifts it past 2, so the
        // third picture is not shown one update late.
        auto passed =
            static_cast<long long>(std::floor(stateTime_ * state.framesPerSecond + kFrameSlack));
        // With 4 pictures and 5 frames passed, a loop shows index 1 and a single pass holds index
        // 3. The count is narrowed to int only after it has been reduced to the picture range.
        frame = state.loop ? static_cast<int>(passed % count)
                           : static_cast<int>(std::min<long long>(passed, count - 1));
    }
    if (frame == shownFrame_) {
        return;
    }
    shownFrame_ = frame;
    if (auto* sprite = gameObject().GetComponent<SpriteRenderer>()) {
        sprite->SetPicture(state.pictures[frame]);
    }
}

void FrameAnimator::ReportOnce(const std::string& what) {
    if (reported_.insert(what).second) {
        log::Warn("{}", what);
    }
}

}  // namespace fg
