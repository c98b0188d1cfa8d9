#include "ui/toolkit/cairo/font_manager.h"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#include "ui/toolkit/cairo/font_face.h"
#include "ui/toolkit/font_name.h"
#include "ui/toolkit/paint.h"

namespace qv::render {

namespace {

constexpr std::string_view kRobotoRegular = "Roboto-Regular.ttf";
constexpr std::string_view kRobotoMedium = "Roboto-Medium.ttf";
constexpr std::string_view kRobotoBold = "Roboto-Bold.ttf";
constexpr std::string_view kSymbols = "NotoSansSymbols-Regular-Subsetted.ttf";
constexpr std::string_view kSymbols2 = "NotoSansSymbols-Regular-Subsetted2.ttf";
constexpr std::string_view kGameFontPrefix = "live/ui/fonts/";
constexpr std::string_view kGameFontSuffix = ".bin";
constexpr std::size_t kMaxGameFontStem = 64;

// Sizes outside this shape to nothing: HarfBuzz takes its scale as a 16.16
// int, and a glyph of this size already covers any screen.
constexpr float kMaxTextExtent = 16384.0f;

struct FamilyRow {
    std::string_view names[10];
    std::string_view regular;  // below weight 600
    std::string_view bold;     // from 600
};

constexpr FamilyRow kSerif{{"serif", "serif-bold", "times", "times new roman", "palatino", "georgia", "baskerville",
                            "goudy", "fantasy", "itc stone serif"},
                           "NotoSerif-Regular.ttf",
                           "NotoSerif-Bold.ttf"};
constexpr FamilyRow kMonospace{
    {"monospace", "sans-serif-monospace", "monaco"}, "DroidSansMono.ttf", "DroidSansMono.ttf"};
constexpr FamilyRow kCourier{{"serif-monospace", "courier", "courier new"}, "CutiveMono.ttf", "CutiveMono.ttf"};

bool inRow(const FamilyRow& row, std::string_view name) {
    return std::any_of(std::begin(row.names), std::end(row.names),
                       [&](std::string_view n) { return !n.empty() && n == name; });
}

std::string_view robotoFor(int weight) {
    if (weight >= 600) return kRobotoBold;
    if (weight >= 500) return kRobotoMedium;
    return kRobotoRegular;
}

std::string asciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Only the game's own font files may be named by an asset family: a family
// string comes from authored data and must not open any other asset.
bool isGameFontPath(std::string_view path) {
    if (!path.starts_with(kGameFontPrefix) || !path.ends_with(kGameFontSuffix)) return false;
    const std::string_view stem =
        path.substr(kGameFontPrefix.size(), path.size() - kGameFontPrefix.size() - kGameFontSuffix.size());
    if (stem.empty() || stem.size() > kMaxGameFontStem) return false;
    return std::all_of(stem.begin(), stem.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

bool validForShaping(const TextStyle& s) {
    return std::isfinite(s.size) && s.size > 0 && s.size <= kMaxTextExtent && std::isfinite(s.scaleX) &&
           std::fabs(s.size * s.scaleX) <= kMaxTextExtent && std::isfinite(s.skewX);
}

bool isSeparator(char16_t u) { return u == 0x0020 || (u >= 0x2000 && u <= 0x200A) || u == 0x3000; }
bool isIdeograph(char16_t u) { return u >= 0x3400 && u <= 0x9FFF; }
bool isHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Code points that stay in the current face when it has them, so that
// punctuation and joiners do not split a run of another script's face.
bool keepsCurrentFace(std::uint32_t c) {
    switch (c) {
        case '!':
        case ',':
        case '-':
        case '.':
        case ':':
        case ';':
        case '?':
        case 0x00A0:
        case 0x200D:
        case 0x2010:
        case 0x2011:
        case 0x202F:
        case 0x20E3:
        case 0x2640:
        case 0x2642:
        case 0x2695: return true;
        default: return (c >= 0x0300 && c <= 0x036F) || (c >= 0xFE00 && c <= 0xFE0F);
    }
}

std::string shapingKey(std::u16string_view text, const TextStyle& s) {
    std::string key;
    key.reserve(s.family.size() + 14 + text.size() * 2);
    key.append(s.family);
    key.push_back('\0');
    key.push_back(static_cast<char>((s.bold ? 1 : 0) | (s.fakeBold ? 2 : 0)));
    for (float v : {s.size, s.scaleX, s.skewX}) {
        const auto bits = std::bit_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) key.push_back(static_cast<char>(bits >> (8 * i)));
    }
    for (char16_t u : text) {
        key.push_back(static_cast<char>(u & 0xFF));
        key.push_back(static_cast<char>(u >> 8));
    }
    return key;
}

void shapeRun(ShapedText& out, float& pen, std::u16string_view segment, std::size_t segStart, std::size_t runStart,
              std::size_t runEnd, FontFace* face, const TextStyle& s) {
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
    hb_buffer_add_utf16(buffer, reinterpret_cast<const std::uint16_t*>(segment.data()),
                        static_cast<int>(segment.size()), static_cast<unsigned>(runStart - segStart),
                        static_cast<int>(runEnd - runStart));
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);

    hb_font_t* font = hb_font_create(face->hbFace());
    hb_ot_font_set_funcs(font);
    hb_font_set_scale(font, static_cast<int>(std::trunc(s.size * s.scaleX * 65536.0f)),
                      static_cast<int>(std::trunc(s.size * 65536.0f)));
    hb_shape(font, buffer, nullptr, 0);

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    for (unsigned i = 0; i < count; ++i) {
        const hb_codepoint_t glyph = infos[i].codepoint;
        const hb_position_t nominal = hb_font_get_glyph_h_advance(font, glyph);
        const std::int64_t adjust = std::int64_t{positions[i].x_advance} - nominal;
        const std::int32_t hinted = face->hintedAdvance(glyph, s.size);
        const auto a = static_cast<std::int64_t>(std::trunc(static_cast<double>(hinted) * s.scaleX * 65536.0));
        const auto advance = static_cast<float>(static_cast<double>(a + adjust) / 65536.0);
        const float yOff = static_cast<float>(positions[i].y_offset) / 65536.0f;
        const float xOff = static_cast<float>(positions[i].x_offset) / 65536.0f;
        out.glyphs.push_back({face, static_cast<std::uint16_t>(glyph), pen + xOff + s.skewX * -yOff, -yOff});
        const std::size_t unit = segStart + infos[i].cluster;
        if (unit < out.advances.size()) out.advances[unit] += advance;
        pen += advance;
    }
    hb_font_destroy(font);
    hb_buffer_destroy(buffer);
}

}  // namespace

TextStyle TextStyle::of(const ui::Paint& p) {
    return {p.fontFamily, p.bold, p.fakeBoldText, p.textSize, p.textScaleX, p.textSkewX};
}

std::u16string toUtf16(std::string_view in) {
    std::u16string out;
    out.reserve(in.size());
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(in[i]); };
    const auto continuation = [&](std::size_t i) { return i < in.size() && (byteAt(i) & 0xC0) == 0x80; };
    std::size_t i = 0;
    while (i < in.size()) {
        const unsigned char b = byteAt(i);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
        } else if (b >= 0xC2 && b <= 0xDF && continuation(i + 1)) {
            out.push_back(static_cast<char16_t>(((b & 0x1F) << 6) | (byteAt(i + 1) & 0x3F)));
            i += 2;
        } else if (b >= 0xE0 && b <= 0xEF && continuation(i + 1) && continuation(i + 2)) {
            const std::uint32_t c = ((b & 0x0Fu) << 12) | ((byteAt(i + 1) & 0x3Fu) << 6) | (byteAt(i + 2) & 0x3Fu);
            if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) {
                out.push_back(0xFFFD);
                ++i;
            } else {
                out.push_back(static_cast<char16_t>(c));
                i += 3;
            }
        } else if (b >= 0xF0 && b <= 0xF4 && continuation(i + 1) && continuation(i + 2) && continuation(i + 3)) {
            const std::uint32_t c = ((b & 0x07u) << 18) | ((byteAt(i + 1) & 0x3Fu) << 12) |
                                    ((byteAt(i + 2) & 0x3Fu) << 6) | (byteAt(i + 3) & 0x3Fu);
            if (c < 0x10000 || c > 0x10FFFF) {
                out.push_back(0xFFFD);
                ++i;
            } else {
                out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
                out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
                i += 4;
            }
        } else {
            out.push_back(0xFFFD);
            ++i;
        }
    }
    return out;
}

