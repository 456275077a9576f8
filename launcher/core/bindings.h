// Key and gamepad bindings: the bindable keys, the gamepad families and their
// labels, the assignment rules (a key lives in one slot; gamepad inputs swap),
// and the value forms that the bindings take on the game's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/settings.h"

namespace launcher {

struct KeyName {
  int vk;                // Windows virtual-key code
  std::string name;      // settings file and command line
  std::wstring display;  // shown in a binding box
};

// The 83 bindable keys in their fixed order.
const std::vector<KeyName>& KeyNameTable();
const KeyName* KeyNameFromVk(int vk);
// "—" for an empty name, the key's display text, else the name widened.
std::wstring KeyDisplayName(const std::string& name);
bool IsKeyName(const std::string& name);
// One of the 24 gamepad input names (the action names).
bool IsPadInputName(const std::string& name);
int ActionIndex(const std::string& name);  // -1 when unknown

enum class ControllerStyle : int { None = 0, Xbox = 1, PlayStation = 2, Switch = 3, Other = 4 };
// Family of a gamepad from its type in the numbering of SDL3's SDL_GamepadType.
ControllerStyle ControllerStyleFromSdl3Type(int type);
// Label of a gamepad input for the family of the first open gamepad.
std::wstring PadButtonLabel(const std::string& name, ControllerStyle style);

// Bit i is set while the gamepad input of action i is held; bits 24..31 stay clear.
using PadInputMask = uint32_t;

// Axis thresholds of the inputs that come from axes (strict comparisons).
inline constexpr int kTriggerThreshold = 12000;
inline constexpr int kStickThreshold = 16384;

// Raw gamepad state in the value ranges of SDL's gamepad API.
struct PadState {
  bool south = false, east = false, west = false, north = false;
  bool leftShoulder = false, rightShoulder = false, back = false, start = false;
  bool leftStick = false, rightStick = false;
  bool dpadUp = false, dpadDown = false, dpadLeft = false, dpadRight = false;
  int leftTrigger = 0, rightTrigger = 0;             // 0..32767
  int leftX = 0, leftY = 0, rightX = 0, rightY = 0;  // -32768..32767, y positive downwards
};
PadInputMask MaskFromPadState(const PadState& p);

// Assignment rules. Each writes the hint text; the caller saves the settings.
void AssignKeyBinding(LauncherSettings& s, size_t action, int slot, const std::string& keyName,
                      std::wstring& hint);
void AssignPadBinding(LauncherSettings& s, size_t action, int slot, const std::string& padInput,
                      ControllerStyle style, std::wstring& hint);
void ClearBinding(LauncherSettings& s, size_t action, int slot, bool isPad, std::wstring& hint);
void ResetBindings(LauncherSettings& s, bool isPad, std::wstring& hint);

// Command-line values. Names outside the key table (or the 24 gamepad input
// names) count as empty here, so a hand-edited file cannot add text of its own.
std::wstring KeybindValue(const std::array<std::string, 2>& slots);
// Empty when every gamepad binding is at its default.
std::wstring PadRemapValue(const BindingTable& pad);

}  // namespace launcher
