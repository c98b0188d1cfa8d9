#include "session/party/party_board_state.h"

#include <atomic>
#include <utility>

namespace qv::core {
namespace {

std::atomic<std::uint64_t> boardSerials{0};

}  // namespace

PartyBoardState::PartyBoardState(SendFunction sendFunction)
    : serial(boardSerials.fetch_add(1) + 1), send(std::move(sendFunction)), data(std::make_shared<Data>()) {}

}  // namespace qv::core
