#pragma once

namespace fg {
class World;

// A scene that shows what the engine draws and how its widgets behave: a looping and one-shot
// skeletal animation with a skin change, sprites, and a panel with every widget.
void BuildShowcaseScene(World& world);

}  // namespace fg
