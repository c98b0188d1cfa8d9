#include "testing/fonts/fonts.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>

namespace qv::testing {

namespace {

constexpr const char* kRoboto = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/";
constexpr const char* kNoto = "/usr/share/fonts/truetype/noto/";
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::uint32_t be32(std::string_view s, std::size_t at) {
    return (std::uint32_t{static_cast<unsigned char>(s[at])} << 24) |
           (std::uint32_t{static_cast<unsigned char>(s[at + 1])} << 16) |
           (std::uint32_t{static_cast<unsigned char>(s[at + 2])} << 8) | static_cast<unsigned char>(s[at + 3]);
}
std::uint16_t be16(std::string_view s, std::size_t at) {
    return static_cast<std::uint16_t>((static_cast<unsigned char>(s[at]) << 8) | static_cast<unsigned char>(s[at + 1]));
}
void put32(std::string& s, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>(v >> shift));
}
void put16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v >> 8));
    s.push_back(static_cast<char>(v));
}

}  // namespace

std::string installedFont(const std::string& name) {
    static const std::map<std::string, std::string> kServed = {
        {"Roboto-Regular.ttf", std::string(kRoboto) + "Roboto-Regular.ttf"},
        {"Roboto-Medium.ttf", std::string(kRoboto) + "Roboto-Medium.ttf"},
        {"Roboto-Bold.ttf", std::string(kRoboto) + "Roboto-Bold.ttf"},
        {"NotoSerif-Regular.ttf", std::string(kNoto) + "NotoSerif-Regular.ttf"},
        {"NotoSerif-Bold.ttf", std::string(kNoto) + "NotoSerif-Bold.ttf"},
        {"NotoSansSymbols-Regular-Subsetted.ttf", std::string(kNoto) + "NotoSansSymbols-Regular.ttf"},
        {"NotoSansSymbols-Regular-Subsetted2.ttf", std::string(kNoto) + "NotoSansSymbols2-Regular.ttf"},
        {"DroidSansMono.ttf", std::string(kDejaVu) + "DejaVuSansMono.ttf"},
        {"CutiveMono.ttf", std::string(kDejaVu) + "DejaVuSansMono.ttf"},
    };
    const auto it = kServed.find(name);
    return it == kServed.end() ? std::string() : readFile(it->second);
}

std::string installedGameFont(const std::string& path) {
    static const std::string kPrefix = "live/ui/fonts/";
    if (path.rfind(kPrefix, 0) != 0 || path.size() < kPrefix.size() + 5 ||
        path.compare(path.size() - 4, 4, ".bin") != 0)
        return {};
    const std::string stem = path.substr(kPrefix.size(), path.size() - kPrefix.size() - 4);
    const bool bold = stem == "arialbd" || stem == "tahomabd" || stem == "verdanab";
    return readFile(std::string(kDejaVu) + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf"));
}

std::string sfntTable(std::string_view font, std::string_view tag) {
    if (font.size() < 12) return {};
    const std::uint16_t count = be16(font, 4);
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::size_t entry = 12 + std::size_t{i} * 16;
        if (entry + 16 > font.size()) break;
        if (font.substr(entry, 4) != tag) continue;
        const std::uint32_t offset = be32(font, entry + 8), length = be32(font, entry + 12);
        if (offset > font.size() || length > font.size() - offset) return {};
        return std::string(font.substr(offset, length));
    }
    return {};
}

std::string replaceSfntTable(std::string_view font, std::string_view tag, std::string_view table) {
    std::map<std::string, std::string> tables;
    const std::uint32_t version = be32(font, 0);
    const std::uint16_t count = be16(font, 4);
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::size_t entry = 12 + std::size_t{i} * 16;
        const std::string t(font.substr(entry, 4));
        tables[t] = sfntTable(font, t);
    }
    tables[std::string(tag)] = std::string(table);
    std::string out;
    put32(out, version);
    const auto n = static_cast<std::uint16_t>(tables.size());
    put16(out, n);
    std::uint16_t power = 1, log = 0;
    while (power * 2 <= n) {
        power = static_cast<std::uint16_t>(power * 2);
        ++log;
    }
    put16(out, static_cast<std::uint16_t>(power * 16));
    put16(out, log);
    put16(out, static_cast<std::uint16_t>(n * 16 - power * 16));
    std::uint32_t offset = static_cast<std::uint32_t>(12 + n * 16);
    std::string body;
    for (const auto& [t, bytes] : tables) {
        out += t;
        put32(out, 0);
        put32(out, offset + static_cast<std::uint32_t>(body.size()));
        put32(out, static_cast<std::uint32_t>(bytes.size()));
        body += bytes;
        while (body.size() % 4 != 0) body.push_back('\0');
    }
    return out + body;
}

}  // namespace qv::testing
