#pragma once

#include "platform/core/Component.h"

namespace fg {

class BigBear;

// The big bear's armour box, which reaches beyond the bear's body box: contacts with it reach
// only this object's components, so this hands them to the bear, which turns the shot away.
class ArmorPlate : public Component {
  public:
    BigBear* bear = nullptr;

  protected:
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace fg
