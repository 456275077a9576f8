// Keys by name: the names key binds and the command line use ("F3", "Backtick",
// "Space", "LBracket", ...), compared byte for byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace orun::ui {

// Virtual-key codes (the Windows values, which SDL keys are mapped onto).
enum class VirtualKey : uint16_t {
  kNone = 0,
  kBackspace = 0x08,
  kTab = 0x09,
  kReturn = 0x0D,
  kShift = 0x10,
  kControl = 0x11,
  kAlt = 0x12,
  kEscape = 0x1B,
  kSpace = 0x20,
  kPageUp = 0x21,
  kPageDown = 0x22,
  kEnd = 0x23,
  kHome = 0x24,
  kLeft = 0x25,
  kUp = 0x26,
  kRight = 0x27,
  kDown = 0x28,
  kInsert = 0x2D,
  kDelete = 0x2E,
  k0 = 0x30,        // '0'..'9' follow
  kA = 0x41,        // 'A'..'Z' follow
  kNumpad0 = 0x60,  // Numpad0..Numpad9 follow
  kNumpadMultiply = 0x6A,
  kNumpadAdd = 0x6B,
  kNumpadSubtract = 0x6D,
  kNumpadDivide = 0x6F,
  kF1 = 0x70,  // F1..F24 follow
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kSemicolon = 0xBA,
  kPlus = 0xBB,
  kComma = 0xBC,
  kMinus = 0xBD,
  kPeriod = 0xBE,
  kSlash = 0xBF,
  kBacktick = 0xC0,
  kLBracket = 0xDB,
  kBackslash = 0xDC,
  kRBracket = 0xDD,
  kQuote = 0xDE,
};

// The key of a name; nothing for an unknown name.
std::optional<VirtualKey> KeyFromName(std::string_view name);
// The name of a key; empty for a key without a name.
std::string_view KeyName(VirtualKey key);

// A list of keys: names joined by ','; "None" or the empty text is no key.
// Unknown names are left out and reported through unknown (when given).
std::vector<VirtualKey> ParseKeyList(std::string_view text,
                                     std::vector<std::string_view>* unknown = nullptr);

}  // namespace orun::ui
