#pragma once

#include <string>

// The two per-user folders of the client. The roaming one holds what follows
// the player ("/prefs", "/vault"); the local one the working files, the log
// files, "/crashes" and the guide's browser data. Neither is created here.
//
// The override is set on the main thread during start-up, before any other
// thread asks for a folder; afterwards it is only read.
namespace pc {

enum class KnownFolder {
    RoamingAppData,  // $XDG_CONFIG_HOME, else $HOME/.config
    LocalAppData,    // $XDG_DATA_HOME, else $HOME/.local/share
};

// The user's folder of that kind without a trailing '/'; empty when the user
// has no home folder to derive it from.
std::string knownFolderPath(KnownFolder folder);

// Empty unless set: then both folders move side by side under it.
std::string& dataRootOverride();

// Override + "/roaming", or the known folder + "/LumoraQV Tarnwick"; empty
// when there is no per-user folder at all (never a folder at the root).
std::string roamingDataDir();

// Override + "/local", or the known folder + "/LumoraQV Tarnwick"; empty as above.
std::string localDataDir();

}  // namespace pc
