// GameTest: GuestTest with the game's own function table installed, so that
// indirect calls reach the translated functions (and their hooks) as in the game.
#pragma once

#include "function_table.h"
#include "guest_test.h"
#include "velra_pch.h"

namespace velra::test {

class GameTest : public GuestTest {
 protected:
  const orun::GuestFunctionEntry* function_table() const override {
    return velra::kGuestFunctionTable;
  }
};

}  // namespace velra::test
