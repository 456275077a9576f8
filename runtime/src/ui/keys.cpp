// Key names.
#include "orun/ui/keys.h"

#include <array>
#include <string>
#include <utility>

namespace orun::ui {

namespace {

// Translates between key names and virtual key codes in both directions. KeyFromName() tries
// single characters, then numbered names, then kNamedKeys, while KeyName() reads a table built
// from the same array and the same ranges, so a change to a range has to be made in both.
// ParseKeyList() cuts a list at its commas and looks up each piece. Names match exactly, case
// included.
struct NamedKey {
  std::string_view name;
  uint16_t code;
};

// Names that are not a letter, a digit, F<n> or Numpad<n>.
constexpr NamedKey kNamedKeys[] = {
    {"Backspace", 0x08},   {"Tab", 0x09},         {"Return", 0x0D},     {"Shift", 0x10},
    {"Ctrl", 0x11},        {"Alt", 0x12},         {"Escape", 0x1B},     {"Space", 0x20},
    {"PageUp", 0x21},      {"PageDown", 0x22},    {"End", 0x23},        {"Home", 0x24},
    {"Left", 0x25},        {"Up", 0x26},          {"Right", 0x27},      {"Down", 0x28},
    {"Insert", 0x2D},      {"Delete", 0x2E},      {"NumpadStar", 0x6A}, {"NumpadPlus", 0x6B},
    {"NumpadMinus", 0x6D}, {"NumpadSlash", 0x6F}, {"Semicolon", 0xBA},  {"Plus", 0xBB},
    {"Comma", 0xBC},       {"Minus", 0xBD},       {"Period", 0xBE},     {"Slash", 0xBF},
    {"Backtick", 0xC0},    {"LBracket", 0xDB},    {"Backslash", 0xDC},  {"RBracket", 0xDD},
    {"Quote", 0xDE},
};

// "F1".."F24", "Numpad0".."Numpad9", or a number after a prefix.
std::optional<int> NumberAfter(std::string_view name, std::string_view prefix, int low, int high) {
  if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return std::nullopt;
  const std::string_view digits = name.substr(prefix.size());
  // Each number has one spelling: "F1" passes, "F01" does not, and "Numpad0" does as a single
  // digit. Two digits at most also keep the value under 100, so it cannot overflow.
  if (digits.size() > 2 || (digits.size() == 2 && digits[0] == '0')) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

const std::array<std::string, 256>& NameTable() {
  // Built once, at the first call, even if several threads make it together. Codes without a name
  // keep an empty string.
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> t;
    for (const NamedKey& k : kNamedKeys) t[k.code] = std::string(k.name);
    for (int i = 0; i < 26; ++i) t[0x41 + i] = std::string(1, char('A' + i));
    for (int i = 0; i < 10; ++i) t[0x30 + i] = std::string(1, char('0' + i));
    for (int i = 0; i < 10; ++i) t[0x60 + i] = "Numpad" + std::to_string(i);
    // F1 lands on 0x70 and F24 on 0x87.
    for (int i = 1; i <= 24; ++i) t[0x70 + i - 1] = "F" + std::to_string(i);
    return t;
  }();
  return table;
}

}  // namespace

std::optional<VirtualKey> KeyFromName(std::string_view name) {
  if (name.size() == 1) {
    const char c = name[0];
    // The codes of letters and digits equal their ASCII values, 'A' being 0x41 and '0' 0x30.
    if (c >= 'A' && c <= 'Z') return static_cast<VirtualKey>(c);
    if (c >= '0' && c <= '9') return static_cast<VirtualKey>(c);
    return std::nullopt;
  }
  if (auto n = NumberAfter(name, "F", 1, 24)) return static_cast<VirtualKey>(0x70 + *n - 1);
  if (auto n = NumberAfter(name, "Numpad", 0, 9)) return static_cast<VirtualKey>(0x60 + *n);
  for (const NamedKey& k : kNamedKeys) {
    if (k.name == name) return static_cast<VirtualKey>(k.code);
  }
  return std::nullopt;
}

std::string_view KeyName(VirtualKey key) {
  const auto code = static_cast<uint16_t>(key);
  if (code >= 256) return {};
  // The view points into the static table, so it stays valid after the call.
  return NameTable()[code];
}

std::vector<VirtualKey> ParseKeyList(std::string_view text,
                                     std::vector<std::string_view>* unknown) {
  std::vector<VirtualKey> keys;
  if (text.empty() || text == "None") return keys;
  size_t start = 0;
  // A trailing comma leads to one last empty piece, which is skipped like the one in "A,,B".
  // Spaces are not trimmed: "A, B" gives the key A and the unknown name " B". The views in unknown
  // point into text, which must outlive them.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view name = text.substr(start, comma - start);
    if (!name.empty()) {
      if (auto key = KeyFromName(name)) {
        keys.push_back(*key);
      } else if (unknown) {
        unknown->push_back(name);
      }
    }
    start = comma + 1;
  }
  return keys;
}

}  // namespace orun::ui
