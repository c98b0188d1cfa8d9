#include "render/loading/android_asset_source.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <stdexcept>

#include "assets/source/asset_source.h"
#include "assets/source/file_reader.h"
#include "assets/source/pc_asset_manager.h"
#include "render/formats/asset_path.h"

namespace {

// A patched file may hold one byte less than a base asset: the two limits
// differ on purpose.
constexpr std::uint64_t kMaxPatchedAssetBytes = 67108863;
constexpr std::uint64_t kMaxAssetBytes = 67108864;

constexpr const char* kCancelled = "Asset preparation cancelled";
constexpr const char* kUnavailable = "Asset unavailable: ";
constexpr const char* kRemoved = "Removed asset: ";
constexpr const char* kDeletedFolder = "/.deleted/";

class File {
public:
    File() = default;
    ~File() {
        if (fd_ >= 0) ::close(fd_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // A regular file opened for reading, or false. Non-blocking, so a FIFO
    // planted in a folder cannot stall the open.
    bool openRegular(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat info {};
        if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return false;
        size_ = std::uint64_t(info.st_size);
        return true;
    }
    std::uint64_t size() const { return size_; }

    // Reads exactly size() bytes; false when the file ends early or fails.
    bool readAll(std::vector<std::uint8_t>& bytes) const {
        bytes.resize(size_);
        std::uint64_t filled = 0;
        while (filled < size_) {
            const ssize_t got = ::read(fd_, bytes.data() + filled, size_ - filled);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            filled += std::uint64_t(got);
        }
        return true;
    }

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

void throwIfCancelled(const std::function<bool()>& cancelled) {
    if (cancelled && cancelled()) throw std::runtime_error(kCancelled);
}

// Only a path that the path rule leaves as it is may name a file in the
// patch folder; every other path (one with "..", capitals, control bytes)
// goes to the base read, which applies the data-path rule.
bool consultsPatchFolder(const std::string& patchRoot, const std::string& path) {
    if (patchRoot.empty() || path.empty() || path.front() == '/' || path.find("..") != std::string::npos) return false;
    try {
        return qv::core::checkAssetPath(path) == path;
    } catch (const std::runtime_error&) {
        return false;
    }
}

std::optional<std::vector<std::uint8_t>> readPatched(const std::string& patchRoot, const std::string& path) {
    if (qv::core::canOpenLayerFile(patchRoot + kDeletedFolder + path)) {
        throw qv::core::MissingAssetError(kRemoved + path, path);
    }
    File file;
    if (!file.openRegular(patchRoot + "/" + path)) return std::nullopt;
    if (file.size() > kMaxPatchedAssetBytes) throw std::runtime_error("Invalid patched asset size");
    std::vector<std::uint8_t> bytes;
    if (!file.readAll(bytes)) throw std::runtime_error("Patched asset read failed: " + path);
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> readAndroidAsset(const PcAssetManagerObject& manager, const std::string& path) {
    if (!qv::core::isValidDataPath(path)) throw qv::core::MissingAssetError(kUnavailable + path, path);
    if (manager.packReader) {
        std::string content;
        if (!manager.packReader(path, content)) throw qv::core::MissingAssetError(kUnavailable + path, path);
        if (content.size() > kMaxAssetBytes) throw qv::core::AssetError("Asset too large");
        return {content.begin(), content.end()};
    }
    for (const std::string& root : manager.roots) {
        File file;
        if (!file.openRegular(root + "/" + path)) continue;
        if (file.size() > kMaxAssetBytes) throw qv::core::AssetError("Asset too large");
        std::vector<std::uint8_t> bytes;
        if (!file.readAll(bytes)) throw qv::core::AssetError("Asset read failed");
        return bytes;
    }
    throw qv::core::MissingAssetError(kUnavailable + path, path);
}

m3::AssetLoader androidAssetSource(std::shared_ptr<const PcAssetManagerObject> manager, std::string patchRoot,
                                   std::function<bool()> cancelled) {
    return [manager = std::move(manager), patchRoot = std::move(patchRoot),
            cancelled = std::move(cancelled)](const std::string& path) {
        throwIfCancelled(cancelled);
        if (consultsPatchFolder(patchRoot, path)) {
            if (auto patched = readPatched(patchRoot, path)) return std::move(*patched);
        }
        if (!manager) throw qv::core::MissingAssetError(kUnavailable + path, path);
        std::vector<std::uint8_t> bytes = readAndroidAsset(*manager, path);
        throwIfCancelled(cancelled);
        return bytes;
    };
}
