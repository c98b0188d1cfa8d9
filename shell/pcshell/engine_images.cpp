#include "bridge/world/native_world.h"
#include "shell/pcshell/pc_shell.h"

namespace pcshell {

// The preview renders are imported after the 3D frame, in this order.
void PcShell::importEngineImages() {
    importCapePreview();
    importPreviewSlots();
    importPreviewC();
    importPreviewA();
    importPreviewB();
}

void PcShell::importCapePreview() { previews_.importCape(nativeWorld_.get()); }
void PcShell::importPreviewSlots() { previews_.importSlots(nativeWorld_.get()); }
void PcShell::importPreviewA() { previews_.importA(nativeWorld_.get()); }
void PcShell::importPreviewB() { previews_.importB(nativeWorld_.get()); }
void PcShell::importPreviewC() { previews_.importC(nativeWorld_.get()); }

}  // namespace pcshell
