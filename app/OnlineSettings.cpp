/*
 * Reads the online keys from the JSON settings file. The result starts out as the defaults and
 * each key replaces its own only when its value is good, so one bad key doesn't spoil the other.
 */
#include "app/OnlineSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/os/LinkOpener.h"
#include "platform/util/Log.h"

namespace fg::app {

OnlineSettings LoadOnlineSettings(const std::filesystem::path& file, std::string_view defaultUrl) {
    OnlineSettings settings{std::string(defaultUrl), true};
    // The error_code overload makes a failed lookup count as a missing file instead of throwing.
    std::error_code error;
    if (file.empty() || !std::filesystem::exists(file, error)) {
        return settings;
    }
    std::ifstream in(file);
    // With exceptions turned off, broken JSON yields a discarded value, which then fails the
    // is_object test.
    nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    // The social links' reader already says what is wrong with a file that is not an object.
    if (!json.is_object()) {
        return settings;
    }
    if (auto url = json.find("backendUrl"); url != json.end()) {
        // is_string has to come first, since get_ref throws on a value of another type.
        if (url->is_string() && IsWebAddress(url->get_ref<const std::string&>())) {
            settings.backendUrl = url->get<std::string>();
        } else {
            log::Warn("settings '{}': \"backendUrl\" must be an http or https address; using {}",
                      file.string(), settings.backendUrl);
        }
    }
    if (auto analytics = json.find("analytics"); analytics != json.end()) {
        if (analytics->is_boolean()) {
            settings.analytics = analytics->get<bool>();
        } else {
            log::Warn("settings '{}': \"analytics\" must be true or false; analytics stay on",
                      file.string());
        }
    }
    return settings;
}

}  // namespace fg::app
