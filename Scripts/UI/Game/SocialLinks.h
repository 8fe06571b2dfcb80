#pragma once

#include <string>
#include <string_view>

namespace fg {

class SettingsFile;

// Where the chat-server and social-media buttons lead. They live in the player's settings file
// (docs/settings.md) so that the targets change without a rebuild.
struct SocialLinks {
    static constexpr std::string_view kDefaultDiscordInvite = "https://discord.gg/floeguard";
    static constexpr std::string_view kDefaultTwitterProfile = "https://x.com/floeguardgame";

    std::string discordInvite{kDefaultDiscordInvite};
    std::string twitterProfile{kDefaultTwitterProfile};

    // The links the settings name; without settings, or for a missing key, the default. A value
    // that is not an http or https address is reported once and gives the default.
    static SocialLinks From(const SettingsFile* settings);
};

}  // namespace fg
