// The console's pad services as the game reaches them: state, capabilities and
// vibration of the four pad ports.
//
// Pad states come from a PadSource. The default source is the runtime's input
// system (its GetState per user); tests and diagnostics install their own.
// Vibration is not passed to any device here: the last motor speeds asked for
// each port are kept, with a count of the requests, for callers and tests to
// read back.
#pragma once

#include <array>
#include <cstdint>

#include "orun/input/input_system.h"

namespace velra::platform::input {

constexpr uint32_t kPadPorts = 4;
constexpr uint32_t kErrorSuccess = 0;
constexpr uint32_t kErrorBadArguments = 160;
constexpr uint32_t kErrorDeviceNotConnected = 1167;

class PadSource {
 public:
  virtual ~PadSource() = default;
  // The state of a port; false when no pad is connected there.
  virtual bool GetState(uint32_t port, orun::input::PadState* state) = 0;
};

// Installs the source of pad states (null restores the runtime's input
// system) and returns the previous one.
PadSource* SetPadSource(PadSource* source);

struct Vibration {
  uint16_t left = 0;
  uint16_t right = 0;
  uint32_t requests = 0;
};
// The last vibration asked for a port and the number of requests so far.
Vibration LastVibration(uint32_t port);
// Forgets every vibration request.
void ResetVibration();

}  // namespace velra::platform::input