FontManager::FontManager(Loader fontLoader, Loader assetFontLoader)
    : fontLoader_(std::move(fontLoader)), assetFontLoader_(std::move(assetFontLoader)) {}

FontManager::~FontManager() = default;

FontFace* FontManager::loadFace(const std::string& name, bool fromAssets) {
    std::lock_guard lock(mutex_);
    std::string key = fromAssets ? std::string(1, ui::kAssetFontMarker) + name : name;
    const auto found = faces_.find(key);
    if (found != faces_.end()) return found->second.get();
    const Loader& loader = fromAssets ? assetFontLoader_ : fontLoader_;
    std::string bytes;
    if (loader) {
        try {
            bytes = loader(name);
        } catch (...) {
            // A loader that fails counts as a missing file.
            bytes.clear();
        }
    }
    std::unique_ptr<FontFace> face = FontFace::load(key, std::move(bytes));
    FontFace* result = face.get();
    faces_.emplace(std::move(key), std::move(face));
    return result;
}

FontManager::Typeface FontManager::typefaceFor(const TextStyle& style) {
    std::lock_guard lock(mutex_);
    bool bold = style.bold;
    const std::string_view family = style.family;
    if (!family.empty() && family.front() == ui::kAssetFontMarker) {
        const std::string_view path = family.substr(1);
        if (FontFace* face = isGameFontPath(path) ? loadFace(std::string(path), true) : nullptr) {
            return {face, (bold && face->weight + 300 >= 600) ? true : style.fakeBold};
        }
        bold = false;  // a failed game font is served as a regular sans-serif
    }
    const std::string lower = asciiLower(family);
    int base = 400;
    const FamilyRow* row = nullptr;
    if (inRow(kSerif, lower)) {
        row = &kSerif;
        if (lower == "serif-bold") base = 700;
    } else if (inRow(kMonospace, lower)) {
        row = &kMonospace;
    } else if (inRow(kCourier, lower)) {
        row = &kCourier;
    } else if (lower == "sans-serif-medium") {
        base = 500;
    }
    const int w = bold ? base + 300 : base;
    const std::string_view file = row != nullptr ? (w >= 600 ? row->bold : row->regular) : robotoFor(w);
    FontFace* face = loadFace(std::string(file), false);
    if (face == nullptr) face = loadFace(std::string(kRobotoRegular), false);
    if (face == nullptr) return {};
    return {face, (w >= 600 && w - face->weight >= 200) ? true : style.fakeBold};
}

