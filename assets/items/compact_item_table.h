#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets/items/id_range_index.h"

namespace qv::core {

struct ItemRow;
class BoundedReader;

// The compact item table "live/lumora-items.bin" ("LQITEM02", little-endian):
// a 492-byte header with 52 column descriptors, an ascending id index, rows of
// fixed width and a string pool. The whole file is validated once and then
// kept as bytes; rows are decoded only when asked for.
class CompactItemTable {
public:
    static constexpr int kColumns = 52;
    static constexpr int kNameColumn = 50;
    static constexpr int kDetailTextColumn = 51;

    // Validates everything; throws AssetError ("Lumora compact ...").
    explicit CompactItemTable(std::string fileBytes);

    // Fills the row's table fields for a listed id; false for any other id.
    bool find(std::uint64_t id, ItemRow& row) const;

    // Value of a column (0-51) of a row: the stored value plus the column's
    // base, within the signed 32-bit range.
    std::int64_t value(std::uint64_t row, int column) const;
    // The pool text at a byte offset.
    std::string text(std::uint32_t offset) const;
    // The u32 at a file offset.
    std::uint32_t u32At(std::uint64_t offset) const;
    // Every id of the index, in index order.
    std::vector<std::uint64_t> allIds() const;

    std::uint64_t idCount() const { return idCount_; }
    std::uint64_t rowCount() const { return rowCount_; }
    std::uint64_t rowWidth() const { return rowWidth_; }
    std::uint64_t stringPoolSize() const { return poolSize_; }

private:
    struct Column {
        std::int32_t base = 0;
        std::uint32_t offset = 0;
        std::uint8_t width = 0;
    };
    // Neighbouring columns of one width, decoded together.
    struct ColumnRun {
        std::uint8_t first = 0;
        std::uint8_t count = 0;
        std::uint8_t width = 0;
    };

    void readCounts(BoundedReader& file);
    void readColumns(BoundedReader& file);
    std::span<const std::uint8_t> section(std::uint64_t start, std::uint64_t size) const;
    // A reader over the string pool whose faults are the table's.
    BoundedReader pool() const;
    const std::uint8_t* indexEntries() const;
    const std::uint8_t* rowCells(std::uint64_t row) const;
    std::uint32_t stored(std::uint64_t row, const Column& column) const;
    std::string_view textView(std::uint32_t offset) const;
    // The 52 column values and room for a group of cells decoded past them.
    static constexpr int kDecodeSlack = 3;
    using DecodedRow = std::array<std::int32_t, kColumns + kDecodeSlack>;
    void decodeRow(std::uint64_t row, DecodedRow& values) const;
    std::uint32_t idAt(std::uint64_t indexEntry) const;
    std::uint64_t rowOf(std::uint64_t indexEntry) const;
    void checkIndex() const;
    void checkValues() const;
    void checkTexts() const;

    std::string bytes_;
    std::uint64_t idCount_ = 0;
    std::uint64_t rowCount_ = 0;
    std::uint64_t rowWidth_ = 0;
    std::uint64_t poolSize_ = 0;
    std::uint64_t rowsStart_ = 0;
    std::uint64_t poolStart_ = 0;
    std::array<Column, kColumns> columns_{};
    std::array<std::int32_t, kColumns + kDecodeSlack> bases_{};
    std::vector<ColumnRun> columnRuns_;
    IdRangeIndex idRanges_;
};

}  // namespace qv::core
