#pragma once

namespace fg {

// The Quicksand faces the game uses; widgets name them without needing the font cache.
enum class FontWeight { Regular, Medium, Bold };

}  // namespace fg
