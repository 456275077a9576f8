// The keyboard pad.
#include "orun/input/input_system.h"

#include <algorithm>

#include "orun/cvar.h"
#include "orun/logging.h"

namespace orun::input {

namespace {

// Turns a window's key events into the state of one pad. The constructor resolves every action to
// a list of keys, from this table or an override; key events then mark keys as down under mutex_,
// and GetState combines the two when polled. An action is identified by its position here, so a
// reorder must be matched in kActionButtons and in the fixed indices of GetState.
constexpr std::array<PadAction, 24> kActions = {{
    {"a", "Space"},
    {"b", "Backspace"},
    {"x", "F"},
    {"y", "R"},
    {"left_shoulder", "Q"},
    {"right_shoulder", "E"},
    {"left_trigger", "Z"},
    {"right_trigger", "C"},
    {"back", "Tab"},
    {"start", "Return"},
    {"lstick_press", "V"},
    {"rstick_press", "H"},
    {"lstick_up", "W"},
    {"lstick_down", "S"},
    {"lstick_left", "A"},
    {"lstick_right", "D"},
    {"rstick_up", "I"},
    {"rstick_down", "K"},
    {"rstick_left", "J"},
    {"rstick_right", "L"},
    {"dpad_up", "Up"},
    {"dpad_down", "Down"},
    {"dpad_left", "Left"},
    {"dpad_right", "Right"},
}};

// Buttons of the actions 0..11 and 20..23; 6 and 7 are the triggers, 12..19
// the stick directions.
constexpr uint16_t kActionButtons[24] = {
    kButtonA,
    kButtonB,
    kButtonX,
    kButtonY,
    kLeftShoulder,
    kRightShoulder,
    0,
    0,
    kBack,
    kStart,
    kLeftThumb,
    kRightThumb,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    kDpadUp,
    kDpadDown,
    kDpadLeft,
    kDpadRight,
};

// Opposite directions held together cancel to 0, as does neither; otherwise the stick goes to its
// full deflection.
int16_t Axis(bool negative, bool positive) {
  if (negative == positive) return 0;
  return positive ? 32767 : -32768;
}

}  // namespace

const std::array<PadAction, 24>& PadActions() { return kActions; }

InputSystem::InputSystem(bool keyboard_enabled) : keyboard_enabled_(keyboard_enabled) {
  const auto overrides = cvar::KeybindOverrides();
  for (size_t i = 0; i < kActions.size(); ++i) {
    std::string text(kActions[i].default_key);
    if (auto it = overrides.find(std::string(kActions[i].name)); it != overrides.end()) {
      // An override replaces the default keys rather than adding to them.
      text = it->second;
    }
    std::vector<std::string_view> unknown;
    keys_[i] = ui::ParseKeyList(text, &unknown);
    for (std::string_view key : unknown) {
      ORUN_LOG_ERROR(GetCategoryLogger("input"), "Pad action '{}': unknown key '{}' ignored",
                     kActions[i].name, key);
    }
  }
}

InputSystem::~InputSystem() {
  // An attached window must outlive this object or be detached first with AttachWindow(nullptr).
  if (window_) window_->RemoveInputListener(this);
}

void InputSystem::AttachWindow(ui::Window* window) {
  if (window_) window_->RemoveInputListener(this);
  window_ = window;
  // With the keyboard disabled no listener is added, so the window's keys never reach key_down_.
  if (window_ && keyboard_enabled_) window_->AddInputListener(this, 0);
}

void InputSystem::SetActiveCallback(ActiveCallback callback) {
  std::lock_guard lock(mutex_);
  active_callback_ = std::move(callback);
}

bool InputSystem::IsActive() const {
  ActiveCallback callback;
  {
    std::lock_guard lock(mutex_);
    // Copied so that the callback runs without mutex_ held and may itself call methods that lock
    // it.
    callback = active_callback_;
  }
  return !callback || callback();
}

bool InputSystem::GetState(uint32_t user, PadState* state) const {
  if (user != 0 || !state) return false;
  // Asked before locking, because IsActive takes mutex_ itself.
  const bool active = IsActive();
  std::lock_guard lock(mutex_);
  *state = PadState{};
  // Rises on every successful poll, even when no key has changed or the pad is inactive.
  state->packet_number = ++packet_number_;
  if (!active) return true;
  std::array<bool, 24> held{};
  for (size_t i = 0; i < keys_.size(); ++i) {
    for (ui::VirtualKey key : keys_[i]) {
      if (key_down_[static_cast<uint16_t>(key) & 0xFF]) held[i] = true;
    }
    // Triggers and stick directions have 0 in the table, so they add no button here.
    if (held[i]) state->buttons |= kActionButtons[i];
  }
  state->left_trigger = held[6] ? 255 : 0;
  state->right_trigger = held[7] ? 255 : 0;
  // Up is positive: with only "W" held by default, held[12] gives 32767.
  state->thumb_ly = Axis(held[13], held[12]);
  state->thumb_lx = Axis(held[14], held[15]);
  state->thumb_ry = Axis(held[17], held[16]);
  state->thumb_rx = Axis(held[18], held[19]);
  return true;
}

void InputSystem::SetKey(ui::VirtualKey key, bool down) {
  std::lock_guard lock(mutex_);
  key_down_[static_cast<uint16_t>(key) & 0xFF] = down;
}

void InputSystem::OnKeyDown(ui::KeyEvent& e) { SetKey(e.key, true); }
void InputSystem::OnKeyUp(ui::KeyEvent& e) { SetKey(e.key, false); }

void InputSystem::OnFocusLost() {
  std::lock_guard lock(mutex_);
  // A key released while another window has the focus may send no key-up here and would otherwise
  // stay held.
  key_down_.fill(false);
}

std::unique_ptr<InputSystem> CreateDefaultInputSystem(bool keyboard_enabled) {
  return std::unique_ptr<InputSystem>(new InputSystem(keyboard_enabled));
}

}  // namespace orun::input
