// Run for a build of the game without its window, sound device and network (FG_HEADLESS_ONLY):
// the headless game on the core alone.

#include "app/Application.h"
#include "app/GameAssets.h"
#include "app/HeadlessRun.h"
#include "platform/util/Log.h"

namespace fg::app {

int Run(const Options& options) {
    if (!options.headless) {
        log::Error("this build of the game has no window: run it with --headless");
        return 2;
    }
    const AssetRoot assets = FindGameAssets(options.assetsDir);
    if (!assets.ok()) {
        log::Error("{}", assets.error);
        return 2;
    }
    return RunHeadlessGame(options, assets.path, {});
}

}  // namespace fg::app
