#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace qv::render {

// A GL object name (0 = none) held by an engine record. GL objects have one
// owner, the record whose release operation deletes them, so a name is never
// duplicated: copying a record gives the copy no name (its CPU-only form),
// moving it carries the name over and leaves it in the source as well (the
// moved-from record is destroyed, never released). Destroying a record never
// deletes its objects; only the release operations do.
class GlName {
public:
    GlName() = default;
    GlName(std::uint32_t name) : name_(name) {}  // NOLINT(google-explicit-constructor): a plain GL name
    GlName(const GlName&) {}
    GlName(GlName&& other) noexcept : name_(other.name_) {}
    GlName& operator=(const GlName& other) {
        if (this != &other) name_ = 0;
        return *this;
    }
    GlName& operator=(GlName&& other) noexcept {
        name_ = other.name_;
        return *this;
    }
    GlName& operator=(std::uint32_t name) {
        name_ = name;
        return *this;
    }

    operator std::uint32_t() const { return name_; }  // NOLINT(google-explicit-constructor)
    std::uint32_t* out() { return &name_; }
    // Hands the name over and leaves 0, for the one move that must clear it.
    std::uint32_t take() { return std::exchange(name_, 0); }

private:
    std::uint32_t name_ = 0;
};

// A list of GL names with the same rule: a copy is empty, a move takes the list.
class GlNames {
public:
    GlNames() = default;
    GlNames(const GlNames&) {}
    GlNames(GlNames&& other) noexcept : names_(std::move(other.names_)) {}
    GlNames& operator=(const GlNames& other) {
        if (this != &other) names_.clear();
        return *this;
    }
    GlNames& operator=(GlNames&& other) noexcept {
        if (this != &other) names_ = std::move(other.names_);
        return *this;
    }

    std::vector<std::uint32_t>& names() { return names_; }
    const std::vector<std::uint32_t>& names() const { return names_; }
    bool empty() const { return names_.empty(); }
    std::size_t size() const { return names_.size(); }
    void push_back(std::uint32_t name) { names_.push_back(name); }
    void clear() { names_.clear(); }
    auto begin() const { return names_.begin(); }
    auto end() const { return names_.end(); }
    std::uint32_t operator[](std::size_t i) const { return names_[i]; }

private:
    std::vector<std::uint32_t> names_;
};

}  // namespace qv::render
