// The guest standard library's string rules shared by its narrow and wide
// forms (see library_string.h).
#include "online/library_string.h"

#include <algorithm>

#include "velra_pch.h"

namespace velra::game::online {

namespace {

// Offset 4 holds either characters or a heap address, and only the capacity tells which, so
// storage and capacity must always change together.
constexpr uint32_t kStorage = 4, kLength = 20, kCapacity = 24;

uint32_t capacity_of(const uint8_t* base, uint32_t string) {
  return guest::load_u32(base, string + kCapacity);
}

// Any unit other than 1 is handled as a 16-bit character.
uint32_t load_unit(const uint8_t* base, const LibraryStringForm& form, uint32_t at) {
  return form.unit == 1 ? guest::load_u8(base, at) : guest::load_u16(base, at);
}
void store_unit(uint8_t* base, const LibraryStringForm& form, uint32_t at, uint32_t value) {
  if (form.unit == 1) {
    guest::store_u8(base, at, static_cast<uint8_t>(value));
  } else {
    guest::store_u16(base, at, static_cast<uint16_t>(value));
  }
}

}  // namespace

uint32_t library_string_data(const uint8_t* base, const LibraryStringForm& form, uint32_t string) {
  return capacity_of(base, string) > form.inline_capacity ? guest::load_u32(base, string + kStorage)
                                                          : string + kStorage;
}

uint32_t library_string_length(const uint8_t* base, uint32_t string) {
  return guest::load_u32(base, string + kLength);
}

// Nothing checks the length against the capacity: the caller must have made room first, or the
// terminator lands outside the storage.
void library_string_set_length(uint8_t* base, const LibraryStringForm& form, uint32_t string,
                               uint32_t length) {
  guest::store_u32(base, string + kLength, length);
  store_unit(base, form, library_string_data(base, form, string) + form.unit * length, 0);
}

void library_string_clear(uint8_t* base, const LibraryStringForm& form, uint32_t string) {
  library_string_set_length(base, form, string, 0);
}

// Overwrites the storage word without freeing it, so a heap buffer must already have been released
// or taken over.
void library_string_make_empty(uint8_t* base, const LibraryStringForm& form, uint32_t string) {
  guest::store_u32(base, string + kCapacity, form.inline_capacity);
  guest::store_u32(base, string + kLength, 0);
  store_unit(base, form, string + kStorage, 0);
}

void library_string_reallocate(PPCContext& ctx, uint8_t* base, const LibraryStringForm& form,
                               uint32_t string, uint32_t requested, uint32_t keep) {
  const uint32_t old_capacity = capacity_of(base, string);
  // The OR fills the low bits: a narrow request of 20 gives 20 | 15 = 31, a wide one 20 | 7 = 23.
  uint32_t capacity = requested | form.inline_capacity;
  if (capacity > form.max_length) {
    capacity = requested;
  } else if (capacity / 3 < old_capacity / 2 && old_capacity / 2 < form.max_length - old_capacity) {
    capacity = old_capacity + old_capacity / 2;
  }
  guest::Frame frame(ctx, base, 96);
  form.allocate(ctx, base, capacity + 1);
  const uint32_t buffer = guest::r32(ctx.r3);
  const uint32_t old = library_string_data(base, form, string);
  // A bounded copy: never more than the new buffer holds.
  keep = std::min(keep, capacity);
  // Must come before the stores below: the new address would overwrite the first inline
  // characters, and a heap buffer is about to be freed.
  if (keep != 0) guest::copy_guest(base, buffer, old, form.unit * keep);
  if (old_capacity > form.inline_capacity) {
    ctx.r3 = old;
    sub_829EE200(ctx, base);
  }
  guest::store_u32(base, string + kStorage, buffer);
  guest::store_u32(base, string + kCapacity, capacity);
  guest::store_u32(base, string + kLength, keep);
  store_unit(base, form, buffer + form.unit * keep, 0);
}

// The stored length is not raised to the requested one; after true the caller still has to write
// the characters and set the length. Capacity never shrinks here.
bool library_string_grow(PPCContext& ctx, uint8_t* base, const LibraryStringForm& form,
                         uint32_t string, uint32_t length) {
  if (length > form.max_length) {
    library_string_length_error(ctx, base);
    return false;
  }
  if (capacity_of(base, string) < length) {
    library_string_reallocate(ctx, base, form, string, length, library_string_length(base, string));
  } else if (length == 0) {
    library_string_clear(base, form, string);
  }
  return length != 0;
}

void library_string_erase(uint8_t* base, const LibraryStringForm& form, uint32_t string,
                          uint32_t position, uint32_t count) {
  const uint32_t length = library_string_length(base, string);
  if (position >= length) return;
  count = std::min(count, length - position);
  const uint32_t data = library_string_data(base, form, string);
  // The bound includes index length, so the terminator moves too. Erasing 2 at position 1 of
  // "abcde" moves d, e and the zero, leaving "ade". Copying upwards is safe because each target
  // lies at or below its source.
  for (uint32_t i = position; i + count <= length; ++i) {
    store_unit(base, form, data + form.unit * i,
               load_unit(base, form, data + form.unit * (i + count)));
  }
  guest::store_u32(base, string + kLength, length - count);
}

bool library_string_clip(PPCContext& ctx, uint8_t* base, uint32_t length, uint32_t position,
                         uint32_t& count) {
  // A position equal to the length is accepted and cuts the count to 0.
  if (position > length) {
    library_string_range_error(ctx, base);
    return false;
  }
  count = std::min(count, length - position);
  return true;
}

bool library_string_inside(const uint8_t* base, const LibraryStringForm& form, uint32_t string,
                           uint32_t at) {
  const uint32_t data = library_string_data(base, form, string);
  // The terminator's address counts as outside, so an empty string contains no address.
  return at >= data && at < data + form.unit * library_string_length(base, string);
}

// Should the guest routine return, library_string_grow answers false with the string unchanged.
void library_string_length_error(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0;
  sub_829A5218(ctx, base);
}
void library_string_range_error(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0;
  sub_829A5310(ctx, base);
}

}  // namespace velra::game::online
