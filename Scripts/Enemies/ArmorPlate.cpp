/*
 * Passes each trigger contact to its bear, if one is set.
 */
#include "Scripts/Enemies/ArmorPlate.h"

#include "Scripts/Enemies/BigBear.h"

namespace fg {

void ArmorPlate::OnTriggerEnter(Collider& other) {
    if (bear != nullptr) {
        bear->ArmorStruck(other);
    }
}

}  // namespace fg
