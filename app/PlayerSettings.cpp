/*
 * Reads the settings file and builds the links from it once, only for the messages this gives.
 */
#include "app/PlayerSettings.h"

#include "Scripts/UI/Game/SocialLinks.h"
#include "app/ProgramName.h"

namespace fg::app {

SettingsFile ReadPlayerSettings() {
    SettingsFile settings = SettingsFile::Read(SettingsFile::DefaultPath(kProgramName));
    SocialLinks::From(&settings);
    return settings;
}

}  // namespace fg::app
