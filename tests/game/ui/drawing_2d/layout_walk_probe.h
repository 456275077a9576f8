// Lets a test see which layout trees its code hands to the layout walk: the
// root element of a watched reference becomes a callback element whose
// callback tells the installed unbuilt-routine observer, as if the walk were
// a routine of its own, "0x824E40C0 reached with r3 = the reference". Tests
// that record the walk's calls through that observer keep doing so.
#pragma once

#include <cstdint>
#include <cstring>

#include "guest.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

constexpr uint32_t kLayoutWalk = 0x824E40C0;
constexpr uint32_t kLayoutProbeCallback = 0x82A79600;  // a free code slot
constexpr uint32_t kLayoutProbeGroups = 0x83EF0000;    // 64 entries per group
constexpr uint32_t kLayoutProbeElements = 0x83EF8000;  // 12 bytes per watched root

inline void layout_probe_reached(PPCContext& ctx, uint8_t* base) {
  auto observer = game::set_unbuilt_observer({});
  game::set_unbuilt_observer(observer);
  if (observer) observer(kLayoutWalk, ctx, base);
}

// Turns the element at `element` into the watched root of `reference`: a
// callback element (words +4 and +8) whose other fields stay as they are.
inline void watch_layout_element(uint8_t* base, uint32_t element, uint32_t reference) {
  PPCFunc* fn = &layout_probe_reached;
  std::memcpy(guest::indirect_slot(base, kLayoutProbeCallback), &fn, sizeof(fn));
  guest::store_u16(base, element + 2, 0x401);
  guest::store_u32(base, element + 4, kLayoutProbeCallback);
  guest::store_u32(base, element + 8, reference);
}

// Watches `reference` (the n-th watched one of the test): a group word that
// is still 0 gets a probe group array, and the reference's entry a callback
// element with the reference as its argument.
inline void watch_layout(uint8_t* base, uint32_t reference, uint32_t n) {
  const uint32_t group = reference >> 16, index = reference & 0xFFFF;
  const uint32_t group_word = 0x82C08998 + 4 * group;
  if (guest::load_u32(base, group_word) == 0)
    guest::store_u32(base, group_word, kLayoutProbeGroups + 0x100 * group);
  const uint32_t element = kLayoutProbeElements + 12 * n;
  guest::store_u16(base, element, 12);
  watch_layout_element(base, element, reference);
  guest::store_u32(base, guest::load_u32(base, group_word) + 4 * index, element);
}

}  // namespace velra::test
