#include "protocol/feature/pm_draft.h"

#include <utility>

#include "core/diag/log.h"
#include "core/encoding/code_page.h"
#include "core/errors/protocol_error.h"
#include "protocol/feature/pm_target_answer.h"
#include "protocol/opcodes/families.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/writer.h"

namespace qv::core::protocol {
namespace {

// The text travels with a 16-bit length.
constexpr std::size_t kMaxMessageBytes = 0xFFFF;

template <typename Callable, typename... Args>
auto call(const Callable& callable, const char* place, Args&&... args) {
    if (!callable) {
        reportEmptyCallback(place);
        return decltype(callable(std::forward<Args>(args)...))();
    }
    return callable(std::forward<Args>(args)...);
}

void keep(const PmAnswerSink& sink, const PmDraft& draft, const std::string& reason) {
    call(sink.keepDraft, "PmAnswerSink::keepDraft", draft, reason);
}

void refuse(const PmAnswerSink& sink, const PmDraft& draft, const std::string& status) {
    call(sink.panelStatus, "PmAnswerSink::panelStatus", status);
    keep(sink, draft, status);
}

// False when the check on player text refuses it; `sent` is the text as it
// goes to the server.
bool buildMessage(const PmDraft& draft, std::vector<std::uint8_t>& packet, std::string& sent) {
    try {
        sent = text::encodeForServer(draft.text, kMaxMessageBytes);
        Writer writer;
        writer.u8(op::kChat).u8(chat::kPrivateMessage).text(sent);
        packet = writer.take();
        return true;
    } catch (const ProtocolError&) {
        return false;
    }
}

}  // namespace

void applyPmTargetAnswer(const PmTargetAnswer& answer, PmDraft& draft, bool ownMessagesBlocked, double serverTime,
                         const PmAnswerSink& sink) {
    if (answer.privacy == PmTargetAnswer::kBlockedPrivacy) {
        call(sink.panelStatus, "PmAnswerSink::panelStatus", std::string(kPmBlocked));
        call(sink.chatLine, "PmAnswerSink::chatLine", std::string(kPmBlocked));
        return;
    }
    if (!draft.waiting()) return;
    const bool named = answer.status == 1 || answer.status == -1;
    if (named && answer.name != draft.target) return;
    const PmDraft taken = std::exchange(draft, PmDraft{});

    if (serverTime - taken.requestTime > kPmAnswerLateSeconds) {
        keep(sink, taken, kPmLateDraftKept);
        call(sink.chatLine, "PmAnswerSink::chatLine", std::string(kPmLateChat));
        return;
    }
    if (answer.status != 1) {
        refuse(sink, taken, answer.status == -1 ? kPmBlocked : kPmTargetNotFound);
        return;
    }
    if (ownMessagesBlocked) {
        refuse(sink, taken, kPmBlocked);
        return;
    }
    std::vector<std::uint8_t> packet;
    std::string sent;
    if (!buildMessage(taken, packet, sent) || !call(sink.queue, "PmAnswerSink::queue", packet)) {
        keep(sink, taken, kPmNotQueued);
        return;
    }
    call(sink.recordSent, "PmAnswerSink::recordSent", taken.target, sent);
    call(sink.panelStatus, "PmAnswerSink::panelStatus", std::string(kPmSent));
}

}  // namespace qv::core::protocol
