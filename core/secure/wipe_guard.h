#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/secure/wipe.h"

namespace qv::core {

// Wipes a secret on every way out of a scope, a throw included. A secret
// that the scope hands on when it succeeds is released before the scope
// ends, so that only a failure wipes it.
class WipeGuard {
public:
    WipeGuard(void* data, std::size_t size) noexcept : target_(data), size_(size), wipe_(&wipeBytes) {}
    explicit WipeGuard(std::string& text) noexcept : target_(&text), wipe_(&wipeText) {}
    explicit WipeGuard(std::u16string& text) noexcept : target_(&text), wipe_(&wipeWideText) {}
    explicit WipeGuard(std::vector<unsigned char>& bytes) noexcept : target_(&bytes), wipe_(&wipeVector) {}
    template <std::size_t N>
    explicit WipeGuard(std::array<std::uint8_t, N>& bytes) noexcept : WipeGuard(bytes.data(), N) {}
    explicit WipeGuard(SecretString& secret) noexcept
        : target_(&secret), wipe_([](void* target, std::size_t) noexcept { static_cast<SecretString*>(target)->clear(); }) {}
    // Anything that wipes itself: grants, secret strings, reconnect data.
    template <class Owner>
        requires requires(Owner& owner) { owner.wipe(); }
    explicit WipeGuard(Owner& owner) noexcept
        : target_(&owner), wipe_([](void* target, std::size_t) noexcept { static_cast<Owner*>(target)->wipe(); }) {}

    ~WipeGuard() {
        if (wipe_ != nullptr) wipe_(target_, size_);
    }
    WipeGuard(const WipeGuard&) = delete;
    WipeGuard& operator=(const WipeGuard&) = delete;

    // The secret lives on: the scope handed it over.
    void release() noexcept { wipe_ = nullptr; }

private:
    using Wipe = void (*)(void* target, std::size_t size) noexcept;
    static void wipeBytes(void* target, std::size_t size) noexcept { secureWipe(target, size); }
    static void wipeText(void* target, std::size_t) noexcept { secureWipe(*static_cast<std::string*>(target)); }
    static void wipeWideText(void* target, std::size_t) noexcept {
        secureWipe(*static_cast<std::u16string*>(target));
    }
    static void wipeVector(void* target, std::size_t) noexcept {
        secureWipe(*static_cast<std::vector<unsigned char>*>(target));
    }

    void* target_;
    std::size_t size_ = 0;
    Wipe wipe_;
};

}  // namespace qv::core
