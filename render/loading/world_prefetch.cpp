#include "render/loading/world_prefetch.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <memory>
#include <thread>
#include <utility>

#include "render/formats/asset_path.h"

namespace m3 {
namespace {

constexpr std::uint32_t kMinReferenceLength = 6;
constexpr std::uint32_t kReferenceLengthLimit = 260;
constexpr const char* kReferenceSuffixes[] = {".m3pmesh", ".dxt"};

std::uint32_t lengthAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

bool printable(const std::uint8_t* first, std::size_t count) {
    return std::all_of(first, first + count, [](std::uint8_t c) { return c >= 0x20 && c <= 0x7E; });
}

bool namesMeshOrTexture(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::any_of(std::begin(kReferenceSuffixes), std::end(kReferenceSuffixes),
                       [&](const char* suffix) { return text.ends_with(suffix); });
}

}  // namespace

std::vector<std::string> listOpdReferences(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::string> found;
    std::size_t i = 0;
    while (i + 4 <= bytes.size()) {
        const std::uint32_t length = lengthAt(bytes, i);
        const std::size_t body = i + 4;
        if (length >= kMinReferenceLength && length < kReferenceLengthLimit && length <= bytes.size() - body &&
            printable(bytes.data() + body, length)) {
            std::string text(reinterpret_cast<const char*>(bytes.data() + body), length);
            if (namesMeshOrTexture(text)) {
                found.push_back(qv::core::checkAssetPath(std::move(text)));
                i = body + length;
                continue;
            }
        }
        ++i;
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

WorldPrefetch::Handle WorldPrefetch::start(AssetLoader loader, std::string opdPath, std::function<bool()> stopWhen,
                                           std::size_t threads) {
    auto state = std::make_shared<State>();
    std::thread owner(&WorldPrefetch::run, state, std::move(loader), std::move(opdPath), std::move(stopWhen), threads);
    return Handle(std::move(state), std::move(owner));
}

void WorldPrefetch::run(std::shared_ptr<State> state, AssetLoader loader, std::string opdPath,
                        std::function<bool()> stopWhen, std::size_t threads) {
    try {
        state->files = listOpdReferences(loader(qv::core::checkAssetPath(std::move(opdPath))));
    } catch (...) {
        return;  // nothing to read ahead; the world stage reports its own failure
    }
    state->listed.store(state->files.size(), std::memory_order_release);
    std::vector<std::thread> readers;
    try {
        const std::size_t count = std::max<std::size_t>(1, threads);
        for (std::size_t i = 0; i < count; ++i) {
            readers.emplace_back([&state, &loader, &stopWhen] { readFiles(*state, loader, stopWhen); });
        }
    } catch (...) {
        // Fewer readers than asked: the ones that started do the work.
    }
    for (std::thread& reader : readers) reader.join();
}

void WorldPrefetch::readFiles(State& state, const AssetLoader& loader, const std::function<bool()>& stopWhen) {
    for (;;) {
        if (state.stopped()) return;
        try {
            if (stopWhen && stopWhen()) return;
        } catch (...) {
            return;
        }
        const std::uint64_t index = state.next.fetch_add(1, std::memory_order_acq_rel);
        if (index >= state.files.size()) return;
        try {
            (void)loader(state.files[index]);
            state.warmed.fetch_add(1, std::memory_order_acq_rel);
        } catch (...) {
            // A file that cannot be read ahead is read (and reported) by the world stage.
        }
    }
}

}  // namespace m3
