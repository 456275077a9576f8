// The input system: the state of the console pads the title reads, filled from
// the keyboard of the game window.
//
// The keyboard plays pad 0. Each of the 24 pad actions has a default key and
// can be given other keys with --keybind_<action>=<keys> ("Space,Return", or
// "None" for no key). While the active callback answers false (an overlay takes
// the input), the title sees an idle pad.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "orun/host_sync.h"
#include "orun/ui/keys.h"
#include "orun/ui/window.h"

namespace orun::input {

// Pad buttons in the console's layout.
enum PadButton : uint16_t {
  kDpadUp = 0x0001,
  kDpadDown = 0x0002,
  kDpadLeft = 0x0004,
  kDpadRight = 0x0008,
  kStart = 0x0010,
  kBack = 0x0020,
  kLeftThumb = 0x0040,
  kRightThumb = 0x0080,
  kLeftShoulder = 0x0100,
  kRightShoulder = 0x0200,
  kButtonA = 0x1000,
  kButtonB = 0x2000,
  kButtonX = 0x4000,
  kButtonY = 0x8000,
};

struct PadState {
  uint32_t packet_number = 0;
  uint16_t buttons = 0;
  uint8_t left_trigger = 0;
  uint8_t right_trigger = 0;
  int16_t thumb_lx = 0, thumb_ly = 0, thumb_rx = 0, thumb_ry = 0;
};

// One pad action: its name on the command line and its default key.
struct PadAction {
  std::string_view name;
  std::string_view default_key;
};
// The 24 actions in their fixed order (a, b, x, y, shoulders, triggers, back,
// start, stick presses, the eight stick directions, the four d-pad directions).
const std::array<PadAction, 24>& PadActions();

class InputSystem : public ui::WindowInputListener {
 public:
  ~InputSystem() override;

  // Listens to the window's keys (input order 0); replaces an earlier window.
  void AttachWindow(ui::Window* window);
  ui::Window* window() const { return window_; }

  // Asked on every state read; false gives the title an idle pad.
  using ActiveCallback = std::function<bool()>;
  void SetActiveCallback(ActiveCallback callback);
  bool IsActive() const;

  static constexpr uint32_t kMaxUsers = 4;
  // The pad of a user; false when no pad is connected for it (users 1 to 3).
  bool GetState(uint32_t user, PadState* state) const;

  // Keys of each action, in action order.
  const std::vector<ui::VirtualKey>& keys_of(size_t action) const { return keys_[action]; }

  void OnKeyDown(ui::KeyEvent& e) override;
  void OnKeyUp(ui::KeyEvent& e) override;
  void OnFocusLost();

 protected:
  explicit InputSystem(bool keyboard_enabled);

 private:
  friend std::unique_ptr<InputSystem> CreateDefaultInputSystem(bool keyboard_enabled);

  void SetKey(ui::VirtualKey key, bool down);

  const bool keyboard_enabled_;
  ui::Window* window_ = nullptr;
  mutable HostMutex mutex_;
  ActiveCallback active_callback_;
  std::array<std::vector<ui::VirtualKey>, 24> keys_;
  std::array<bool, 256> key_down_{};
  mutable uint32_t packet_number_ = 0;
};

// The input system with the keyboard driver. keyboard_enabled false gives a
// system that reports an idle pad (no window to read keys from).
std::unique_ptr<InputSystem> CreateDefaultInputSystem(bool keyboard_enabled);

}  // namespace orun::input
