// SPDX-License-Identifier: BSD-2-Clause
#include "script/game.h"

#include "console/program.h"
#include "script/game_state.h"

namespace igra {

void PlayGame() {
  PlayOpening();
  PlayLevel1();
  PlayLevel2();
  PlayLevel3();
  FinishGame();
}

void FinishGame() {
  // The name's storage is released here, as ExitNormally does not return.
  IME.Clear();
  console::ExitNormally();
}

}  // namespace igra
