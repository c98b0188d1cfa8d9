#include <atomic>
#include <memory>
#include <mutex>

#include "core/diag/log.h"

namespace qv::core {
namespace {

constexpr unsigned kReportedEmptyCallbacks = 64;

std::atomic<unsigned> g_emptyCallbacks{0};

struct SinkHolder {
    std::mutex lock;
    std::shared_ptr<const DiagnosticsSink> sink;
};

SinkHolder& sinkHolder() {
    static SinkHolder holder;
    return holder;
}

}  // namespace

void setDiagnosticsSink(DiagnosticsSink sink) {
    SinkHolder& holder = sinkHolder();
    auto shared = sink ? std::make_shared<const DiagnosticsSink>(std::move(sink)) : nullptr;
    std::lock_guard<std::mutex> guard(holder.lock);
    holder.sink = std::move(shared);
}

void reportEmptyCallback(const char* place) {
    const unsigned n = g_emptyCallbacks.fetch_add(1, std::memory_order_relaxed) + 1;
    if (n > kReportedEmptyCallbacks) return;
    std::shared_ptr<const DiagnosticsSink> sink;
    {
        SinkHolder& holder = sinkHolder();
        std::lock_guard<std::mutex> guard(holder.lock);
        sink = holder.sink;
    }
    // The sink runs outside the holder's lock: it may log, and logging may
    // itself meet an empty callable.
    if (!sink) return;
    (*sink)(std::string("boş std::function atlandı: ") + (place != nullptr ? place : "?"));
}

unsigned emptyCallbackCount() { return g_emptyCallbacks.load(std::memory_order_relaxed); }

}  // namespace qv::core
