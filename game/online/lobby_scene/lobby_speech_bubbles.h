// What the speech bubbles share with the session balloon and their tests:
// the two-line split of a balloon text.
#pragma once

#include <cstdint>
#include <optional>

namespace velra::game::online {

// Texts of this many characters or more take two lines.
constexpr uint32_t kBubbleOneLine = 18;

// Where a text of `length` characters at `text` (UTF-16) breaks into two
// lines: the first space at or after length / 2, else (length + 1) / 2; the
// second line starts there, the space included. Nothing for a shorter text.
std::optional<uint32_t> bubble_split(const uint8_t* base, uint32_t text, uint32_t length);

}  // namespace velra::game::online
