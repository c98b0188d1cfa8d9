#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace qv::core {

struct Item;
struct ItemOriginData;

// The items of one container as the origin binding sees them: the item number
// at each index and a way to give an index a new origin. States adapt their
// own container layouts (offer lists, stall entries, inspected items).
class OriginContainer {
public:
    virtual ~OriginContainer() = default;
    virtual std::size_t count() const = 0;
    // 0 for an empty index.
    virtual std::int64_t itemNumber(std::size_t index) const = 0;
    virtual void setOrigin(std::size_t index, std::shared_ptr<const ItemOriginData> origin) = 0;
};

// Items kept by value.
class ItemValues final : public OriginContainer {
public:
    explicit ItemValues(std::span<Item> items) : items_(items) {}
    std::size_t count() const override { return items_.size(); }
    std::int64_t itemNumber(std::size_t index) const override;
    void setOrigin(std::size_t index, std::shared_ptr<const ItemOriginData> origin) override;

private:
    std::span<Item> items_;
};

// Shared immutable items: a new origin replaces the item with a changed copy.
class SharedItems final : public OriginContainer {
public:
    explicit SharedItems(std::span<std::shared_ptr<const Item>> items) : items_(items) {}
    std::size_t count() const override { return items_.size(); }
    std::int64_t itemNumber(std::size_t index) const override;
    void setOrigin(std::size_t index, std::shared_ptr<const ItemOriginData> origin) override;

private:
    std::span<std::shared_ptr<const Item>> items_;
};

}  // namespace qv::core
