#include "ui/toolkit/cairo/font_face.h"

#include <hb-ot.h>
#include <hb.h>

#include <cmath>
#include <limits>
#include <utility>

namespace qv::render {

namespace {

constexpr unsigned kHeadMinLength = 54;
constexpr unsigned kHdmxMinLength = 8;
constexpr unsigned kOs2MinLength = 6;

std::uint32_t be16(const char* p) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) << 8) | static_cast<unsigned char>(p[1]);
}
std::uint32_t be32(const char* p) { return (be16(p) << 16) | be16(p + 2); }

// The table's bytes (empty when the font has none).
std::string tableBytes(hb_face_t* face, const char* tag) {
    hb_blob_t* blob = hb_face_reference_table(face, hb_tag_from_string(tag, 4));
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    std::string out(data != nullptr ? data : "", data != nullptr ? length : 0);
    hb_blob_destroy(blob);
    return out;
}

struct OutlineSink {
    Path* path;
    float scale;
};

void drawMove(hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) {
    auto* s = static_cast<OutlineSink*>(d);
    s->path->moveTo(x * s->scale, -y * s->scale);
}
void drawLine(hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) {
    auto* s = static_cast<OutlineSink*>(d);
    s->path->lineTo(x * s->scale, -y * s->scale);
}
void drawQuad(hb_draw_funcs_t*, void* d, hb_draw_state_t*, float cx, float cy, float x, float y, void*) {
    auto* s = static_cast<OutlineSink*>(d);
    s->path->quadTo(cx * s->scale, -cy * s->scale, x * s->scale, -y * s->scale);
}
void drawCubic(hb_draw_funcs_t*, void* d, hb_draw_state_t*, float c1x, float c1y, float c2x, float c2y, float x,
               float y, void*) {
    auto* s = static_cast<OutlineSink*>(d);
    s->path->cubicTo(c1x * s->scale, -c1y * s->scale, c2x * s->scale, -c2y * s->scale, x * s->scale, -y * s->scale);
}
void drawClose(hb_draw_funcs_t*, void* d, hb_draw_state_t*, void*) { static_cast<OutlineSink*>(d)->path->close(); }

// One set of callbacks for the whole process, made once (thread-safe static).
hb_draw_funcs_t* outlineFuncs() {
    static hb_draw_funcs_t* funcs = [] {
        hb_draw_funcs_t* f = hb_draw_funcs_create();
        hb_draw_funcs_set_move_to_func(f, drawMove, nullptr, nullptr);
        hb_draw_funcs_set_line_to_func(f, drawLine, nullptr, nullptr);
        hb_draw_funcs_set_quadratic_to_func(f, drawQuad, nullptr, nullptr);
        hb_draw_funcs_set_cubic_to_func(f, drawCubic, nullptr, nullptr);
        hb_draw_funcs_set_close_path_func(f, drawClose, nullptr, nullptr);
        hb_draw_funcs_make_immutable(f);
        return f;
    }();
    return funcs;
}

}  // namespace

std::unique_ptr<FontFace> FontFace::load(std::string key, std::string data) {
    if (data.empty() || data.size() > std::numeric_limits<unsigned>::max()) return nullptr;
    std::unique_ptr<FontFace> f(new FontFace());
    f->key = std::move(key);
    f->data_ = std::move(data);
    f->blob_ = hb_blob_create(f->data_.data(), static_cast<unsigned>(f->data_.size()), HB_MEMORY_MODE_READONLY, nullptr,
                              nullptr);
    f->face_ = hb_face_create(f->blob_, 0);
    f->unitsPerEm = static_cast<std::int32_t>(hb_face_get_upem(f->face_));
    f->font_ = hb_font_create(f->face_);
    hb_ot_font_set_funcs(f->font_);
    hb_font_set_scale(f->font_, f->unitsPerEm, f->unitsPerEm);
    hb_font_make_immutable(f->font_);
    if (hb_face_get_glyph_count(f->face_) == 0) return nullptr;

    const std::string head = tableBytes(f->face_, "head");
    if (head.size() >= kHeadMinLength) {
        f->integerPpem = (static_cast<unsigned char>(head[17]) & 0x08) != 0;
        f->yMin = static_cast<std::int16_t>(be16(head.data() + 38));
        f->yMax = static_cast<std::int16_t>(be16(head.data() + 42));
    }
    std::string hdmx = tableBytes(f->face_, "hdmx");
    if (hdmx.size() >= kHdmxMinLength) f->hdmx = std::move(hdmx);
    const std::string os2 = tableBytes(f->face_, "OS/2");
    if (os2.size() >= kOs2MinLength) f->weight = static_cast<std::int32_t>(be16(os2.data() + 4));

    hb_font_extents_t extents{};
    hb_font_get_h_extents(f->font_, &extents);
    f->ascender = extents.ascender;
    f->descender = extents.descender;
    f->lineGap = extents.line_gap;
    return f;
}

FontFace::~FontFace() {
    hb_font_destroy(font_);
    hb_face_destroy(face_);
    hb_blob_destroy(blob_);
}

const Path& FontFace::glyphOutline(std::uint16_t glyph) const {
    std::lock_guard lock(outlineMutex_);
    const auto found = outlines_.find(glyph);
    if (found != outlines_.end()) return found->second;
    Path& path = outlines_[glyph];
    OutlineSink sink{&path, unitsPerEm > 0 ? 1.0f / static_cast<float>(unitsPerEm) : 0.0f};
    hb_font_get_glyph_shape(font_, glyph, outlineFuncs(), &sink);
    return path;
}

std::uint32_t FontFace::nominalGlyph(std::uint32_t codePoint) const {
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(font_, codePoint, &glyph) ? glyph : 0;
}

std::int32_t FontFace::advance(std::uint32_t glyph) const { return hb_font_get_glyph_h_advance(font_, glyph); }

std::int32_t FontFace::hintedAdvance(std::uint32_t glyph, float size) const {
    std::int64_t p = static_cast<std::int64_t>(std::trunc(static_cast<double>(size) * 64));
    if (integerPpem) p &= ~std::int64_t{63};
    if (!hdmx.empty()) {
        const std::uint32_t numRecords = be16(hdmx.data() + 2);
        const std::uint64_t recordSize = be32(hdmx.data() + 4);
        // Bounded by the record count: a record size of 0 would otherwise
        // look at the first record for ever.
        for (std::uint64_t i = 0; i < numRecords; ++i) {
            const std::uint64_t base = recordSize * i;
            if (base + glyph + 10 >= hdmx.size()) break;
            if (static_cast<unsigned char>(hdmx[base + 8]) == p / 64)
                return static_cast<unsigned char>(hdmx[base + 10 + glyph]);
        }
    }
    const std::int64_t scale = unitsPerEm == 0 ? 2147483647 : ((p * 65536) + unitsPerEm / 2) / unitsPerEm;
    std::int64_t v = static_cast<std::int64_t>(advance(glyph)) * scale;
    if (v < 0) v -= 1;
    // (v + 32768) / 65536 rounded toward minus infinity.
    const std::int64_t r = (v + 32768) >> 16;
    return static_cast<std::int32_t>(((r + 32) & ~std::int64_t{63}) / 64);
}

}  // namespace qv::render
