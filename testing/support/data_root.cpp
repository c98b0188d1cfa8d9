#include "testing/support/data_root.h"

#include "platform/pc/folders/data_folders.h"

#include <utility>

namespace qv::testing {

DataRoot::DataRoot(std::string root) : previous_(pc::dataRootOverride()) { pc::dataRootOverride() = std::move(root); }

DataRoot::~DataRoot() { pc::dataRootOverride() = previous_; }

}  // namespace qv::testing
