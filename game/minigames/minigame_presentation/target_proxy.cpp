// The target proxy base class (TargetProxy, 16 bytes) whose code lies among
// the minigames' 3D presentation: the engine's pad input builds arrays of
// these objects as its tick slots.
#include "guest.h"
#include "velra_pch.h"

// ---- Constructor of a 16-byte tick slot (run by the vector constructor with
// r3 = the slot): the root class pointer at +0 and a zero tick count at +8.
PPC_FUNC_IMPL(__imp__sub_824705B8) {
  const auto slot = static_cast<uint32_t>(ctx.r3);
  guest::store_u32(base, slot, 0x823E9620);
  guest::store_u64(base, slot + 8, 0);
}
