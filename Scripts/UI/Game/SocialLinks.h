#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace fg {

// Where the chat-server and social-media buttons lead. They live in the player's settings file
// (docs/settings.md) so that the targets change without a rebuild.
struct SocialLinks {
    static constexpr std::string_view kDefaultDiscordInvite = "https://discord.gg/floeguard";
    static constexpr std::string_view kDefaultTwitterProfile = "https://x.com/floeguardgame";

    std::string discordInvite{kDefaultDiscordInvite};
    std::string twitterProfile{kDefaultTwitterProfile};

    // $XDG_CONFIG_HOME/floeguard/settings.json, else ~/.config/floeguard/settings.json; empty when
    // neither variable names an absolute directory.
    static std::filesystem::path SettingsFile();

    // The links of SettingsFile().
    static SocialLinks Load();
    // A missing file or key gives the default quietly. A file that cannot be read or parsed, and a
    // value that is not an http or https address, are reported on stderr and give the default.
    static SocialLinks LoadFrom(const std::filesystem::path& file);
};

}  // namespace fg
