#include "assets/pack/pack_archive.h"

#include <zlib.h>

#include <cstring>
#include <limits>
#include <string_view>

#include "assets/pack/aes256_ctr.h"
#include "assets/source/asset_source.h"
#include "core/crypto/aes_key_schedule.h"
#include "core/crypto/hex.h"
#include "core/crypto/hmac.h"
#include "core/secure/wipe.h"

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
constexpr std::size_t kRecordFixedSize = 67;
constexpr std::size_t kV2NameSize = 64;
constexpr std::uint8_t kCompressionNone = 0;
constexpr std::uint8_t kCompressionZlib = 1;

// Header fields.
constexpr std::size_t kVersionAt = 8;
constexpr std::size_t kEntryCountAt = 12;
constexpr std::size_t kIndexOffsetAt = 16;
constexpr std::size_t kIndexSizeAt = 24;
constexpr std::size_t kIndexCounterAt = 32;
constexpr std::size_t kSaltAt = 48;
constexpr std::size_t kSaltSize = 16;

template <typename T>
T loadLittleEndian(const std::uint8_t* p) {
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) value |= T(p[i]) << (8 * i);
    return value;
}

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

void wipe(Sha256Digest& key) { secureWipe(key.data(), key.size()); }

// Reads the fixed-width fields of the decrypted index; the caller checks
// that a whole record fits before it starts.
class IndexCursor {
public:
    IndexCursor(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::size_t position() const { return position_; }
    std::size_t remaining() const { return size_ - position_; }
    template <typename T>
    T read() {
        const T value = loadLittleEndian<T>(data_ + position_);
        position_ += sizeof(T);
        return value;
    }
    void read(void* out, std::size_t count) {
        std::memcpy(out, data_ + position_, count);
        position_ += count;
    }
    std::string readText(std::size_t count) {
        std::string text(reinterpret_cast<const char*>(data_ + position_), count);
        position_ += count;
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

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
    std::uint8_t header[kHeaderSize];
    if (fileSize < kMinimumFileSize || !readAt(0, header, kHeaderSize)) throw AssetError("Geçersiz paket: " + path_);

    const std::uint32_t version = loadLittleEndian<std::uint32_t>(header + kVersionAt);
    const std::string_view magic(reinterpret_cast<const char*>(header), kMagicSize);
    if (!((version == 1 && magic == kMagicV1) || (version == 2 && magic == kMagicV2)))
        throw AssetError("Geçersiz paket: " + path_);
    version_ = version;

    const PackLabels& labels = settings_.labels;
    Sha256Digest cipherKey, macKey;
    if (version_ == 1) {
        cipherKey = deriveKey(settings_.keyMaterial, labels.v1Cipher, nullptr, 0);
        macKey = deriveKey(settings_.keyMaterial, labels.v1Mac, nullptr, 0);
    } else {
        cipherKey = deriveKey(settings_.keyMaterial, labels.v2OuterCipher, header + kSaltAt, kSaltSize);
        macKey = deriveKey(settings_.keyMaterial, labels.v2OuterMac, header + kSaltAt, kSaltSize);
    }
    if (schedule_) secureWipe(schedule_.get(), kAes256ScheduleSize);
    schedule_.reset(new std::uint8_t[kAes256ScheduleSize]);
    expandAesKey256(schedule_.get(), cipherKey.data());
    wipe(cipherKey);

    const std::uint64_t indexOffset = loadLittleEndian<std::uint64_t>(header + kIndexOffsetAt);
    const std::uint64_t indexSize = loadLittleEndian<std::uint64_t>(header + kIndexSizeAt);
    if (indexOffset < kHeaderSize || indexSize > kMaxIndexSize || indexOffset > fileSize - kTagSize ||
        fileSize - indexOffset - kTagSize != indexSize) {
        wipe(macKey);
        throw AssetError("Paket indeksi sınır dışı: " + path_);
    }

    std::string sealed(kHeaderSize + indexSize + kTagSize, '\0');
    auto* bytes = reinterpret_cast<std::uint8_t*>(sealed.data());
    std::memcpy(bytes, header, kHeaderSize);
    if (!readAt(indexOffset, bytes + kHeaderSize, indexSize + kTagSize)) {
        wipe(macKey);
        throw AssetError("Paket okunamadı: " + path_);
    }
    const Sha256Digest tag = hmacSha256(macKey.data(), macKey.size(), bytes, kHeaderSize + indexSize);
    wipe(macKey);
    if (!equalInConstantTime(tag.data(), bytes + kHeaderSize + indexSize, kTagSize))
        throw AssetError("Paket bütünlüğü doğrulanamadı: " + path_);

    std::uint8_t* index = bytes + kHeaderSize;
    aes256Ctr(schedule_.get(), header + kIndexCounterAt, 0, index, indexSize);

    const std::uint32_t entryCount = loadLittleEndian<std::uint32_t>(header + kEntryCountAt);
    const std::uint64_t tagLength = version_ == 2 ? kTagSize : 0;
    IndexCursor cursor(index, indexSize);
    for (std::uint32_t i = 0; i < entryCount; ++i) {
        if (cursor.remaining() < 2) throw AssetError("Paket indeksi bozuk: " + path_);
        const std::uint16_t nameLength = cursor.read<std::uint16_t>();
        if (cursor.remaining() < std::size_t(nameLength) + kRecordFixedSize - 2)
            throw AssetError("Paket indeksi bozuk: " + path_);
        std::string name = cursor.readText(nameLength);
        PackEntry entry;
        entry.dataOffset = cursor.read<std::uint64_t>();
        entry.storedSize = cursor.read<std::uint32_t>();
        entry.size = cursor.read<std::uint32_t>();
        entry.compression = cursor.read<std::uint8_t>();
        cursor.read(entry.counter.data(), entry.counter.size());
        cursor.read(entry.digest.data(), entry.digest.size());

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
    if (cursor.position() != indexSize) throw AssetError("Paket indeksi fazlalık içeriyor: " + path_);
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

        const std::size_t bodySize = buffer.size() - kTagSize;
        const Sha256Digest tag = hmacSha256(innerMacKey.data(), innerMacKey.size(), bytes, bodySize);
        if (!equalInConstantTime(tag.data(), bytes + bodySize, kTagSize)) {
            wipe(innerCipherKey);
            wipe(innerMacKey);
            throw AssetError("Paket içerik MAC hatası: " + assetPath);
        }
        buffer.resize(bodySize);
        bytes = reinterpret_cast<std::uint8_t*>(buffer.data());

        const Sha256Digest innerCounter =
            hmacSha256(innerMacKey.data(), innerMacKey.size(), labels.innerCounter.data(), labels.innerCounter.size());
        std::uint8_t innerSchedule[kAes256ScheduleSize];
        expandAesKey256(innerSchedule, innerCipherKey.data());
        aes256Ctr(innerSchedule, innerCounter.data(), 0, bytes, bodySize);
        secureWipe(innerSchedule, sizeof innerSchedule);
        wipe(innerCipherKey);
        wipe(innerMacKey);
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
