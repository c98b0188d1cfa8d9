#include "protocol/support/ack_batcher.h"

#include <algorithm>

#include "core/diag/log.h"
#include "protocol/wire/writer.h"

namespace qv::core::protocol {
namespace {

constexpr std::uint8_t kBatchKind = 0x03;
constexpr std::uint8_t kBatchVersion = 0x02;

}  // namespace

void AckBatcher::start(std::uint64_t sessionKey, std::uint32_t sessionId) {
    std::lock_guard lock(mutex_);
    active_ = true;
    key_ = sessionKey;
    sessionId_ = sessionId;
    incoming_.clear();
    queue_.clear();
    lastSendMs_ = 0;
    refills_ = 0;
    batchNumber_ = 0;
}

void AckBatcher::stop() {
    std::lock_guard lock(mutex_);
    active_ = false;
}

void AckBatcher::add(std::uint32_t id) {
    std::lock_guard lock(mutex_);
    incoming_.push_back(id);
}

void AckBatcher::confirm(std::span<const std::uint32_t> ids) {
    std::lock_guard lock(mutex_);
    std::erase_if(incoming_, [&](std::uint32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); });
    refills_ = 0;
}

std::vector<std::uint8_t> AckBatcher::buildAckBatch(std::uint64_t sessionKey, std::uint8_t subcode,
                                                    std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    if (!active_ || key_ != sessionKey || sessionId_ == 0) return {};
    if (!incoming_.empty()) {
        if (nowMs - lastSendMs_ < kRefillPauseMs) return {};
        queue_.insert(queue_.begin(), incoming_.begin(), incoming_.end());
        incoming_.clear();
        ++refills_;
    }
    if (refills_ >= kMaxRefills || queue_.empty()) return {};
    if (batchNumber_ != 0 && nowMs - lastSendMs_ < kBatchSpacingMs) return {};

    if (++batchNumber_ == 0) batchNumber_ = 1;
    const std::size_t count = std::min(queue_.size(), kMaxIdsPerBatch);
    Writer writer;
    writer.u8(op::kExtended).u8(subcode).u8(kBatchKind).u8(kBatchVersion).u32(batchNumber_).u32(sessionId_);
    writer.u8(static_cast<std::uint8_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t id = queue_.front();
        queue_.pop_front();
        writer.u32(id);
        // Waits for the server's confirmation; sent again if none comes.
        incoming_.push_back(id);
    }
    lastSendMs_ = nowMs;
    return writer.take();
}

void AckBatcher::queueAckBatch(std::uint64_t sessionKey, std::int64_t nowMs,
                               const std::function<void(const std::vector<std::uint8_t>&)>& send) {
    const std::vector<std::uint8_t> packet = buildAckBatch(sessionKey, ext::kSkillRules, nowMs);
    if (packet.empty()) return;
    if (!send) {
        reportEmptyCallback("AckBatcher::queueAckBatch send");
        return;
    }
    send(packet);
}

std::uint32_t AckBatcher::batchNumber() const {
    std::lock_guard lock(mutex_);
    return batchNumber_;
}

int AckBatcher::refills() const {
    std::lock_guard lock(mutex_);
    return refills_;
}

}  // namespace qv::core::protocol
