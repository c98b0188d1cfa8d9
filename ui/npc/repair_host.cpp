#include "ui/npc/repair_host.h"

namespace qv::ui {

RepairHost::Command RepairHost::discardingCommand() {
    return [](Action) {};
}

}  // namespace qv::ui
