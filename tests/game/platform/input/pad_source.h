// A pad source for tests: four ports whose state the test sets.
#pragma once

#include <array>
#include <optional>

#include "platform/input/pads.h"

namespace velra::test {

class TestPads : public platform::input::PadSource {
 public:
  TestPads() : previous_(platform::input::SetPadSource(this)) { platform::input::ResetVibration(); }
  ~TestPads() override {
    platform::input::SetPadSource(previous_);
    platform::input::ResetVibration();
  }
  bool GetState(uint32_t port, orun::input::PadState* state) override {
    if (port >= ports.size() || !ports[port]) return false;
    *state = *ports[port];
    return true;
  }
  std::array<std::optional<orun::input::PadState>, 4> ports;

 private:
  platform::input::PadSource* previous_;
};

}  // namespace velra::test
