#pragma once

#include <string>
#include <vector>

namespace fg {

class Renderer;
class World;

// What keeps an interface readable on any screen, checked on what the world's canvases show
// this frame:
// - every text fits its rect at the size it is drawn (wrapped and shrunk as its label allows);
// - every widget lies on the screen;
// - no two neighbours (children of one parent) overlap, each taken with everything it draws.
//   A child that covers its parent's whole rect (a frame round it), and a textless backdrop
//   stretched over it, belong to the parent and are no neighbours; their own children still are
//   one another's.
// Each fault is one readable line naming the objects by their path below the canvas.
std::vector<std::string> FindLayoutFaults(const World& world, Renderer& renderer);

}  // namespace fg
