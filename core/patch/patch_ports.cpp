#include "core/patch/patch_ports.h"

namespace qv::core {

PatchFiles::~PatchFiles() = default;
PatchNet::~PatchNet() = default;
PatchPlatform::~PatchPlatform() = default;

}  // namespace qv::core
