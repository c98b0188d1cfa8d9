#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "assets/pack/pack_settings.h"
#include "core/crypto/sha256.h"

namespace qv::core {

// One record of a pack index.
struct PackEntry {
    std::uint64_t dataOffset = 0;
    std::uint32_t storedSize = 0;
    std::uint32_t size = 0;
    std::uint8_t compression = 0;
    std::array<std::uint8_t, 16> counter{};
    Sha256Digest digest{};
    // Version 2: the entry's 64-character name, which feeds its inner keys.
    std::string derivationName;
};

// One opened ".pak" archive ("QVPAK001" or "QVPAK002"): its authenticated
// index and the means to read entries back. Entries may be read from several
// threads at once; only the seek-and-read on the file is serialised.
class PackArchive {
public:
    // Opens the file and reads, authenticates, decrypts and checks its index.
    // Throws AssetError.
    static std::unique_ptr<PackArchive> open(const std::string& path, const PackSettings& settings);

    ~PackArchive();
    PackArchive(const PackArchive&) = delete;
    PackArchive& operator=(const PackArchive&) = delete;

    std::uint32_t version() const { return version_; }
    const std::string& path() const { return path_; }
    const std::map<std::string, PackEntry>& entries() const { return entries_; }

    // Decodes one entry to its content. `assetPath` names it in error texts.
    // Throws AssetError.
    std::string readEntry(const PackEntry& entry, const std::string& assetPath) const;

    // Reads `count` bytes at `offset`; true when all of them were read.
    bool readAt(std::uint64_t offset, void* destination, std::size_t count) const;

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    PackArchive(std::string path, const PackSettings& settings);
    void readIndex(std::uint64_t fileSize);

    std::uint32_t version_ = 0;
    PackSettings settings_;
    std::string path_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    mutable std::mutex mutex_;
    std::unique_ptr<std::uint8_t[]> schedule_;  // archive cipher key, expanded; wiped on release
    std::map<std::string, PackEntry> entries_;
};

// The 64-character name under which version 2 archives store `path`.
std::string packLookupDigest(const PackSettings& settings, std::string_view path);

}  // namespace qv::core
