/*
 * Starts from the built-in links and, when a settings object is given, replaces each with the
 * result of its lookup, which receives the default as fallback.
 */
#include "Scripts/UI/Game/SocialLinks.h"

#include "platform/os/SettingsFile.h"

namespace fg {

SocialLinks SocialLinks::From(const SettingsFile* settings) {
    SocialLinks links;
    if (settings != nullptr) {
        links.discordInvite = settings->WebAddress("discordInvite", kDefaultDiscordInvite);
        links.twitterProfile = settings->WebAddress("twitterProfile", kDefaultTwitterProfile);
    }
    return links;
}

}  // namespace fg
