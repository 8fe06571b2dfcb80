/*
 * Picks one data folder from the candidate places, then checks that it is a directory and holds
 * the required entries. Problems come back as text in the result, with the path and its source
 * still filled in.
 */
#include "platform/os/AssetRoot.h"

#include <system_error>

namespace fg {
namespace {

namespace fs = std::filesystem;

// Compares whole path components after resolving links. For dir /b, /b/bin/game gives "bin/game"
// and is below, while /bx/game gives "../bx/game" and is not, though the text begins alike. The
// directory itself gives "." and counts as below.
bool Below(const fs::path& path, const fs::path& dir) {
    if (dir.empty() || path.empty()) {
        return false;
    }
    std::error_code error;
    const fs::path relative =
        fs::weakly_canonical(path, error).lexically_relative(fs::weakly_canonical(dir, error));
    return !error && !relative.empty() && *relative.begin() != "..";
}

// The first place that is set wins without a look at the disk; FindAssetRoot judges it afterwards.
AssetRoot Chosen(const AssetRootPlaces& places) {
    if (!places.flag.empty()) {
        return {places.flag, "--assets", {}};
    }
    if (!places.environment.empty()) {
        return {places.environment, places.environmentName, {}};
    }
    if (Below(places.executable, places.buildDir)) {
        return {places.buildTreeRoot, "the build tree", {}};
    }
    return {places.executable.parent_path() / places.installed, "the installed layout", {}};
}

// Keeps the message short: seven names show as five and "and 2 more".
std::string Listed(const std::vector<std::string>& names) {
    std::string list;
    constexpr std::size_t kShown = 5;
    for (std::size_t i = 0; i < names.size() && i < kShown; ++i) {
        list += (i == 0 ? "" : ", ") + names[i];
    }
    if (names.size() > kShown) {
        list += " and " + std::to_string(names.size() - kShown) + " more";
    }
    return list;
}

}  // namespace

std::vector<std::string> MissingAssets(const fs::path& root,
                                       const std::vector<std::string>& required) {
    std::vector<std::string> missing;
    for (const std::string& entry : required) {
        std::error_code error;
        // An entry that cannot be examined counts as missing too.
        if (!fs::exists(root / entry, error)) {
            missing.push_back(entry);
        }
    }
    return missing;
}

AssetRoot FindAssetRoot(const AssetRootPlaces& places) {
    AssetRoot root = Chosen(places);
    // Tidies the text only, such as /usr/bin/../share to /usr/share, without following links.
    root.path = root.path.lexically_normal();
    const std::string hint = "; give another with --assets DIR or " + places.environmentName;
    std::error_code error;
    if (!fs::is_directory(root.path, error)) {
        root.error =
            "no asset folder at " + root.path.string() + " (from " + root.source + ")" + hint;
    } else if (auto missing = MissingAssets(root.path, places.required); !missing.empty()) {
        root.error = "the asset folder " + root.path.string() + " (from " + root.source +
                     ") is incomplete: " + Listed(missing) + " missing" + hint;
    }
    return root;
}

fs::path RunningExecutable() {
    std::error_code error;
    fs::path path = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : path;
}

}  // namespace fg
