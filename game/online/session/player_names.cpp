// Bounded copy of a wide player name into a 16-unit field: a name that does
// not fit with its terminator is not cut but left out.
#include "ppc/guest.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kNameUnits = 16;

}  // namespace

// Name copy: r3 = destination (16 wide units), r4 = wide source or 0. A
// source of at most 15 characters is copied with its terminator; a null
// source or one of 16 characters or more leaves the destination empty. The
// source is read no further than its 16th character.
PPC_FUNC_IMPL(__imp__sub_82519A30) {
  const uint32_t dest = guest::r32(ctx.r3);
  const uint32_t source = guest::r32(ctx.r4);
  uint32_t length = 0;
  if (source != 0) {
    while (length < kNameUnits && guest::load_u16(base, source + 2 * length) != 0) ++length;
  }
  if (source == 0 || length >= kNameUnits) {
    guest::store_u16(base, dest, 0);
    return;
  }
  guest::copy_guest(base, dest, source, 2 * (length + 1));
}
