#include "render/loading/data_texture.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include "render/records/gl_utils.h"

namespace qv::render {
namespace {

void sendRecords(const std::vector<DataRecord>& records, std::uint64_t first, std::uint64_t width,
                 std::uint64_t height) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, GLint(first % kDataTextureWidth), GLint(first / kDataTextureWidth),
                    GLsizei(width), GLsizei(height), GL_RGBA, GL_FLOAT, records[first].data());
}

}  // namespace

void uploadDataTextureTail(std::int32_t texture, std::int32_t unit, const std::vector<DataRecord>& records,
                           std::uint64_t first) {
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
    const std::uint64_t count = records.size();
    if (first >= count) return;
    UnpackStateGuard unpack;  // a row length left by a 2D upload would skew the rows
    if (first % kDataTextureWidth != 0) {
        const std::uint64_t width = std::min(kDataTextureWidth - first % kDataTextureWidth, count - first);
        sendRecords(records, first, width, 1);
        first += width;
    }
    if (count - first >= kDataTextureWidth) {
        const std::uint64_t rows = (count - first) / kDataTextureWidth;
        sendRecords(records, first, kDataTextureWidth, rows);
        first += rows * kDataTextureWidth;
    }
    if (first < count) sendRecords(records, first, count - first, 1);
}

}  // namespace qv::render
