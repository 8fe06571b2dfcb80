#include "app/PlayerSettings.h"

#include "Scripts/UI/Game/SocialLinks.h"

namespace fg::app {

SettingsFile ReadPlayerSettings() {
    SettingsFile settings = SettingsFile::Read(SettingsFile::DefaultPath());
    SocialLinks::From(&settings);
    return settings;
}

}  // namespace fg::app
