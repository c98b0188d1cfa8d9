#include "assets/skills/skill_presentation.h"

#include <cstddef>
#include <string_view>

#include "assets/skills/content_fingerprint.h"
#include "assets/source/asset_source.h"
#include "core/diag/log.h"
#include "core/encoding/utf8.h"
#include "core/text/numbers.h"

namespace qv::core {
namespace {

constexpr std::string_view kMagic = "LQSP";
constexpr std::string_view kVersion = "1";
constexpr std::size_t kMaxFileBytes = 8 * 1024 * 1024;
constexpr std::size_t kMaxRows = 100001;  // the header and at most 100000 skills
constexpr std::size_t kHeaderFields = 3;
constexpr std::size_t kRowFields = 9;
constexpr std::size_t kDigestLength = 64;
constexpr std::size_t kMaxShortText = 4096;
constexpr std::size_t kMaxLongText = 16384;
constexpr std::size_t kMinIconBytes = 12;
constexpr std::size_t kMaxIconBytes = 4 * 1024 * 1024;
constexpr std::string_view kRiff = "RIFF";
constexpr std::string_view kWebp = "WEBP";
constexpr std::size_t kWebpTagOffset = 8;

constexpr const char* kMissingStatus = "Owned Basic presentation metadata missing (legacy/fixture catalog).";
constexpr const char* kEmptyStatus = "Owned Basic presentation metadata empty (legacy/fixture catalog).";
constexpr const char* kSizeOrUtf8Error = "Invalid owned skill presentation size/UTF8";
constexpr const char* kHeaderError = "Invalid owned skill presentation header";
constexpr const char* kDigestError = "Invalid skill presentation source digest";
constexpr const char* kFieldCountError = "Short/extra skill presentation fields";
constexpr const char* kRowError = "Invalid/duplicate skill presentation row";
constexpr const char* kEmptyTableError = "Empty skill presentation table";
constexpr const char* kWebpError = "Invalid owned skill presentation WebP";

// The table's rows as views into the text: every non-empty line (ended by LF,
// CR or CR LF). More than kMaxRows rows is a header fault, found before any
// row is split so that a hostile file cannot make us allocate per line.
std::vector<std::string_view> tableLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    auto take = [&](std::size_t end) {
        if (end == start) return;
        if (lines.size() == kMaxRows) throw AssetError(kHeaderError);
        lines.push_back(text.substr(start, end - start));
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r') continue;
        take(i);
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    take(text.size());
    return lines;
}

// Splits a line at every TAB when it has exactly `count` fields; otherwise
// returns an empty list without splitting.
std::vector<std::string_view> exactFields(std::string_view line, std::size_t count) {
    std::size_t tabs = 0;
    for (char c : line) tabs += c == '\t';
    if (tabs + 1 != count) return {};
    std::vector<std::string_view> fields;
    fields.reserve(count);
    std::size_t start = 0;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == '\t') {
            fields.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    return fields;
}

bool isLowerHex(std::string_view text) {
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

bool holdsNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

std::string expectedIconPath(std::int32_t iconId) {
    return std::string(kSkillPresentationIconFolder) + std::to_string(iconId) + ".webp";
}

std::string readDigest(const std::vector<std::string_view>& lines) {
    if (lines.empty()) throw AssetError(kHeaderError);
    const auto header = exactFields(lines.front(), kHeaderFields);
    if (header.empty() || header[0] != kMagic || header[1] != kVersion || header[2].size() != kDigestLength) {
        throw AssetError(kHeaderError);
    }
    if (!isLowerHex(header[2])) throw AssetError(kDigestError);
    return std::string(header[2]);
}

bool isValidRow(const SkillPresentationRow& row, std::int32_t previousId) {
    const std::int32_t series = row.classCode % 100;
    const std::int32_t hundreds = row.classCode / 100;
    return row.skillId >= 1 && row.skillId > previousId && row.classCode == row.skillId / 1000 &&
           (hundreds == 1 || hundreds == 2) && series >= 1 && series <= 15 && row.reserved == 0 && row.byteValue >= 0 &&
           row.byteValue <= 255 && row.tenStepValue % 10 == 0 && row.iconId >= 1 && !row.shortText.empty() &&
           row.shortText.size() <= kMaxShortText && !holdsNul(row.shortText) && row.longText.size() <= kMaxLongText &&
           !holdsNul(row.longText) && row.iconPath == expectedIconPath(row.iconId);
}

SkillPresentationRow readRow(std::string_view line, std::int32_t previousId) {
    const auto fields = exactFields(line, kRowFields);
    if (fields.empty()) throw AssetError(kFieldCountError);
    SkillPresentationRow row;
    row.skillId = parseInt32(fields[0]);
    row.classCode = parseInt32(fields[1]);
    row.reserved = parseInt32(fields[2]);
    row.byteValue = parseInt32(fields[3]);
    row.tenStepValue = parseInt32(fields[4]);
    row.iconId = parseInt32(fields[5]);
    row.shortText = fields[6];
    row.longText = fields[7];
    row.iconPath = fields[8];
    if (!isValidRow(row, previousId)) throw AssetError(kRowError);
    return row;
}

std::string readIcon(const AssetSource& assets, const std::string& path) {
    std::string bytes = assets.read(path);
    const std::string_view view(bytes);
    if (view.size() < kMinIconBytes || view.size() > kMaxIconBytes || view.substr(0, kRiff.size()) != kRiff ||
        view.substr(kWebpTagOffset, kWebp.size()) != kWebp) {
        throw AssetError(kWebpError);
    }
    return bytes;
}

}  // namespace

std::shared_ptr<const SkillPresentationTable> loadSkillPresentation(const AssetSource& assets,
                                                                    const KnownSkillPredicate& isKnownSkill,
                                                                    std::string& status) {
    std::string text;
    try {
        text = assets.read(kSkillPresentationPath);
    } catch (const AssetError&) {
        status = kMissingStatus;
        return nullptr;
    }
    if (text.empty()) {
        status = kEmptyStatus;
        return nullptr;
    }
    if (text.size() > kMaxFileBytes || !isValidUtf8(text)) throw AssetError(kSizeOrUtf8Error);

    const auto lines = tableLines(text);
    auto table = std::make_shared<SkillPresentationTable>();
    table->sourceDigest = readDigest(lines);
    table->rows.reserve(lines.size() - 1);
    std::int32_t previousId = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        table->rows.push_back(readRow(lines[i], previousId));
        previousId = table->rows.back().skillId;
    }
    if (table->rows.empty()) throw AssetError(kEmptyTableError);

    if (!isKnownSkill) reportEmptyCallback("loadSkillPresentation isKnownSkill");
    for (const auto& row : table->rows) {
        if ((isKnownSkill && isKnownSkill(row.skillId)) || table->icons.contains(row.iconId)) continue;
        table->icons.emplace(row.iconId, readIcon(assets, row.iconPath));
    }

    ContentFingerprint fingerprint;
    fingerprint.add(text);
    for (const auto& [iconId, bytes] : table->icons) fingerprint.add(bytes);
    table->fingerprint = fingerprint.value() == 0 ? 1 : fingerprint.value();

    status.clear();
    return table;
}

}  // namespace qv::core
