#include "platform/pc/gl_driver_crash/known_gl_driver_crash.h"

namespace pcshell {
namespace {

constexpr std::string_view kAccessViolation = "EXCEPTION 0xc0000005";
constexpr std::string_view kStage = "stage=11";
constexpr std::string_view kStageBeforeCarriageReturn = "stage=11\r";
constexpr std::string_view kGameRole = "role=game";
constexpr std::string_view kNullRead = "access operation=read target=0x0000000000000000";
constexpr std::string_view kDriverFrame = "#00 libGLESv2.dll+0x212853 ";
constexpr std::size_t kShortestRecord = 47;

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

bool isKnownGlDriverCrash(std::string_view record) {
    const std::size_t exception = record.find(kAccessViolation);
    if (exception == std::string_view::npos) return false;
    const std::size_t lineEnd = record.find('\n', exception);
    const std::string_view line =
        record.substr(exception, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - exception);
    const bool stage = contains(line, kStageBeforeCarriageReturn) || line.ends_with(kStage);
    return stage && contains(record, kGameRole) && record.size() >= kShortestRecord && contains(record, kNullRead) &&
           contains(record, kDriverFrame);
}

}  // namespace pcshell
