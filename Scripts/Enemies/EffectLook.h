#pragma once

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fg {

// The look and sound of an effect going off: when its object first becomes active it shows the
// picture and plays the object's audio source through the audio controller, unless `showWhen`
// says the effect has nothing to show.
class EffectLook : public Component {
  public:
    // Inactive child with the effect's pictures; none when the object itself is the picture.
    ObjectRef picture;
    // Unset: always shown.
    std::function<bool()> showWhen;

  protected:
    void OnFirstActive() override;
};

}  // namespace fg