ShapedText FontManager::shape(std::u16string_view text, const TextStyle& style) {
    std::lock_guard lock(mutex_);
    std::string key = shapingKey(text, style);
    const auto found = shapingCache_.find(std::string_view(key));
    if (found != shapingCache_.end()) return found->second;
    ShapedText result = shapeUncached(text, style);
    if (shapingCache_.size() >= kShapingCacheLimit) shapingCache_.clear();
    shapingCache_.emplace(std::move(key), result);
    return result;
}

ShapedText FontManager::shapeUncached(std::u16string_view text, const TextStyle& s) {
    ShapedText out;
    out.advances.assign(text.size(), 0.0f);
    FontFace* primary = typefaceFor(s).face;
    if (primary == nullptr || text.empty() || !validForShaping(s)) return out;

    int w = primary->weight;
    if (s.bold && w < 700) w = 700;
    std::vector<FontFace*> fallbacks{primary};
    for (std::string_view name : {robotoFor(w), kSymbols, kSymbols2}) {
        FontFace* f = loadFace(std::string(name), false);
        if (f != nullptr && f != primary && std::find(fallbacks.begin(), fallbacks.end(), f) == fallbacks.end())
            fallbacks.push_back(f);
    }

    float pen = 0;
    std::size_t segStart = 0;
    while (segStart < text.size()) {
        std::size_t segEnd = segStart + 1;
        if (!isSeparator(text[segStart])) {
            while (segEnd < text.size() && !isSeparator(text[segEnd]) && !isIdeograph(text[segEnd])) ++segEnd;
        }
        const std::u16string_view segment = text.substr(segStart, segEnd - segStart);
        FontFace* current = nullptr;
        std::size_t runStart = segStart;
        std::size_t i = segStart;
        while (i < segEnd) {
            std::uint32_t cp = text[i];
            std::size_t units = 1;
            if (isHigh(text[i]) && i + 1 < segEnd && isLow(text[i + 1])) {
                cp = 0x10000 + ((static_cast<std::uint32_t>(text[i]) - 0xD800) << 10) +
                     (static_cast<std::uint32_t>(text[i + 1]) - 0xDC00);
                units = 2;
            }
            FontFace* chosen = nullptr;
            if (current != nullptr && keepsCurrentFace(cp) && current->nominalGlyph(cp) != 0) {
                chosen = current;
            } else {
                for (FontFace* f : fallbacks) {
                    if (f->nominalGlyph(cp) != 0) {
                        chosen = f;
                        break;
                    }
                }
                if (chosen == nullptr) chosen = current != nullptr ? current : primary;
            }
            if (current != nullptr && chosen != current) {
                shapeRun(out, pen, segment, segStart, runStart, i, current, s);
                runStart = i;
            }
            current = chosen;
            i += units;
        }
        shapeRun(out, pen, segment, segStart, runStart, segEnd, current, s);
        segStart = segEnd;
    }
    out.width = pen;
    return out;
}

