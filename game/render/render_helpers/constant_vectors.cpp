// Start-up defaults of the three constant vectors that graphics
// initialisation hands to the vertex-constant set-up.
#include "guest.h"
#include "velra_pch.h"

using guest::r32;

namespace {

// Image floats of the defaults, lane by lane: the first vector, then the one
// that the second and the third vector share.
constexpr uint32_t kFirstLanes[4] = {0x823EBA04, 0x823EBA08, 0x823EBA0C, 0x820B3F24};
constexpr uint32_t kSharedLanes[4] = {0x82200B40, 0x823EB9FC, 0x823EBA00, 0x82063DE0};

}  // namespace

// ---- ConstantVectorDefaults constructor: r3 = the 48-byte record (0x83DC78C0)
// of three vectors V0 +0, V1 +16, V2 +32. V0 and V1 = V2 are copied lane by
// lane from image floats, bit for bit; makes no call.
PPC_FUNC_IMPL(__imp__sub_82749E50) {
  const uint32_t record = r32(ctx.r3);
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t first = guest::load_u32(base, kFirstLanes[i]);
    const uint32_t shared = guest::load_u32(base, kSharedLanes[i]);
    guest::store_u32(base, record + 4 * i, first);
    guest::store_u32(base, record + 16 + 4 * i, shared);
    guest::store_u32(base, record + 32 + 4 * i, shared);
  }
}
