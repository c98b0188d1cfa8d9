#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv::ui {

// 64-bit FNV-1a over the key's bytes: the hash of every string-keyed map of
// the UI and the authored-screen runtime. Transparent, so maps keyed by
// std::string can be searched with a string_view.
struct Fnv1aHash {
    using is_transparent = void;

    static constexpr std::uint64_t hash(std::string_view bytes) {
        std::uint64_t h = 0xcbf29ce484222325ull;
        for (char c : bytes) {
            h ^= static_cast<unsigned char>(c);
            h *= 0x100000001b3ull;
        }
        return h;
    }
    std::size_t operator()(std::string_view key) const { return static_cast<std::size_t>(hash(key)); }
    std::size_t operator()(const std::string& key) const { return static_cast<std::size_t>(hash(key)); }
};

}  // namespace qv::ui
