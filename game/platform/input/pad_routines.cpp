// The pad state, capabilities and vibration routines of the console's system
// library (see pads.h).
#include <mutex>

#include "orun/host_sync.h"
#include "orun/runtime.h"
#include "platform/input/pads.h"
#include "velra_pch.h"

namespace velra::platform::input {
namespace {

using guest::r32;
// The runtime's input system, when a runtime with one exists.
class RuntimePadSource : public PadSource {
 public:
  bool GetState(uint32_t port, orun::input::PadState* state) override {
    orun::Runtime* runtime = orun::Runtime::instance();
    orun::input::InputSystem* system = runtime ? runtime->input_system() : nullptr;
    return system && system->GetState(port, state);
  }
};

orun::HostMutex g_mutex;
RuntimePadSource g_runtime_source;
PadSource* g_source = nullptr;
std::array<Vibration, kPadPorts> g_vibration{};

bool read_state(uint32_t port, orun::input::PadState* state) {
  PadSource* source;
  {
    std::lock_guard lock(g_mutex);
    source = g_source ? g_source : &g_runtime_source;
  }
  return source->GetState(port, state);
}

}  // namespace

PadSource* SetPadSource(PadSource* source) {
  std::lock_guard lock(g_mutex);
  PadSource* previous = g_source;
  g_source = source;
  return previous;
}

Vibration LastVibration(uint32_t port) {
  std::lock_guard lock(g_mutex);
  return port < kPadPorts ? g_vibration[port] : Vibration{};
}

void ResetVibration() {
  std::lock_guard lock(g_mutex);
  g_vibration = {};
}

}  // namespace velra::platform::input

using namespace velra::platform::input;

// Pad state: r3 = port, r4 = 16-byte buffer {packet number, buttons, left and
// right trigger, four stick axes}. 0 with the buffer filled when a pad is
// connected; otherwise the error for a missing device and the buffer untouched.
PPC_FUNC_IMPL(__imp__sub_82782BF0) {
  const uint32_t port = r32(ctx.r3);
  const uint32_t buffer = r32(ctx.r4);
  orun::input::PadState state;
  if (port >= kPadPorts || buffer == 0) {
    ctx.r3 = kErrorBadArguments;
    return;
  }
  if (!read_state(port, &state)) {
    ctx.r3 = kErrorDeviceNotConnected;
    return;
  }
  guest::store_u32(base, buffer + 0, state.packet_number);
  guest::store_u16(base, buffer + 4, state.buttons);
  guest::store_u8(base, buffer + 6, state.left_trigger);
  guest::store_u8(base, buffer + 7, state.right_trigger);
  guest::store_u16(base, buffer + 8, static_cast<uint16_t>(state.thumb_lx));
  guest::store_u16(base, buffer + 10, static_cast<uint16_t>(state.thumb_ly));
  guest::store_u16(base, buffer + 12, static_cast<uint16_t>(state.thumb_rx));
  guest::store_u16(base, buffer + 14, static_cast<uint16_t>(state.thumb_ry));
  ctx.r3 = kErrorSuccess;
}

// Capabilities: r3 = port, r4 = flags, r5 = 20-byte block {type, sub-type,
// flags, the gamepad block of supported inputs, the vibration block of
// supported motors}. A connected port reports a standard gamepad with every
// button, trigger, axis and both motors.
PPC_FUNC_IMPL(__imp__sub_82782BE8) {
  const uint32_t port = r32(ctx.r3);
  const uint32_t block = r32(ctx.r5);
  orun::input::PadState state;
  if (port >= kPadPorts || block == 0) {
    ctx.r3 = kErrorBadArguments;
    return;
  }
  if (!read_state(port, &state)) {
    ctx.r3 = kErrorDeviceNotConnected;
    return;
  }
  guest::store_u8(base, block + 0, 1);  // a gamepad
  guest::store_u8(base, block + 1, 1);  // of the standard kind
  guest::store_u16(base, block + 2, 0);
  guest::store_u16(base, block + 4, 0xF3FF);
  guest::store_u8(base, block + 6, 0xFF);
  guest::store_u8(base, block + 7, 0xFF);
  for (uint32_t axis = 0; axis < 4; ++axis) guest::store_u16(base, block + 8 + 2 * axis, 0xFFC0);
  guest::store_u16(base, block + 16, 0xFFFF);
  guest::store_u16(base, block + 18, 0xFFFF);
  ctx.r3 = kErrorSuccess;
}

// Vibration: r3 = port, r4 = {u16 left motor speed, u16 right motor speed}.
// The request is kept for the port; a port without a pad answers the missing
// device error.
PPC_FUNC_IMPL(__imp__sub_82782C00) {
  const uint32_t port = r32(ctx.r3);
  const uint32_t block = r32(ctx.r4);
  orun::input::PadState state;
  if (port >= kPadPorts || block == 0) {
    ctx.r3 = kErrorBadArguments;
    return;
  }
  const uint16_t left = guest::load_u16(base, block);
  const uint16_t right = guest::load_u16(base, block + 2);
  if (!read_state(port, &state)) {
    ctx.r3 = kErrorDeviceNotConnected;
    return;
  }
  {
    std::lock_guard lock(g_mutex);
    Vibration& v = g_vibration[port];
    v.left = left;
    v.right = right;
    ++v.requests;
  }
  ctx.r3 = kErrorSuccess;
}
