#include "platform/os/PlayerFiles.h"

#include <emscripten.h>

namespace fg {

void PersistPlayerFiles() {
    // The page's save (web/floeguard-page.js) runs one copy at a time and retries a failed one.
    MAIN_THREAD_ASYNC_EM_ASM({
        if (window.fgSave) {
            window.fgSave();
        }
    });
}

}  // namespace fg
