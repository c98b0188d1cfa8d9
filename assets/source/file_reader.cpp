#include "assets/source/file_reader.h"

#include "assets/source/asset_source.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::core {
namespace {

constexpr std::size_t kReadChunk = 1 << 16;
constexpr const char* kReadFailed = "Asset okunamadı: ";

class Descriptor {
public:
    Descriptor() = default;
    ~Descriptor() { reset(-1); }
    void reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_ = -1;
};

// Non-blocking so that a FIFO planted in a data folder cannot stall the
// reader in open(); it is then refused as not a regular file.
bool openRegular(const std::string& fullPath, Descriptor& file, struct stat& info) {
    file.reset(::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    return file.get() >= 0 && ::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

bool canOpenLayerFile(const std::string& fullPath) {
    Descriptor file;
    struct stat info {};
    return openRegular(fullPath, file, info);
}

bool readLayerFile(const std::string& fullPath, const std::string& requestedPath, std::string& out) {
    Descriptor file;
    struct stat info {};
    if (!openRegular(fullPath, file, info)) return false;

    // One byte past the size the folder reports, so an unchanged file is
    // read in one call with no reallocation; a file that grows while a patch
    // is written beside a running client still reads to its end.
    std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) bytes.resize(bytes.size() * 2 + kReadChunk);
        const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw AssetError(kReadFailed + requestedPath);
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    out = std::move(bytes);
    return true;
}

}  // namespace qv::core
