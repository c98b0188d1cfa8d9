#include "core/patch/apply_label.h"

#include <gtest/gtest.h>

namespace qv::core {
namespace {

TEST(PatchApplyLabelTest, FileTextsBecomeShortLabelsAndOthersStayAsTheyAre) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"Güncelleme indiriliyor: %42", "Güncelleme indiriliyor: %42"},
        {"indiriliyor data/a.pak", "Downloading update…"},
        {"Verifying update…", "Verifying update…"},
        {"APPLYING patch", "Applying update…"},
        {"preparing while scanning data/x.bin", "Preparing update…"},
        {"Scanning client.exe", "Scanning client files…"},
        {"doğrulanıyor live\\ui.json", "Verifying update…"},
        {"yeni dosya: sounds.zip", "Preparing update…"},
        {"Update Completed", "Update Completed"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(patchApplyLabel(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace qv::core
