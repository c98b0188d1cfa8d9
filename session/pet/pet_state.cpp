#include "session/pet/pet_state.h"

#include <utility>

namespace qv::core {

PetState::PetState(SendFunction sendFunction)
    : send(std::move(sendFunction)), published(std::make_shared<const PetView>()) {}

}  // namespace qv::core
