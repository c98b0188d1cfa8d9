#include "assets/items/compact_item_table.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "assets/items/item_row.h"
#include "assets/source/asset_source.h"
#include "core/bytes/bounded_reader.h"

namespace qv::core {
namespace {

constexpr std::string_view kMagic = "LQITEM02";
constexpr std::uint64_t kHeaderSize = 492;
constexpr std::uint64_t kMaxFileSize = 268435456;  // 256 MiB
constexpr std::uint64_t kMaxIds = 1000000;
constexpr std::uint64_t kMinRowWidth = 52;
constexpr std::uint64_t kMaxRowWidth = 208;
constexpr std::uint64_t kIndexEntrySize = 8;
constexpr std::uint32_t kMaxTextLength = 65536;
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr int kNumberColumns = 50;

constexpr const char* kFormat = "Lumora compact item format";
constexpr const char* kCounts = "Lumora compact item counts";
constexpr const char* kColumnLayout = "Lumora compact column layout";
constexpr const char* kRowWidth = "Lumora compact row width";
constexpr const char* kFraming = "Lumora compact item framing";
constexpr const char* kIdentity = "Lumora compact item identity";
constexpr const char* kBounds = "Lumora compact item bounds";
constexpr const char* kOverflow = "Lumora compact integer overflow";
constexpr const char* kStringBounds = "Lumora compact string bounds";
constexpr const char* kStringLength = "Lumora compact string length";

std::uint32_t loadLE(const std::uint8_t* at, int width) {
    switch (width) {
        case 1: return at[0];
        case 2: return loadLittleEndian<std::uint16_t>(at);
        default: return loadLittleEndian<std::uint32_t>(at);
    }
}

// Any read past the file is the table's bounds fault; in the string pool a
// text whose offset or length field passes the pool is out of bounds, one
// whose length is too large or passes the pool has a bad length.
[[noreturn]] void fileFault(const BoundedReader&, const ByteFault&) { throw AssetError(kBounds); }

[[noreturn]] void poolFault(const BoundedReader&, const ByteFault& fault) {
    const bool length = fault.kind == ByteFault::kOverLimit || fault.kind == ByteFault::kCountPastEnd;
    throw AssetError(length ? kStringLength : kStringBounds);
}

// Cells of one width are decoded a group at a time, which the compiler
// turns into vector loads and adds. A run's last group may decode cells past
// the run; they land in the slack of the decoded values or are decoded again
// by the next run.
constexpr int kCellGroup = 4;

template <int Width>
void decodeCells(const std::uint8_t* __restrict at, const std::int32_t* __restrict bases, std::int32_t* __restrict out,
                 int count) {
    for (int k = 0; k < count; k += kCellGroup) {
        for (int j = k; j < k + kCellGroup; ++j) {
            out[j] = static_cast<std::int32_t>(loadLE(at + Width * j, Width) + static_cast<std::uint32_t>(bases[j]));
        }
    }
}

// A cell whose stored value may pass what its column's base leaves of the
// int32 range.
struct LimitedCell {
    std::uint32_t offset;
    std::uint32_t maxStored;
};

template <int Width>
bool anyAbove(const std::uint8_t* row, const LimitedCell* cells, int count) {
    bool above = false;
    for (int k = 0; k < count; ++k) above |= loadLE(row + cells[k].offset, Width) > cells[k].maxStored;
    return above;
}

std::uint32_t widthMax(int width) {
    return width == 4 ? std::numeric_limits<std::uint32_t>::max() : (1U << (8 * width)) - 1;
}

}  // namespace

CompactItemTable::CompactItemTable(std::string fileBytes) : bytes_(std::move(fileBytes)) {
    const std::uint64_t size = bytes_.size();
    if (size < kHeaderSize || size > kMaxFileSize || !bytes_.starts_with(kMagic)) throw AssetError(kFormat);
    BoundedReader file = BoundedReader::over(bytes_, {}, fileFault);
    file.skip(kMagic.size());
    readCounts(file);
    readColumns(file);
    rowsStart_ = kHeaderSize + kIndexEntrySize * idCount_;
    poolStart_ = rowsStart_ + rowWidth_ * rowCount_;
    if (poolStart_ + poolSize_ != size) throw AssetError(kFraming);
    checkIndex();
    checkValues();
    checkTexts();
    idRanges_ = IdRangeIndex(idCount_, [this](std::uint64_t entry) { return idAt(entry); });
}

void CompactItemTable::readCounts(BoundedReader& file) {
    idCount_ = file.u32le();
    rowCount_ = file.u32le();
    rowWidth_ = file.u32le();
    poolSize_ = file.u32le();
    if (idCount_ < 1 || idCount_ > kMaxIds || rowCount_ < 1 || idCount_ < rowCount_ || rowWidth_ < kMinRowWidth ||
        rowWidth_ > kMaxRowWidth) {
        throw AssetError(kCounts);
    }
}

void CompactItemTable::readColumns(BoundedReader& file) {
    std::uint32_t runningOffset = 0;
    for (int c = 0; c < kColumns; ++c) {
        Column& column = columns_[c];
        column.base = file.i32le();
        column.offset = file.u32le();
        column.width = file.u8();
        if (column.offset != runningOffset || (column.width != 1 && column.width != 2 && column.width != 4)) {
            throw AssetError(kColumnLayout);
        }
        bases_[c] = column.base;
        if (columnRuns_.empty() || columnRuns_.back().width != column.width) {
            columnRuns_.push_back({static_cast<std::uint8_t>(c), 0, column.width});
        }
        ++columnRuns_.back().count;
        runningOffset += column.width;
    }
    if (runningOffset != rowWidth_) throw AssetError(kRowWidth);
}

// The sections' bounds were checked by the load (their sizes add up to the
// file's), so lookups index into them directly.
std::span<const std::uint8_t> CompactItemTable::section(std::uint64_t start, std::uint64_t size) const {
    return {reinterpret_cast<const std::uint8_t*>(bytes_.data()) + start, static_cast<std::size_t>(size)};
}

const std::uint8_t* CompactItemTable::indexEntries() const { return section(kHeaderSize, kIndexEntrySize * idCount_).data(); }

const std::uint8_t* CompactItemTable::rowCells(std::uint64_t row) const {
    return section(rowsStart_, rowWidth_ * rowCount_).subspan(row * rowWidth_, rowWidth_).data();
}

BoundedReader CompactItemTable::pool() const { return BoundedReader::over(section(poolStart_, poolSize_), {}, poolFault); }

std::uint32_t CompactItemTable::idAt(std::uint64_t indexEntry) const {
    return loadLittleEndian<std::uint32_t>(indexEntries() + indexEntry * kIndexEntrySize);
}

std::uint32_t CompactItemTable::u32At(std::uint64_t offset) const {
    BoundedReader file = BoundedReader::over(bytes_, {}, fileFault);
    file.seek(offset);
    return file.u32le();
}

std::uint32_t CompactItemTable::stored(std::uint64_t row, const Column& column) const {
    return loadLE(rowCells(row) + column.offset, column.width);
}

std::uint64_t CompactItemTable::rowOf(std::uint64_t indexEntry) const {
    return loadLittleEndian<std::uint32_t>(indexEntries() + indexEntry * kIndexEntrySize + 4);
}

void CompactItemTable::checkIndex() const {
    BoundedReader index = BoundedReader::over(section(kHeaderSize, kIndexEntrySize * idCount_), {}, fileFault);
    std::uint32_t previous = 0;
    for (std::uint64_t i = 0; i < idCount_; ++i) {
        const std::uint32_t id = index.u32le();
        if (id <= previous || index.u32le() >= rowCount_) throw AssetError(kIdentity);
        previous = id;
    }
}

void CompactItemTable::checkValues() const {
    // Only a column whose base plus its widest stored value can pass the
    // int32 range needs its rows looked at; with the usual small bases that
    // is none of the narrow columns. They are grouped by width so that each
    // group is checked by a loop of plain loads and compares.
    std::array<LimitedCell, kNumberColumns> byteCells{};
    std::array<LimitedCell, kNumberColumns> halfCells{};
    std::array<LimitedCell, kNumberColumns> wordCells{};
    int byteCount = 0;
    int halfCount = 0;
    int wordCount = 0;
    for (int c = 0; c < kNumberColumns; ++c) {
        const Column& column = columns_[c];
        const std::int64_t room = kInt32Max - column.base;
        if (static_cast<std::int64_t>(widthMax(column.width)) <= room) continue;
        const LimitedCell cell{column.offset, static_cast<std::uint32_t>(room)};
        switch (column.width) {
            case 1: byteCells[byteCount++] = cell; break;
            case 2: halfCells[halfCount++] = cell; break;
            default: wordCells[wordCount++] = cell; break;
        }
    }
    if (byteCount + halfCount + wordCount == 0) return;
    BoundedReader rows = BoundedReader::over(section(rowsStart_, rowWidth_ * rowCount_), {}, fileFault);
    for (std::uint64_t r = 0; r < rowCount_; ++r) {
        const std::uint8_t* row = rows.bytes(rowWidth_).data();
        if (anyAbove<1>(row, byteCells.data(), byteCount) || anyAbove<2>(row, halfCells.data(), halfCount) ||
            anyAbove<4>(row, wordCells.data(), wordCount)) {
            throw AssetError(kOverflow);
        }
    }
}

void CompactItemTable::checkTexts() const {
    BoundedReader texts = pool();
    for (std::uint64_t r = 0; r < rowCount_; ++r) {
        for (int c : {kNameColumn, kDetailTextColumn}) {
            const std::int64_t offset = std::int64_t{stored(r, columns_[c])} + columns_[c].base;
            if (offset > kInt32Max) throw AssetError(kOverflow);
            // A negative base can put a text before the pool; that is as far
            // out of the pool as one past its end.
            if (offset < 0) throw AssetError(kStringBounds);
            texts.seek(static_cast<std::uint64_t>(offset));
            texts.counted<std::uint32_t>(kMaxTextLength);
        }
    }
}

std::int64_t CompactItemTable::value(std::uint64_t row, int column) const {
    if (row >= rowCount_ || column < 0 || column >= kColumns) throw AssetError(kBounds);
    return std::int64_t{stored(row, columns_[column])} + columns_[column].base;
}

std::string CompactItemTable::text(std::uint32_t offset) const { return std::string(textView(offset)); }

std::string_view CompactItemTable::textView(std::uint32_t offset) const {
    BoundedReader texts = pool();
    texts.seek(offset);
    return texts.countedChars<std::uint32_t>(kMaxTextLength);
}

// Column values computed in 32 bits wrap exactly as the 64-bit sum would
// once cut to 32 bits; the load checked that every number column's value
// fits, and a text offset that did not was refused too.
void CompactItemTable::decodeRow(std::uint64_t row, DecodedRow& values) const {
    static_assert(kDecodeSlack >= kCellGroup - 1);
    const std::uint8_t* cells = rowCells(row);
    // Groups read up to three cells past a row: into the next row, or for
    // the last row into a padded copy, never past the file.
    std::array<std::uint8_t, kMaxRowWidth + kCellGroup * 4> lastRow;
    if (row + 1 == rowCount_) {
        std::memcpy(lastRow.data(), cells, rowWidth_);
        std::memset(lastRow.data() + rowWidth_, 0, kCellGroup * 4);
        cells = lastRow.data();
    }
    for (const ColumnRun& run : columnRuns_) {
        const std::uint8_t* at = cells + columns_[run.first].offset;
        const std::int32_t* bases = bases_.data() + run.first;
        std::int32_t* out = values.data() + run.first;
        switch (run.width) {
            case 1: decodeCells<1>(at, bases, out, run.count); break;
            case 2: decodeCells<2>(at, bases, out, run.count); break;
            default: decodeCells<4>(at, bases, out, run.count); break;
        }
    }
}

std::vector<std::uint64_t> CompactItemTable::allIds() const {
    std::vector<std::uint64_t> ids;
    ids.reserve(idCount_);
    for (std::uint64_t i = 0; i < idCount_; ++i) ids.push_back(idAt(i));
    return ids;
}

bool CompactItemTable::find(std::uint64_t id, ItemRow& row) const {
    if (id < 1 || id > std::numeric_limits<std::uint32_t>::max()) return false;
    // Binary search (lower bound) over the index entries of the id's range.
    const IdRangeIndex::Entries entries = idRanges_.entries(id);
    const std::uint8_t* index = indexEntries();
    std::uint64_t first = entries.first;
    const std::uint64_t end = entries.end;
    for (std::uint64_t length = end - first; length > 0;) {
        const std::uint64_t half = length / 2;
        if (loadLittleEndian<std::uint32_t>(index + (first + half) * kIndexEntrySize) < id) {
            first += half + 1;
            length -= half + 1;
        } else {
            length = half;
        }
    }
    if (first == end || loadLittleEndian<std::uint32_t>(index + first * kIndexEntrySize) != id) return false;

    DecodedRow values;
    decodeRow(rowOf(first), values);
    row.id = id;
    row.icon = values[0];
    row.amountKind = values[1];
    row.column2 = values[2];
    row.potionSkillId = values[3];
    std::copy_n(values.begin() + 4, row.columns4to9.size(), row.columns4to9.begin());
    std::copy_n(values.begin() + 10, row.detailValues.size(), row.detailValues.begin());
    row.name.assign(textView(static_cast<std::uint32_t>(values[kNameColumn])));
    row.detailText.assign(textView(static_cast<std::uint32_t>(values[kDetailTextColumn])));
    return true;
}

}  // namespace qv::core
