#pragma once

#include <string>
#include <vector>

namespace fg {

class Renderer;
class World;

// What keeps an interface readable on any screen, checked on what the world's canvases show
// this frame:
// - every text fits its rect at the size it is drawn (wrapped and shrunk as its label allows);
// - words in <b> stand out: a rich text that uses it is not drawn in the bold face already;
// - every widget lies on the screen;
// - no two neighbours (children of one parent) overlap, each taken with everything it draws.
//   A child that covers its parent's whole rect (a frame round it), and a textless backdrop
//   stretched over it, belong to the parent and are no neighbours; their own children still are
//   one another's. A child lies over its own parent freely (a caption on its tab): put what is
//   drawn on a widget below it rather than beside it. A sibling laid over another by design names
//   it in its `RectTransform::overlapsOnPurpose`.
// Each fault is one readable line naming the objects by their path below the canvas.
std::vector<std::string> FindLayoutFaults(const World& world, Renderer& renderer);

}  // namespace fg
