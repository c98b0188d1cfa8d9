#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv::core {

// Loads of fixed-width integers from bytes the caller has already bounded.
template <std::integral T>
T byteSwapped(T value) noexcept {
    if constexpr (sizeof(T) == 1) return value;
    else if constexpr (sizeof(T) == 2) return static_cast<T>(__builtin_bswap16(static_cast<std::uint16_t>(value)));
    else if constexpr (sizeof(T) == 4) return static_cast<T>(__builtin_bswap32(static_cast<std::uint32_t>(value)));
    else return static_cast<T>(__builtin_bswap64(static_cast<std::uint64_t>(value)));
}

template <std::integral T, std::endian Order>
T loadInOrder(const std::uint8_t* at) noexcept {
    T value;
    std::memcpy(&value, at, sizeof value);
    if constexpr (std::endian::native != Order) value = byteSwapped(value);
    return value;
}

template <std::integral T>
T loadLittleEndian(const std::uint8_t* at) noexcept {
    return loadInOrder<T, std::endian::little>(at);
}

template <std::integral T>
T loadBigEndian(const std::uint8_t* at) noexcept {
    return loadInOrder<T, std::endian::big>(at);
}

// What went wrong when a read broke the data's bounds.
struct ByteFault {
    enum Kind : std::uint8_t {
        kTruncated,      // a fixed-size read runs past the end
        kCountPastEnd,   // a counted span's count runs past the end
        kOverLimit,      // a count above the format's limit
        kOutOfRange,     // a seek or sub-range outside the data
        kTrailingBytes,  // bytes left where the format ends
        kNonFinite,      // a float that is NaN or infinite
    };
    Kind kind;
    std::uint64_t position;  // where the failing read began
    std::uint64_t value = 0;  // the size, count or target position asked for
    std::uint64_t limit = 0;  // the limit a count passed
};

// The one bounded byte cursor of every binary file format (3D assets, packs,
// tables): each byte comes through it, every count and size is checked
// against what remains, and a fault fails with the format's own error.
//
// The reader either owns its bytes (moved in) or reads bytes the caller
// keeps alive (`over`). It is used by one thread at a time.
class BoundedReader {
public:
    // Throws the format's error for the fault; must not return. Without one,
    // faults are std::runtime_error texts that begin with the reader's name:
    // ": truncated at <position>", ": unexpected trailing bytes", ...
    using Failure = void (*)(const BoundedReader& reader, const ByteFault& fault);

