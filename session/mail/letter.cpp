#include "session/mail/letter.h"

namespace qv::core {

bool letterBefore(const Letter& a, const Letter& b) {
    if (a.time != b.time) return a.time > b.time;
    return a.id > b.id;
}

}  // namespace qv::core
