#include "platform/pc/dpapi/data_protection.h"

#include "core/secure/wipe.h"
#include "core/secure/wipe_guard.h"
#include "platform/pc/files/ensure_directory.h"
#include "platform/pc/folders/data_folders.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace pc {
namespace {

constexpr unsigned char kMagic[4] = {'Q', 'V', 'D', 'P'};
constexpr unsigned char kVersion = 1;
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;
constexpr std::size_t kHeaderBytes = sizeof kMagic + 1 + kNonceBytes;
constexpr unsigned char kAssociatedData[] = {'L', 'u', 'm', 'o', 'r', 'a', 'Q', 'V'};
constexpr const char* kKeyFolder = "/vault-key";
constexpr const char* kKeyFile = "/user.key";

using Key = std::array<std::uint8_t, 32>;

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }

private:
    int fd_;
};

struct CipherFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

enum class KeyRead { Found, Missing, Unusable };

KeyRead readKey(const std::string& path, Key& key) {
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (file.get() < 0) return errno == ENOENT ? KeyRead::Missing : KeyRead::Unusable;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != sizeof(Key)) {
        return KeyRead::Unusable;
    }
    std::size_t got = 0;
    while (got < sizeof(Key)) {
        const ssize_t n = ::read(file.get(), key.data() + got, sizeof(Key) - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return KeyRead::Unusable;
        got += static_cast<std::size_t>(n);
    }
    return KeyRead::Found;
}

bool writeAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A new key appears under its name whole or not at all: it is written to a
// private file first (mode 0600 from its creation on) and then linked to the
// key name, which fails when another process got there first.
KeyRead createKey(const std::string& folder, const std::string& path, Key& key) {
    if (RAND_bytes(key.data(), static_cast<int>(sizeof(Key))) != 1) return KeyRead::Unusable;
    std::string temporary = path + ".XXXXXX";
    const Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0) return KeyRead::Unusable;
    const bool written = writeAll(file.get(), key.data(), sizeof(Key)) && ::fsync(file.get()) == 0;
    const bool linked = written && ::link(temporary.c_str(), path.c_str()) == 0;
    const int linkError = errno;
    ::unlink(temporary.c_str());
    if (linked) {
        const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.get() >= 0) ::fsync(dir.get());
        return KeyRead::Found;
    }
    if (written && linkError == EEXIST) return readKey(path, key);
    return KeyRead::Unusable;
}

bool userKey(Key& key) {
    const std::string local = localDataDir();
    if (local.empty() || !pcshell::ensureDirectory(local)) return false;
    const std::string folder = local + kKeyFolder;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    const std::string path = folder + kKeyFile;
    switch (readKey(path, key)) {
    case KeyRead::Found: return true;
    case KeyRead::Missing: return createKey(folder, path, key) == KeyRead::Found;
    case KeyRead::Unusable: return false;
    }
    return false;
}

}  // namespace

bool dpapiProtect(std::span<const unsigned char> plain, std::vector<unsigned char>& blob) {
    if (plain.size() > static_cast<std::size_t>(INT_MAX) - kHeaderBytes - kTagBytes) return false;
    Key key{};
    const qv::core::WipeGuard keyGuard(key);
    if (!userKey(key)) return false;

    std::vector<unsigned char> sealed(kHeaderBytes + plain.size() + kTagBytes);
    std::memcpy(sealed.data(), kMagic, sizeof kMagic);
    sealed[sizeof kMagic] = kVersion;
    unsigned char* nonce = sealed.data() + sizeof kMagic + 1;
    if (RAND_bytes(nonce, static_cast<int>(kNonceBytes)) != 1) return false;

    const Cipher cipher(EVP_CIPHER_CTX_new());
    int length = 0;
    int finalLength = 0;
    unsigned char* out = sealed.data() + kHeaderBytes;
    const bool ok =
        cipher != nullptr && EVP_EncryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) == 1 &&
        EVP_EncryptUpdate(cipher.get(), nullptr, &length, kAssociatedData, sizeof kAssociatedData) == 1 &&
        EVP_EncryptUpdate(cipher.get(), out, &length, plain.data(), static_cast<int>(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(cipher.get(), out + length, &finalLength) == 1 &&
        EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes),
                            out + plain.size()) == 1;
    if (!ok) return false;
    blob = std::move(sealed);
    return true;
}

bool dpapiUnprotect(std::span<const unsigned char> blob, std::vector<unsigned char>& plain) {
    if (blob.size() < kHeaderBytes + kTagBytes || blob.size() > static_cast<std::size_t>(INT_MAX)) return false;
    if (std::memcmp(blob.data(), kMagic, sizeof kMagic) != 0 || blob[sizeof kMagic] != kVersion) return false;
    Key key{};
    const qv::core::WipeGuard keyGuard(key);
    if (!userKey(key)) return false;

    const unsigned char* nonce = blob.data() + sizeof kMagic + 1;
    const std::size_t sealedBytes = blob.size() - kHeaderBytes - kTagBytes;
    const unsigned char* sealed = blob.data() + kHeaderBytes;
    std::array<unsigned char, kTagBytes> tag{};
    std::memcpy(tag.data(), sealed + sealedBytes, kTagBytes);

    std::vector<unsigned char> opened(sealedBytes);
    // Bytes decrypted before a failed tag check are plain text too.
    qv::core::WipeGuard openedGuard(opened);
    const Cipher cipher(EVP_CIPHER_CTX_new());
    int length = 0;
    int finalLength = 0;
    const bool ok =
        cipher != nullptr && EVP_DecryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) == 1 &&
        EVP_DecryptUpdate(cipher.get(), nullptr, &length, kAssociatedData, sizeof kAssociatedData) == 1 &&
        EVP_DecryptUpdate(cipher.get(), opened.data(), &length, sealed, static_cast<int>(sealedBytes)) == 1 &&
        EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes), tag.data()) == 1 &&
        EVP_DecryptFinal_ex(cipher.get(), opened.data() + length, &finalLength) == 1;
    if (!ok) return false;
    qv::core::secureWipe(plain);
    plain = std::move(opened);
    openedGuard.release();
    return true;
}

}  // namespace pc
