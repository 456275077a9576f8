/*
 * Ties each action to its names, labels and default key, and turns the player's choices into slot
 * contents and command-line text. A pressed key goes from virtual-key code to table entry to name,
 * and the slot stores that name; a gamepad state becomes a mask whose bit numbers are indexes into
 * BindActions. The assign, clear and reset functions change LauncherSettings in memory without
 * saving. KeybindValue and PadRemapValue read the slots back and drop names that the tables do not
 * know.
 */
#include "core/bindings.h"

#include <mutex>

#include "core/text.h"

namespace launcher {

// The row order is tied to the bit numbers written out in MaskFromPadState: moving a row here
// without its number there would make one input report as another. PadRemapValue also takes each
// name as its row's default binding.
const std::array<BindAction, kActionCount> BindActions = {{
    {"a", L"A", "Space"},
    {"b", L"B", "Backspace"},
    {"x", L"X", "F"},
    {"y", L"Y", "R"},
    {"left_shoulder", L"LB", "Q"},
    {"right_shoulder", L"RB", "E"},
    {"left_trigger", L"LT", "Z"},
    {"right_trigger", L"RT", "C"},
    {"back", L"Back", "Tab"},
    {"start", L"Start", "Return"},
    {"lstick_press", L"LS click", "V"},
    {"rstick_press", L"RS click", "H"},
    {"lstick_up", L"LS up", "W"},
    {"lstick_down", L"LS down", "S"},
    {"lstick_left", L"LS left", "A"},
    {"lstick_right", L"LS right", "D"},
    {"rstick_up", L"RS up", "I"},
    {"rstick_down", L"RS down", "K"},
    {"rstick_left", L"RS left", "J"},
    {"rstick_right", L"RS right", "L"},
    {"dpad_up", L"D-pad up", "Up"},
    {"dpad_down", L"D-pad down", "Down"},
    {"dpad_left", L"D-pad left", "Left"},
    {"dpad_right", L"D-pad right", "Right"},
}};

namespace {

std::vector<KeyName> BuildKeyNameTable() {
  std::vector<KeyName> t;
  // The Windows codes of A-Z and 0-9 equal the ASCII values, so the character itself serves as the
  // code.
  for (char c = 'A'; c <= 'Z'; ++c)
    t.push_back({c, std::string(1, c), std::wstring(1, wchar_t(c))});
  for (char c = '0'; c <= '9'; ++c)
    t.push_back({c, std::string(1, c), std::wstring(1, wchar_t(c))});
  for (int n = 1; n <= 12; ++n) {
    if (n == 3 || n == 4 || n == 7) continue;  // they open the game's overlays
    std::string name = "F" + std::to_string(n);
    t.push_back({0x6F + n, name, Widen(name)});
  }
  for (int n = 0; n <= 9; ++n) {
    t.push_back({0x60 + n, "Numpad" + std::to_string(n), L"Num " + std::to_wstring(n)});
  }
  // The codes from 0xBA to 0xDE are punctuation keys, some of which change with the keyboard
  // layout. Their display texts are the unshifted US characters, so Plus shows as =.
  const KeyName named[] = {
      {0x20, "Space", L"Space"},
      {0x0D, "Return", L"Enter"},
      {0x09, "Tab", L"Tab"},
      {0x08, "Backspace", L"Backspace"},
      {0x2E, "Delete", L"Delete"},
      {0x2D, "Insert", L"Insert"},
      {0x24, "Home", L"Home"},
      {0x23, "End", L"End"},
      {0x21, "PageUp", L"Page Up"},
      {0x22, "PageDown", L"Page Down"},
      {0x26, "Up", L"Up"},
      {0x28, "Down", L"Down"},
      {0x25, "Left", L"Left"},
      {0x27, "Right", L"Right"},
      {0xBA, "Semicolon", L";"},
      {0xDE, "Quote", L"'"},
      {0xBC, "Comma", L","},
      {0xBE, "Period", L"."},
      {0xBF, "Slash", L"/"},
      {0xDC, "Backslash", L"\\"},
      {0xDB, "LBracket", L"["},
      {0xDD, "RBracket", L"]"},
      {0xBD, "Minus", L"-"},
      {0xBB, "Plus", L"="},
      {0x6B, "NumpadPlus", L"Num +"},
      {0x6D, "NumpadMinus", L"Num -"},
      {0x6A, "NumpadStar", L"Num *"},
      {0x6F, "NumpadSlash", L"Num /"},
  };
  for (const auto& k : named) t.push_back(k);
  return t;
}

struct PadStyleLabel {
  const char* input;
  const wchar_t* playStation;
  const wchar_t* nintendo;  // null: the default label
};

// The inputs stand for positions, not printed letters: the south button is "a" and carries a B on
// a Nintendo pad. Stick directions and the D-pad have no row and keep their BindActions label.
constexpr PadStyleLabel PadStyleLabels[] = {
    {"a", L"Cross", L"B"},
    {"b", L"Circle", L"A"},
    {"x", L"Square", L"Y"},
    {"y", L"Triangle", L"X"},
    {"left_shoulder", L"L1", L"L"},
    {"right_shoulder", L"R1", L"R"},
    {"left_trigger", L"L2", L"ZL"},
    {"right_trigger", L"R2", L"ZR"},
    {"back", L"Share", L"Minus"},
    {"start", L"Options", L"Plus"},
    {"lstick_press", L"L3", nullptr},
    {"rstick_press", L"R3", nullptr},
};

const std::wstring kEmptySlot = L"\u2014";

}  // namespace

// Built once, even if several threads ask at the same time, and not changed afterwards, so
// pointers from KeyNameFromVk stay valid.
const std::vector<KeyName>& KeyNameTable() {
  static std::once_flag once;
  static std::vector<KeyName> table;
  std::call_once(once, [] { table = BuildKeyNameTable(); });
  return table;
}

const KeyName* KeyNameFromVk(int vk) {
  for (const auto& k : KeyNameTable()) {
    if (k.vk == vk) return &k;
  }
  return nullptr;
}

std::wstring KeyDisplayName(const std::string& name) {
  if (name.empty()) return kEmptySlot;
  for (const auto& k : KeyNameTable()) {
    if (k.name == name) return k.display;
  }
  return Widen(name);
}

bool IsKeyName(const std::string& name) {
  for (const auto& k : KeyNameTable()) {
    if (k.name == name) return true;
  }
  return false;
}

int ActionIndex(const std::string& name) {
  for (size_t i = 0; i < kActionCount; ++i) {
    if (name == BindActions[i].name) return static_cast<int>(i);
  }
  return -1;
}

bool IsPadInputName(const std::string& name) { return ActionIndex(name) >= 0; }

// The first mapped type is 2, hence the shift: type 5 reads kMap[3], PlayStation. Types outside 2
// to 10 give Other, and None is left to mean that no gamepad is open.
ControllerStyle ControllerStyleFromSdl3Type(int type) {
  static constexpr ControllerStyle kMap[] = {
      ControllerStyle::Xbox,        ControllerStyle::Xbox,        ControllerStyle::PlayStation,
      ControllerStyle::PlayStation, ControllerStyle::PlayStation, ControllerStyle::Switch,
      ControllerStyle::Switch,      ControllerStyle::Switch,      ControllerStyle::Switch};
  if (type >= 2 && type <= 10) return kMap[type - 2];
  return ControllerStyle::Other;
}

std::wstring PadButtonLabel(const std::string& name, ControllerStyle style) {
  if (name.empty()) return kEmptySlot;
  if (style == ControllerStyle::PlayStation || style == ControllerStyle::Switch) {
    for (const auto& l : PadStyleLabels) {
      if (name != l.input) continue;
      const wchar_t* label = style == ControllerStyle::PlayStation ? l.playStation : l.nintendo;
      // A null label, as for lstick_press on Switch, lets the loop run out, and the default "LS
      // click" is used.
      if (label) return label;
    }
  }
  int i = ActionIndex(name);
  if (i >= 0) return BindActions[i].label;
  return Widen(name);
}

// Up is the negative y side. With the strict comparisons a stick at -16384 still counts as centred
// and -16385 as up or left; a diagonal sets two bits.
PadInputMask MaskFromPadState(const PadState& p) {
  PadInputMask m = 0;
  auto set = [&m](int bit, bool on) {
    if (on) m |= 1u << bit;
  };
  set(0, p.south);
  set(1, p.east);
  set(2, p.west);
  set(3, p.north);
  set(4, p.leftShoulder);
  set(5, p.rightShoulder);
  set(6, p.leftTrigger > kTriggerThreshold);
  set(7, p.rightTrigger > kTriggerThreshold);
  set(8, p.back);
  set(9, p.start);
  set(10, p.leftStick);
  set(11, p.rightStick);
  set(12, p.leftY < -kStickThreshold);
  set(13, p.leftY > kStickThreshold);
  set(14, p.leftX < -kStickThreshold);
  set(15, p.leftX > kStickThreshold);
  set(16, p.rightY < -kStickThreshold);
  set(17, p.rightY > kStickThreshold);
  set(18, p.rightX < -kStickThreshold);
  set(19, p.rightX > kStickThreshold);
  set(20, p.dpadUp);
  set(21, p.dpadDown);
  set(22, p.dpadLeft);
  set(23, p.dpadRight);
  return m;
}

// Clears the key from its other slots before storing it. keyName must not refer to a string inside
// s.keyBindings, or that clearing would empty it before the last assignment. Giving Space to B
// while A holds it empties A's slot and yields "Space is now B. It was removed from A."
void AssignKeyBinding(LauncherSettings& s, size_t action, int slot, const std::string& keyName,
                      std::wstring& hint) {
  int removedFrom = -1;
  for (size_t d = 0; d < kActionCount; ++d) {
    for (int k = 0; k < 2; ++k) {
      if (s.keyBindings[d][k] != keyName) continue;
      if (d == action && k == slot) continue;
      s.keyBindings[d][k].clear();
      if (d != action) removedFrom = static_cast<int>(d);
    }
  }
  s.keyBindings[action][slot] = keyName;
  hint = KeyDisplayName(keyName) + L" is now " + BindActions[action].label + L".";
  if (removedFrom >= 0) {
    hint += std::wstring(L" It was removed from ") + BindActions[removedFrom].label + L".";
  }
}

// Slots that hold padInput receive what the target slot had: with "a" in row a and "b" in row b,
// assigning "b" to row a puts "a" into row b. An empty target slot has nothing to give, so the
// other slot ends up empty and the hint reports a removal.
void AssignPadBinding(LauncherSettings& s, size_t action, int slot, const std::string& padInput,
                      ControllerStyle style, std::wstring& hint) {
  const std::string previous = s.padBindings[action][slot];
  hint = PadButtonLabel(padInput, style) + L" now does " + BindActions[action].label + L".";
  for (size_t b = 0; b < kActionCount; ++b) {
    for (int k = 0; k < 2; ++k) {
      if (b == action && k == slot) continue;
      if (s.padBindings[b][k] != padInput) continue;
      s.padBindings[b][k] = previous;
      if (b == action) continue;
      if (!previous.empty()) {
        hint +=
            L" " + PadButtonLabel(previous, style) + L" now does " + BindActions[b].label + L".";
      } else {
        hint += std::wstring(L" It was removed from ") + BindActions[b].label + L".";
      }
    }
  }
  s.padBindings[action][slot] = padInput;
}

void ClearBinding(LauncherSettings& s, size_t action, int slot, bool isPad, std::wstring& hint) {
  (isPad ? s.padBindings : s.keyBindings)[action][slot].clear();
  hint = std::wstring(BindActions[action].label) + (isPad ? L" button cleared." : L" key cleared.");
}

void ResetBindings(LauncherSettings& s, bool isPad, std::wstring& hint) {
  if (isPad) {
    s.padBindings = LauncherSettings::DefaultPadBindings();
    hint = L"All controller buttons are back to the defaults.";
  } else {
    s.keyBindings = LauncherSettings::DefaultKeyBindings();
    hint = L"All keys are back to the defaults.";
  }
}

namespace {

// "A" and "B" give A,B; an empty first slot gives just B, without a leading comma.
std::wstring JoinSlots(const std::string& a, const std::string& b) {
  std::wstring out = Widen(a);
  if (!b.empty()) {
    if (!out.empty()) out += L',';
    out += Widen(b);
  }
  return out;
}

}  // namespace

std::wstring KeybindValue(const std::array<std::string, 2>& slots) {
  std::string a = IsKeyName(slots[0]) ? slots[0] : std::string();
  std::string b = IsKeyName(slots[1]) ? slots[1] : std::string();
  if (a.empty() && b.empty()) return L"None";
  return JoinSlots(a, b);
}

// Rows at their default are left out. With a and b swapped the result is "a=b;b=a;", while a row
// with both slots empty is still written, as "a=;", to set it apart from a default row.
std::wstring PadRemapValue(const BindingTable& pad) {
  std::wstring out;
  for (size_t i = 0; i < kActionCount; ++i) {
    if (pad[i][0] == BindActions[i].name && pad[i][1].empty()) continue;
    std::string a = IsPadInputName(pad[i][0]) ? pad[i][0] : std::string();
    std::string b = IsPadInputName(pad[i][1]) ? pad[i][1] : std::string();
    out += Widen(BindActions[i].name) + L"=" + JoinSlots(a, b) + L";";
  }
  return out;
}

}  // namespace launcher
