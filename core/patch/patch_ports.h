#pragma once

#include <string>

namespace qv::core {

// The ports through which the update logic reaches the platform: its files,
// its network and its identity and folders. The shell implements them; the
// update service and the login screen's launcher check use them. Each port
// grows the operations of the update service as that service is built.
class PatchFiles {
public:
    virtual ~PatchFiles();
};

class PatchNet {
public:
    virtual ~PatchNet();
};

class PatchPlatform {
public:
    virtual ~PatchPlatform();
    // The folder of the current patch snapshot; empty when there is none.
    virtual std::string snapshotFolder() = 0;
    // The installed content's release text, worked out on the first call and
    // kept.
    virtual std::string releaseText() = 0;
};

}  // namespace qv::core