float FontManager::measureText(std::string_view utf8, const TextStyle& style) {
    return std::ceil(shape(toUtf16(utf8), style).width);
}

int FontManager::breakText(std::string_view utf8, bool forwards, float maxWidth, const TextStyle& style,
                           float* measuredWidth) {
    const ShapedText shaped = shape(toUtf16(utf8), style);
    const std::size_t n = shaped.advances.size();
    float sum = 0;
    std::size_t taken = 0;
    for (; taken < n; ++taken) {
        const float next = sum + shaped.advances[forwards ? taken : n - 1 - taken];
        if (!(next <= maxWidth)) break;
        sum = next;
    }
    if (measuredWidth != nullptr) *measuredWidth = sum;
    return static_cast<int>(taken);
}

ui::FontMetrics FontManager::fontMetrics(const TextStyle& style) {
    std::lock_guard lock(mutex_);
    const FontFace* face = typefaceFor(style).face;
    if (face == nullptr || face->unitsPerEm == 0) return {};
    const float k = style.size / static_cast<float>(face->unitsPerEm);
    ui::FontMetrics m;
    m.top = -static_cast<float>(face->yMax) * k;
    m.ascent = -static_cast<float>(face->ascender) * k;
    m.descent = -static_cast<float>(face->descender) * k;
    m.bottom = -static_cast<float>(face->yMin) * k;
    m.leading = std::max(0.0f, static_cast<float>(face->lineGap) / static_cast<float>(face->unitsPerEm)) * style.size;
    return m;
}

std::size_t FontManager::shapingCacheSize() const {
    std::lock_guard lock(mutex_);
    return shapingCache_.size();
}

}  // namespace qv::render
