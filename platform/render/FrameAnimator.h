#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/render/AnimatorController.h"

namespace fg {

// Runs an AnimatorController on its object in scaled game time: swaps the SpriteRenderer's
// picture frame by frame and moves the object for states with a pose. It stands still while
// the time scale is 0, though parameter changes still switch states.
class FrameAnimator : public Component {
  public:
    // A controller that names unknown states or parameters is reported; those parts are
    // dropped and the rest runs.
    explicit FrameAnimator(AnimatorController controller);

    // Unknown names are reported once each and ignored (GetBool then answers false).
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    // Empty when the controller has no states.
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view name) const { return CurrentStateName() == name; }
    // Seconds for one pass of the playing state's pictures, or of its move when that is longer.
    float CurrentStateLength() const;
    // Seconds since the playing state was entered.
    float CurrentStateTime() const { return static_cast<float>(stateTime_); }
    // Starts a state from its beginning now; an unknown name is reported and ignored.
    void Play(std::string_view state);

    // One update: time passes, then the first transition whose condition holds is taken.
    void Advance(float seconds);

  protected:
    void OnCreated() override;
    void OnFrame() override;

  private:
    const AnimatorState* Current() const;
    int FindState(std::string_view name) const;
    float LengthOf(const AnimatorState& state) const;
    bool Holds(const AnimatorTransition& transition) const;
    void Enter(int state);
    void Apply();
    void ReportOnce(const std::string& what);

    AnimatorController controller_;
    std::map<std::string, bool, std::less<>> parameters_;
    std::set<std::string, std::less<>> reported_;
    int state_ = -1;
    double stateTime_ = 0;
    int shownFrame_ = -1;
    Vec3 moveFrom_;
    bool moving_ = false;
    bool live_ = false;  // created on its object: pictures and moves can be applied
};

}  // namespace fg
