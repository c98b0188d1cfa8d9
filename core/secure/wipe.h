#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qv::core {

// Overwrites memory that held a password, a key, a token or a plain packet
// with zero bytes in a way the optimiser cannot drop as a dead store.
void secureWipe(void* data, std::size_t size) noexcept;

// Wipes the whole capacity, not only the current size: texts that shrank
// still hold their old bytes past the end.
void secureWipe(std::string& text) noexcept;
void secureWipe(std::u16string& text) noexcept;
void secureWipe(std::vector<unsigned char>& bytes) noexcept;

// A string that wipes its bytes when it is destroyed or reassigned. Meant for
// secrets that travel through several layers (login password, tokens).
class SecretString {
public:
    SecretString() = default;
    explicit SecretString(std::string text) : text_(std::move(text)) {}
    SecretString(const SecretString& other) : text_(other.text_) {}
    SecretString(SecretString&& other) noexcept : text_(std::move(other.text_)) { secureWipe(other.text_); }
    SecretString& operator=(SecretString other) noexcept {
        secureWipe(text_);
        text_.swap(other.text_);
        return *this;
    }
    ~SecretString() { secureWipe(text_); }

    const std::string& view() const noexcept { return text_; }
    bool empty() const noexcept { return text_.empty(); }
    std::size_t size() const noexcept { return text_.size(); }
    void clear() noexcept { secureWipe(text_); text_.clear(); }

private:
    std::string text_;
};

}  // namespace qv::core
