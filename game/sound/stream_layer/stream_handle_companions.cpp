// The small routines of the stream layer: the 48-byte companion record of a
// stream handle and two fixed callbacks.
#include "velra_pch.h"

namespace {

constexpr uint32_t kCompanionSize = 48;

}  // namespace

// Clear a handle's companion record: r3 = record; its 48 bytes become zero. 0
// is left alone.
PPC_FUNC_IMPL(__imp__sub_829B6978) {
  const uint32_t record = guest::r32(ctx.r3);
  if (record != 0) guest::fill_guest(base, record, 0, kCompanionSize);
}

// Clear byte +1 of a companion record: r3 = record (0 is left alone).
PPC_FUNC_IMPL(__imp__sub_829B6B68) {
  const uint32_t record = guest::r32(ctx.r3);
  if (record != 0) guest::store_u8(base, record + 1, 0);
}

// A default callback that answers 1.
PPC_FUNC_IMPL(__imp__sub_829B6164) { ctx.r3 = 1; }

// A default callback that does nothing.
PPC_FUNC_IMPL(__imp__sub_829B9EEC) {}
