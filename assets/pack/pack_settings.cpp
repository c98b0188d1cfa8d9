#include "assets/pack/pack_settings.h"

#include "core/secure/wipe.h"

namespace qv::core {

PackSettings::~PackSettings() { secureWipe(keyMaterial.data(), keyMaterial.size()); }

}  // namespace qv::core
