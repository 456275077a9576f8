// Host operations on the guest library's wide string (WideTextString): its
// character address, clear, erase and append with the library's growth.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "online/lobby_screens/text_entry.h"

namespace velra::game::online {

// The largest length a wide string may reach.
constexpr uint32_t kWideMaxLength = 0x7FFFFFFE;

// Guest address of the string's characters.
uint32_t wide_text_data(uint8_t* base, uint32_t string);
// The string's characters, up to its length.
std::u16string wide_text_units(uint8_t* base, uint32_t string);
// Length 0 and the terminator; the capacity is kept.
void wide_text_clear(uint8_t* base, uint32_t string);
// Removes up to `count` characters at `position` (nothing past the end).
void wide_text_erase(uint8_t* base, uint32_t string, uint32_t position, uint32_t count);
// Appends `count` characters read at guest `source`, growing the buffer on
// the guest heap when they do not fit.
void wide_text_append(PPCContext& ctx, uint8_t* base, uint32_t string, uint32_t source,
                      uint32_t count);
// Makes the string hold exactly `units`, growing it as the library does.
void wide_text_assign_units(PPCContext& ctx, uint8_t* base, uint32_t string,
                            std::u16string_view units);
// An empty inline string (length 0, capacity 7) at `string`, as a local of a
// routine starts.
void wide_text_make_empty(uint8_t* base, uint32_t string);
// Gives a local string's heap buffer back (the library's release).
void wide_text_release(PPCContext& ctx, uint8_t* base, uint32_t string);

// Appends the clauses of the KanaComposition at `composition` to the string,
// in order: as many zero-terminated clauses as its count says, taken only as
// far as they lie inside the 128-character clause area.
void append_composition_clauses(PPCContext& ctx, uint8_t* base, uint32_t string,
                                uint32_t composition);

}  // namespace velra::game::online
