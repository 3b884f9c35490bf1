/*
 * Clears what the last input left in state, then forwards beginFile.
 */
#include "engine/state_machine.h"

namespace tessik {

void TGenericStateMachine::beginFile() {
  state = 0;
  TFilter::beginFile();
}

} // namespace tessik
