// The guest standard library's string, narrow or wide, as the online code
// keeps it: 28 bytes, +4 sixteen inline bytes (while the capacity is the
// inline one) or the heap address of the characters, +20 the length and +24
// the capacity in characters, the terminator not counted. The characters are
// always zero-terminated. These are the library's own rules (its growth, its
// length and range errors), shared by both widths.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::online {

struct LibraryStringForm {
  uint32_t unit;             // bytes per character: 1 or 2
  uint32_t inline_capacity;  // 15 narrow, 7 wide
  uint32_t max_length;       // the largest length the library allows
  // A heap block for `characters` characters (the terminator included): its
  // guest address in r3, or the allocation failure raised.
  void (*allocate)(PPCContext& ctx, uint8_t* base, uint32_t characters);
};

// Guest address of the string's characters.
uint32_t library_string_data(const uint8_t* base, const LibraryStringForm& form, uint32_t string);
uint32_t library_string_length(const uint8_t* base, uint32_t string);
// Sets the length and writes the terminator after it.
void library_string_set_length(uint8_t* base, const LibraryStringForm& form, uint32_t string,
                               uint32_t length);
// Length 0 and the terminator; the capacity is kept.
void library_string_clear(uint8_t* base, const LibraryStringForm& form, uint32_t string);
// An empty inline string (length 0, the inline capacity), as a constructor
// or a release leaves it.
void library_string_make_empty(uint8_t* base, const LibraryStringForm& form, uint32_t string);
// A new buffer for at least `requested` characters (rounded up to the inline
// step, or half as much again as the old capacity when that is more), the
// first `keep` characters carried over; the old heap buffer is freed.
void library_string_reallocate(PPCContext& ctx, uint8_t* base, const LibraryStringForm& form,
                               uint32_t string, uint32_t requested, uint32_t keep);
// Room for `length` characters, the current text kept. False (and an empty
// text) for a length of 0; a length past the largest raises the length error.
bool library_string_grow(PPCContext& ctx, uint8_t* base, const LibraryStringForm& form,
                         uint32_t string, uint32_t length);
// Removes up to `count` characters at `position` (nothing past the end); the
// tail moves down with its terminator.
void library_string_erase(uint8_t* base, const LibraryStringForm& form, uint32_t string,
                          uint32_t position, uint32_t count);
// The position-and-count rule: a position past `length` raises the range
// error (false); the count is cut to what remains.
bool library_string_clip(PPCContext& ctx, uint8_t* base, uint32_t length, uint32_t position,
                         uint32_t& count);
// True when `at` points into the string's characters.
bool library_string_inside(const uint8_t* base, const LibraryStringForm& form, uint32_t string,
                           uint32_t at);

// The library's errors: neither returns on the console (the title ends).
void library_string_length_error(PPCContext& ctx, uint8_t* base);
void library_string_range_error(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::online