    BoundedReader(std::vector<std::uint8_t>&& bytes, std::string name, Failure failure = nullptr) noexcept;
    // Reads bytes the caller owns and keeps unchanged for the reader's life.
    static BoundedReader over(std::span<const std::uint8_t> bytes, std::string name, Failure failure = nullptr) noexcept {
        return BoundedReader(bytes, std::move(name), failure);
    }
    static BoundedReader over(std::string_view bytes, std::string name, Failure failure = nullptr) noexcept {
        return BoundedReader({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, std::move(name),
                             failure);
    }

    BoundedReader(BoundedReader&& other) noexcept;
    BoundedReader& operator=(BoundedReader&& other) noexcept;
    BoundedReader(const BoundedReader&) = delete;
    BoundedReader& operator=(const BoundedReader&) = delete;
    ~BoundedReader() = default;

    // Copies n bytes to destination (a null destination skips them) and
    // advances; fails with kTruncated when fewer than n bytes remain.
    void read(void* destination, std::uint64_t n);

    std::uint8_t u8() { return *take(1); }
    std::int8_t i8() { return static_cast<std::int8_t>(u8()); }
    template <std::integral T>
    T le() {
        return loadLittleEndian<T>(take(sizeof(T)));
    }
    template <std::integral T>
    T be() {
        return loadBigEndian<T>(take(sizeof(T)));
    }
    std::uint16_t u16le() { return le<std::uint16_t>(); }
    std::uint32_t u32le() { return le<std::uint32_t>(); }
    std::uint64_t u64le() { return le<std::uint64_t>(); }
    std::int16_t i16le() { return le<std::int16_t>(); }
    std::int32_t i32le() { return le<std::int32_t>(); }
    std::uint16_t u16be() { return be<std::uint16_t>(); }
    std::uint32_t u32be() { return be<std::uint32_t>(); }
    std::uint64_t u64be() { return be<std::uint64_t>(); }
    std::int32_t i32be() { return be<std::int32_t>(); }
    // A little-endian IEEE float; a NaN or an infinity fails with kNonFinite.
    float finiteF32le();

    // The next n bytes as a view into the reader's bytes, then past them.
    std::span<const std::uint8_t> bytes(std::uint64_t n) { return {take(n), static_cast<std::size_t>(n)}; }
    // The same, writable, for a reader that owns its bytes (a format that
    // rewrites a payload where it lies, e.g. deciphers it); a reader over the
    // caller's bytes has none to give and throws std::logic_error.
    bool ownsBytes() const noexcept { return owns_; }
    std::span<std::uint8_t> writableBytes(std::uint64_t n);
    std::string_view chars(std::uint64_t n) { return {reinterpret_cast<const char*>(take(n)), static_cast<std::size_t>(n)}; }

    // A little-endian count of type Count, then that many bytes. A count
    // above `max` fails with kOverLimit, one past the end with kCountPastEnd;
    // the count stays consumed either way.
    template <std::unsigned_integral Count>
    std::span<const std::uint8_t> counted(std::uint64_t max = UINT64_MAX) {
        const std::uint64_t at = position_;
        return takeCounted(at, le<Count>(), max);
    }
    template <std::unsigned_integral Count>
    std::string_view countedChars(std::uint64_t max = UINT64_MAX) {
        const std::span<const std::uint8_t> span = counted<Count>(max);
        return {reinterpret_cast<const char*>(span.data()), span.size()};
    }

    // A reader over the next n bytes (which this one passes), with the same
    // name and failure; it reads the same bytes, so this reader must outlive it.
    BoundedReader sub(std::uint64_t n);

    // Checked moves: skip fails with kTruncated, seek to a position past the
    // end with kOutOfRange.
    void skip(std::uint64_t n) { take(n); }
    void seek(std::uint64_t position) {
        if (position > size_) fail({ByteFault::kOutOfRange, position_, position});
        position_ = position;
    }

    // Fails with kTrailingBytes unless every byte was read.
    void expectEnd() const;

    bool has(std::uint64_t n) const noexcept { return n <= size_ - position_; }
    std::uint64_t remaining() const noexcept { return size_ - position_; }
    std::uint64_t position() const noexcept { return position_; }
    std::uint64_t size() const noexcept { return size_; }
    const std::string& name() const noexcept { return name_; }

    // Throws the reader's failure for this fault.
    [[noreturn]] void fail(const ByteFault& fault) const;

private:
    BoundedReader(std::span<const std::uint8_t> bytes, std::string name, Failure failure) noexcept
        : data_(bytes.data()), size_(bytes.size()), name_(std::move(name)), failure_(failure) {}

    const std::uint8_t* take(std::uint64_t n) {
        if (n > size_ - position_) fail({ByteFault::kTruncated, position_, n});
        const std::uint8_t* at = data_ + position_;
        position_ += n;
        return at;
    }
    std::span<const std::uint8_t> takeCounted(std::uint64_t countAt, std::uint64_t count, std::uint64_t max) {
        if (count > max) fail({ByteFault::kOverLimit, countAt, count, max});
        if (count > size_ - position_) fail({ByteFault::kCountPastEnd, countAt, count});
        const std::uint8_t* at = data_ + position_;
        position_ += count;
        return {at, static_cast<std::size_t>(count)};
    }

    std::vector<std::uint8_t> owned_;
    bool owns_ = false;
    const std::uint8_t* data_ = nullptr;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
    std::string name_;
    Failure failure_ = nullptr;
};

// The default texts, for formats that report them under their own error type.
std::string describe(const BoundedReader& reader, const ByteFault& fault);

}  // namespace qv::core
