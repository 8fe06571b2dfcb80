#include "Scripts/Misc/Projectile.h"

namespace fg {

// Defined here so the class's type information lives in one object file.
Projectile::~Projectile() = default;

}  // namespace fg
