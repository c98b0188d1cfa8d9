#pragma once

// The prefix every object file (".opd") begins with: a version and a name,
// the world's width and length, the zone's collision triangles and a cell
// table the client skips.
//
// Failures are std::runtime_error: "Unsupported OPD header version",
// "Invalid OPD dimensions", and the reader's texts under the file's name
// (counts, truncation, non-finite floats); the cell table's bounds report
// with the count text.

#include <cstdint>
#include <string>
#include <vector>

#include "render/formats/byte_reader.h"

namespace m3 {

// Reads the prefix from the start of `reader`, appends three corners per
// collision triangle to `corners` (never clearing it) and leaves the reader
// at the first byte of the shape table.
void readOpdHeader(ByteReader& reader, std::vector<V3>& corners);

// The collision corners of an object file held whole in `bytes`, read under
// `fileName`, for a stage that needs the triangles before the objects. The
// bytes are only looked at: the caller keeps the file, whether the read
// succeeds or fails.
std::vector<V3> readOpdCollision(const std::vector<std::uint8_t>& bytes, const std::string& fileName);

// A raw 32-bit word compared unsigned with `max`; above it, the count text
// ("<name>: invalid count at <offset>: <value as int32> (max <max>)").
std::uint32_t readBoundedWord(ByteReader& reader, std::uint32_t max);

}  // namespace m3
