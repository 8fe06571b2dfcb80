// Any bytes as the player's settings file: the social links and the online keys must come out
// as a web address each (the given one or the default) and never crash the reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Scripts/UI/Game/SocialLinks.h"
#include "app/OnlineSettings.h"
#include "fuzz/FuzzFile.h"
#include "platform/os/LinkOpener.h"
#include "platform/os/SettingsFile.h"
#include "platform/util/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fg::log::ScopedSink quiet([](fg::log::Level, std::string_view) {});
    auto file = fg::fuzz::WriteScratchFile("settings.json", data, size);
    fg::SettingsFile settings = fg::SettingsFile::Read(file);
    fg::SocialLinks links = fg::SocialLinks::From(&settings);
    fg::app::OnlineSettings online = fg::app::ReadOnlineSettings(settings, "http://127.0.0.1:7700");
    if (!fg::IsWebAddress(links.discordInvite) || !fg::IsWebAddress(links.twitterProfile) ||
        !fg::IsWebAddress(online.backendUrl)) {
        std::abort();
    }
    return 0;
}
