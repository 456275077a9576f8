// The defaults of the race's physics parameter block: 57 single floats, each
// taken from its image constant. The race physics set-up runs this first; the
// race events set-up may later fill the same block with its own values.
#include "minigames/watercraft_physics/craft_math.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using craft_math::kOne;
using craft_math::kZero;

namespace {

constexpr uint32_t kParamsWords = kPhysicsParamsSize / 4;

// The image address of the default of each word, in word order.
constexpr uint32_t kDefaults[] = {
    0x821CE604, 0x821CE608, 0x821CE60C, 0x821CE610, kOne,       0x821CE618,  // +0
    0x821CE484, 0x821CE488, 0x821CE49C, kZero,      0x821CE4A4, kZero,       // +24
    kZero,      kZero,      kZero,      kZero,      0x821CE4AC, 0x821CE488,  // +48
    kZero,      0x821CE4B8, 0x821CE4BC, 0x821CE4C0, 0x821CE4C4, 0x821CE4C8,  // +72
    0x821CE4CC, 0x821CE4D0, 0x821CE4AC, 0x821CE488, kZero,      kZero,       // +96
    kZero,      0x821CE4C0, 0x821CE4C4, 0x821CE4C8, 0x821CE4CC, 0x821CE4D0,  // +120
    kZero,      kZero,      0x821CE554, 0x821CE558, kZero,      kZero,       // +144
    0x821CB16C, 0x821CE4C8, kZero,      0x821CE4D0, 0x821CE5A0, kOne,        // +168
    0x821CE5A8, 0x821CE558, kZero,      kZero,      kZero,      0x821CE4C8,  // +192
    kZero,      0x821CE4D0, 0x821CE7D4,                                      // +216
};
static_assert(std::size(kDefaults) == kParamsWords);

void copy(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t from) {
  ctx.r3 = to;
  ctx.r4 = from;
  ctx.r5 = kPhysicsParamsSize;
  sub_829EFE60(ctx, base);
}

}  // namespace

// No arguments, no result. The block is built in a stack buffer (seeded with
// the current block, then wholly overwritten) and copied over in one piece.
PPC_FUNC_IMPL(__imp__sub_82633E38) {
  guest::Frame frame(ctx, base, 0x140);
  const uint32_t buffer = frame.local(0x50);
  copy(ctx, base, buffer, kPhysicsParams);
  for (uint32_t n = 0; n < kParamsWords; ++n)
    guest::store_u32(base, buffer + 4 * n, guest::load_u32(base, kDefaults[n]));
  copy(ctx, base, kPhysicsParams, buffer);
}
