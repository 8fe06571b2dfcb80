#include "platform/os/BrowserLauncher.h"

#include <emscripten.h>

namespace fg {

bool StartBrowser(const std::string& url) {
    // A page may open a tab only while handling a tap, and the game sees taps a frame later:
    // when the browser blocks this one, the next tap anywhere opens it.
    MAIN_THREAD_EM_ASM(
        {
            var url = UTF8ToString($0);
            var open = function() {
                return window.open(url, '_blank', 'noopener');
            };
            if (!open()) {
                window.addEventListener('pointerup', open, {once : true});
            }
        },
        url.c_str());
    return true;
}

}  // namespace fg
