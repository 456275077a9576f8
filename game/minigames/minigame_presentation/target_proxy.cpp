// The target proxy base class (TargetProxy, 16 bytes) whose code lies among
// the minigames' 3D presentation: the engine's pad input builds arrays of
// these objects as its tick slots.
#include "guest.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kBaseObjectTable = 0x823E9620;

// A delegating method of the proxy: the object it wraps (+4) answers through
// one slot of its class table, with r3 = that object and the other argument
// registers as the caller set them; without one the method answers its
// default in r3.
struct Delegate {
  uint32_t slot;
  uint32_t no_inner;
};
constexpr Delegate kDelegates[] = {{3, 1}, {4, 1}, {7, 0}};

void delegate(PPCContext& ctx, uint8_t* base, const Delegate& row) {
  const uint32_t inner = guest::load_u32(base, guest::r32(ctx.r3) + 4);
  if (inner == 0) {
    ctx.r3 = row.no_inner;
    return;
  }
  guest::call_virtual(ctx, base, inner, row.slot);
}

}  // namespace

// ---- Constructor of a 16-byte tick slot (run by the vector constructor with
// r3 = the slot): the root class pointer at +0 and a zero tick count at +8.
PPC_FUNC_IMPL(__imp__sub_824705B8) {
  const auto slot = static_cast<uint32_t>(ctx.r3);
  guest::store_u32(base, slot, kBaseObjectTable);
  guest::store_u64(base, slot + 8, 0);
}

// ---- Destructor step of the common base object r3: its class table becomes
// the base object's again.
PPC_FUNC_IMPL(__imp__sub_824705D0) { guest::store_u32(base, guest::r32(ctx.r3), kBaseObjectTable); }

// ---- The proxy's delegating methods (slots 3, 4 and 7 of the wrapped object).
PPC_FUNC_IMPL(__imp__sub_82470638) { delegate(ctx, base, kDelegates[0]); }
PPC_FUNC_IMPL(__imp__sub_82470660) { delegate(ctx, base, kDelegates[1]); }
PPC_FUNC_IMPL(__imp__sub_824706B0) { delegate(ctx, base, kDelegates[2]); }
