#include "platform/os/ProcessClock.h"

#include <emscripten.h>

namespace fg {

std::optional<double> SecondsSinceProcessStart() {
    // The page's clock starts at navigation: the player's wait includes the download.
    return EM_ASM_DOUBLE({ return performance.now() / 1000; });
}

}  // namespace fg
