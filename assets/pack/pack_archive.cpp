#include "assets/pack/pack_archive.h"

#include <zlib.h>

#include <cstring>
#include <limits>
#include <span>
#include <string_view>
#include <utility>

#include "assets/pack/aes256_ctr.h"
#include "assets/source/asset_source.h"
#include "core/bytes/bounded_reader.h"
#include "core/crypto/aes_key_schedule.h"
#include "core/crypto/hex.h"
#include "core/crypto/hmac.h"
#include "core/secure/wipe.h"
#include "core/secure/wipe_guard.h"

namespace qv::core {
namespace {

constexpr char kMagicV1[] = "QVPAK001";
constexpr char kMagicV2[] = "QVPAK002";
constexpr std::size_t kMagicSize = 8;
constexpr std::size_t kHeaderSize = 64;
constexpr std::size_t kTagSize = 32;
constexpr std::size_t kMinimumFileSize = kHeaderSize + kTagSize;
constexpr std::uint64_t kMaxIndexSize = 64ull << 20;
constexpr std::uint64_t kMaxEntrySize = 64ull << 20;
constexpr std::uint64_t kMaxStoredSize = kMaxEntrySize + kTagSize;
constexpr std::size_t kCounterSize = 16;
constexpr std::size_t kSaltSize = 16;
constexpr std::size_t kV2NameSize = 64;
constexpr std::uint8_t kCompressionNone = 0;
constexpr std::uint8_t kCompressionZlib = 1;

bool equalInConstantTime(const std::uint8_t* a, const std::uint8_t* b, std::size_t size) {
    std::uint8_t difference = 0;
    for (std::size_t i = 0; i < size; ++i) difference |= std::uint8_t(a[i] ^ b[i]);
    return difference == 0;
}

bool isLowerHexName(std::string_view name) {
    if (name.size() != kV2NameSize) return false;
    for (const char c : name)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// HMAC(key material, label [, 0x00, context]).
template <std::size_t N>
Sha256Digest deriveKey(const PackKeyMaterial& keyMaterial, const PackLabel<N>& label, const std::uint8_t* context,
                       std::size_t contextSize) {
    std::uint8_t message[N + 1 + kV2NameSize + 32];
    static_assert(sizeof message >= N + 1 + kSaltSize);
    std::memcpy(message, label.data(), N);
    std::size_t length = N;
    if (context != nullptr) {
        message[length++] = 0;
        std::memcpy(message + length, context, contextSize);
        length += contextSize;
    }
    Sha256Digest key = hmacSha256(keyMaterial.data(), keyMaterial.size(), message, length);
    secureWipe(message, sizeof message);
    return key;
}

// The 64-byte header, field by field.
struct PackHeader {
    char magic[kMagicSize];
    std::uint32_t version;
    std::uint32_t entryCount;
    std::uint64_t indexOffset;
    std::uint64_t indexSize;
    std::uint8_t indexCounter[kCounterSize];
    std::uint8_t salt[kSaltSize];
};

// A fault in the header or the index is the archive's, named by its path.
[[noreturn]] void headerFault(const BoundedReader& reader, const ByteFault&) {
    throw AssetError("Geçersiz paket: " + reader.name());
}

[[noreturn]] void indexFault(const BoundedReader& reader, const ByteFault& fault) {
    if (fault.kind == ByteFault::kTrailingBytes) throw AssetError("Paket indeksi fazlalık içeriyor: " + reader.name());
    throw AssetError("Paket indeksi bozuk: " + reader.name());
}

PackHeader readHeader(BoundedReader& reader) {
    PackHeader header;
    reader.read(header.magic, kMagicSize);
    header.version = reader.u32le();
    header.entryCount = reader.u32le();
    header.indexOffset = reader.u64le();
    header.indexSize = reader.u64le();
    reader.read(header.indexCounter, sizeof header.indexCounter);
    reader.read(header.salt, sizeof header.salt);
    reader.expectEnd();
    return header;
}

// One index record: name length and name, then the fixed fields.
std::pair<std::string, PackEntry> readRecord(BoundedReader& index) {
    std::string name(index.countedChars<std::uint16_t>());
    PackEntry entry;
    entry.dataOffset = index.u64le();
    entry.storedSize = index.u32le();
    entry.size = index.u32le();
    entry.compression = index.u8();
    index.read(entry.counter.data(), entry.counter.size());
    index.read(entry.digest.data(), entry.digest.size());
    return {std::move(name), std::move(entry)};
}

}  // namespace

PackArchive::PackArchive(std::string path, const PackSettings& settings)
    : settings_(settings), path_(std::move(path)) {}

PackArchive::~PackArchive() {
    if (schedule_) secureWipe(schedule_.get(), kAes256ScheduleSize);
}

std::unique_ptr<PackArchive> PackArchive::open(const std::string& path, const PackSettings& settings) {
    std::unique_ptr<PackArchive> archive(new PackArchive(path, settings));
    archive->file_.reset(std::fopen(path.c_str(), "rb"));
    if (!archive->file_ || std::fseek(archive->file_.get(), 0, SEEK_END) != 0)
        throw AssetError("Paket açılamadı: " + path);
    const long end = std::ftell(archive->file_.get());
    if (end < 0) throw AssetError("Paket açılamadı: " + path);
    archive->readIndex(std::uint64_t(end));
    return archive;
}

bool PackArchive::readAt(std::uint64_t offset, void* destination, std::size_t count) const {
    if (offset > std::uint64_t(std::numeric_limits<long>::max())) return false;
    std::lock_guard lock(mutex_);
    if (std::fseek(file_.get(), long(offset), SEEK_SET) != 0) return false;
    return std::fread(destination, 1, count, file_.get()) == count;
}

void PackArchive::readIndex(std::uint64_t fileSize) {
    // Header, index and tag in one buffer: the tag covers the first two.
    std::uint8_t headerBytes[kHeaderSize];
    if (fileSize < kMinimumFileSize || !readAt(0, headerBytes, kHeaderSize)) throw AssetError("Geçersiz paket: " + path_);
    BoundedReader headerReader = BoundedReader::over(std::span(headerBytes), path_, headerFault);
    const PackHeader header = readHeader(headerReader);

    const std::string_view magic(header.magic, kMagicSize);
    if (!((header.version == 1 && magic == kMagicV1) || (header.version == 2 && magic == kMagicV2)))
        throw AssetError("Geçersiz paket: " + path_);
    version_ = header.version;

    const PackLabels& labels = settings_.labels;
    Sha256Digest cipherKey, macKey;
    const WipeGuard wipeCipherKey(cipherKey), wipeMacKey(macKey);
    if (version_ == 1) {
        cipherKey = deriveKey(settings_.keyMaterial, labels.v1Cipher, nullptr, 0);
        macKey = deriveKey(settings_.keyMaterial, labels.v1Mac, nullptr, 0);
    } else {
        cipherKey = deriveKey(settings_.keyMaterial, labels.v2OuterCipher, header.salt, kSaltSize);
        macKey = deriveKey(settings_.keyMaterial, labels.v2OuterMac, header.salt, kSaltSize);
    }
    if (schedule_) secureWipe(schedule_.get(), kAes256ScheduleSize);
    schedule_.reset(new std::uint8_t[kAes256ScheduleSize]);
    expandAesKey256(schedule_.get(), cipherKey.data());

    const std::uint64_t indexOffset = header.indexOffset;
    const std::uint64_t indexSize = header.indexSize;
    if (indexOffset < kHeaderSize || indexSize > kMaxIndexSize || indexOffset > fileSize - kTagSize ||
        fileSize - indexOffset - kTagSize != indexSize) {
        throw AssetError("Paket indeksi sınır dışı: " + path_);
    }

    std::string sealed(kHeaderSize + indexSize + kTagSize, '\0');
    auto* bytes = reinterpret_cast<std::uint8_t*>(sealed.data());
    std::memcpy(bytes, headerBytes, kHeaderSize);
    if (!readAt(indexOffset, bytes + kHeaderSize, indexSize + kTagSize)) throw AssetError("Paket okunamadı: " + path_);
    const Sha256Digest tag = hmacSha256(macKey.data(), macKey.size(), bytes, kHeaderSize + indexSize);
    if (!equalInConstantTime(tag.data(), bytes + kHeaderSize + indexSize, kTagSize))
        throw AssetError("Paket bütünlüğü doğrulanamadı: " + path_);

    std::uint8_t* plainIndex = bytes + kHeaderSize;
    aes256Ctr(schedule_.get(), header.indexCounter, 0, plainIndex, indexSize);

    const std::uint64_t tagLength = version_ == 2 ? kTagSize : 0;
    BoundedReader index = BoundedReader::over(std::span(plainIndex, indexSize), path_, indexFault);
    for (std::uint32_t i = 0; i < header.entryCount; ++i) {
        auto [name, entry] = readRecord(index);
        if (entry.dataOffset < kHeaderSize || entry.dataOffset > indexOffset ||
            entry.storedSize > indexOffset - entry.dataOffset || entry.compression > kCompressionZlib ||
            (version_ == 2 && entry.storedSize < kTagSize) ||
            (entry.compression == kCompressionNone && entry.storedSize != entry.size + tagLength))
            throw AssetError("Paket kaydı bozuk: " + name);
        if (entry.size > kMaxEntrySize || entry.storedSize > kMaxStoredSize) throw AssetError("Paket boyutu sınır dışı");
        if (version_ == 2) {
            if (!isLowerHexName(name)) throw AssetError("Geçersiz paket kimliği");
            entry.derivationName = name;
        }
        if (!entries_.emplace(std::move(name), std::move(entry)).second) throw AssetError("Tekrarlı paket kaydı");
    }
    index.expectEnd();
}

std::string PackArchive::readEntry(const PackEntry& entry, const std::string& assetPath) const {
    std::string buffer(entry.storedSize, '\0');
    auto* bytes = reinterpret_cast<std::uint8_t*>(buffer.data());
    if (entry.storedSize != 0 && !readAt(entry.dataOffset, bytes, entry.storedSize))
        throw AssetError("Paket okunamadı: " + assetPath);

    aes256Ctr(schedule_.get(), entry.counter.data(), 0, bytes, buffer.size());

    if (version_ == 2) {
        std::uint8_t derivation[kV2NameSize + 32];
        std::memcpy(derivation, entry.derivationName.data(), kV2NameSize);
        std::memcpy(derivation + kV2NameSize, entry.digest.data(), entry.digest.size());
        const PackLabels& labels = settings_.labels;
        Sha256Digest innerCipherKey = deriveKey(settings_.keyMaterial, labels.v2InnerCipher, derivation, sizeof derivation);
        Sha256Digest innerMacKey = deriveKey(settings_.keyMaterial, labels.v2InnerMac, derivation, sizeof derivation);
        const WipeGuard wipeCipherKey(innerCipherKey), wipeMacKey(innerMacKey);

        const std::size_t bodySize = buffer.size() - kTagSize;
        const Sha256Digest tag = hmacSha256(innerMacKey.data(), innerMacKey.size(), bytes, bodySize);
        if (!equalInConstantTime(tag.data(), bytes + bodySize, kTagSize))
            throw AssetError("Paket içerik MAC hatası: " + assetPath);
        buffer.resize(bodySize);
        bytes = reinterpret_cast<std::uint8_t*>(buffer.data());

        const Sha256Digest innerCounter =
            hmacSha256(innerMacKey.data(), innerMacKey.size(), labels.innerCounter.data(), labels.innerCounter.size());
        std::uint8_t innerSchedule[kAes256ScheduleSize];
        const WipeGuard wipeSchedule(innerSchedule, sizeof innerSchedule);
        expandAesKey256(innerSchedule, innerCipherKey.data());
        aes256Ctr(innerSchedule, innerCounter.data(), 0, bytes, bodySize);
    }

    if (entry.compression == kCompressionZlib) {
        std::string content(entry.size, '\0');
        unsigned char spare = 0;  // zlib wants a valid pointer even for no output
        uLongf produced = entry.size;
        auto* out = entry.size == 0 ? &spare : reinterpret_cast<Bytef*>(content.data());
        if (::uncompress(out, &produced, bytes, uLong(buffer.size())) != Z_OK || produced != entry.size)
            throw AssetError("Paket verisi açılamadı: " + assetPath);
        buffer = std::move(content);
    }

    if (sha256(buffer.data(), buffer.size()) != entry.digest) throw AssetError("Paket verisi doğrulanamadı: " + assetPath);
    return buffer;
}

std::string packLookupDigest(const PackSettings& settings, std::string_view path) {
    std::string message(settings.labels.lookup.data(), settings.labels.lookup.size());
    message.push_back('\0');
    for (char c : normalizeAssetPath(path)) message.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
    const Sha256Digest name =
        hmacSha256(settings.keyMaterial.data(), settings.keyMaterial.size(), message.data(), message.size());
    return toHex(name.data(), name.size());
}

}  // namespace qv::core
