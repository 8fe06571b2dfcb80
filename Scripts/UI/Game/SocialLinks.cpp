/*
 * Starts from the built-in links and replaces each one only when the settings file offers a usable
 * address. LoadFrom returns the defaults at the first failure that concerns the whole file, while
 * ReadLink judges each key separately, so one bad entry does not cost the other.
 */
#include "Scripts/UI/Game/SocialLinks.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/os/LinkOpener.h"
#include "platform/util/Log.h"

namespace fg {

namespace {

// Keeps `link` unless the file names a usable address under `key`.
void ReadLink(const nlohmann::json& settings, const char* key, const std::filesystem::path& file,
              std::string& link) {
    auto it = settings.find(key);
    if (it == settings.end()) {
        return;
    }
    // The type test must come first: get_ref throws on a value that is not a string, and this runs
    // outside LoadFrom's try block.
    if (!it->is_string() || !IsWebAddress(it->get_ref<const std::string&>())) {
        log::Warn("settings '{}': \"{}\" must be an http or https address; using {}", file.string(),
                  key, link);
        return;
    }
    link = it->get<std::string>();
}

std::filesystem::path AbsoluteDirFromEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return {};
    }
    std::filesystem::path dir(value);
    // A relative base directory is invalid and ignored, as the XDG convention asks.
    return dir.is_absolute() ? dir : std::filesystem::path();
}

}  // namespace

// With XDG_CONFIG_HOME unset or relative and HOME=/home/player, the result is
// /home/player/.config/floeguard/settings.json.
std::filesystem::path SocialLinks::SettingsFile() {
    std::filesystem::path base = AbsoluteDirFromEnv("XDG_CONFIG_HOME");
    if (base.empty()) {
        std::filesystem::path home = AbsoluteDirFromEnv("HOME");
        if (home.empty()) {
            return {};
        }
        base = home / ".config";
    }
    return base / "floeguard" / "settings.json";
}

SocialLinks SocialLinks::Load() {
    std::filesystem::path file = SettingsFile();
    return file.empty() ? SocialLinks{} : LoadFrom(file);
}

SocialLinks SocialLinks::LoadFrom(const std::filesystem::path& file) {
    SocialLinks links;
    std::error_code error;
    // The error_code overload returns false instead of throwing when the path cannot be checked,
    // so that case also gives the defaults quietly.
    if (!std::filesystem::exists(file, error)) {
        return links;
    }
    std::ifstream in(file);
    if (!in) {
        log::Warn("cannot read settings '{}'; using the default links", file.string());
        return links;
    }
    nlohmann::json settings;
    try {
        settings = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        log::Warn("settings '{}' is not valid JSON ({}); using the default links", file.string(),
                  e.what());
        return links;
    }
    // Valid JSON such as [1, 2] parses but has no keys to look up; this check reports it instead
    // of letting it pass as a file without links.
    if (!settings.is_object()) {
        log::Warn("settings '{}' must hold a JSON object; using the default links", file.string());
        return links;
    }
    ReadLink(settings, "discordInvite", file, links.discordInvite);
    ReadLink(settings, "twitterProfile", file, links.twitterProfile);
    return links;
}

}  // namespace fg
