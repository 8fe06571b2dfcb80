/*
 * Lists the art and skeletons the game needs and looks for a folder that holds them.
 * FindGameAssets gathers the possible places from the flag, the environment, the build and the
 * installation, and passes them with the list to FindAssetRoot, which makes the choice.
 */
#include "app/GameAssets.h"

#include <cstdlib>

#include "scenes/ChampionConfig.h"
#include "scenes/EnemyConfig.h"
#include "scenes/GamePlayConfig.h"
#include "scenes/GuardConfig.h"

namespace fg::app {

std::vector<std::string> RequiredGameAssets() {
    std::vector<std::string> required{"art",
                                      ChampionConfig::kHeroSkeleton,
                                      GamePlayConfig::kFortSkeleton,
                                      GuardConfig::kAttackerSkeleton,
                                      GuardConfig::kTankSkeleton,
                                      GuardConfig::kGunnerSkeleton,
                                      GuardConfig::kStomperSkeleton,
                                      GuardConfig::kClericSkeleton,
                                      GuardConfig::kMageSkeleton,
                                      GuardConfig::kMinerSkeleton,
                                      GuardConfig::kCarpenterSkeleton};
    // Taken from the enemy table itself, so a kind added there becomes required without a change
    // here. The guards above are listed by hand and need a new entry.
    for (const EnemyConfig::Kind& kind : EnemyConfig::kKinds) {
        required.emplace_back(kind.skeleton);
    }
    return required;
}

AssetRoot FindGameAssets(const std::filesystem::path& flag) {
    // getenv returns null for an unset variable, which is passed on below as an empty string.
    const char* environment = std::getenv(kAssetsVariable);
    // Used twice below: as the path itself, and for its file name, which picks the installed
    // folder. Renaming the program therefore changes where its installed assets are looked for.
    const std::filesystem::path executable = RunningExecutable();
    // Each program's package carries its own copy: share/floeguard, share/floeguard-server.
    return FindAssetRoot(
        {.flag = flag,
         .environmentName = kAssetsVariable,
         .environment = environment != nullptr ? environment : "",
         .executable = executable,
         .buildDir = FG_BUILD_DIR,
         .buildTreeRoot = FG_BUILD_TREE_ASSETS,
         .installed = std::filesystem::path(FG_INSTALLED_DATA) / executable.filename() / "assets",
         .required = RequiredGameAssets()});
}

}  // namespace fg::app
