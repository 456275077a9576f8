// A scene effect that keeps two halves of working data and flips between
// them: each update runs the effect's two stages on one half, and a flipping
// update moves on to the other half for the next one.
#include "core/main_loop/main_loop.h"
#include "ppc/unbuilt_routine.h"

using namespace velra::game;

namespace {

constexpr uint32_t kModelHolder = 4;  // holder whose first word is the model object
constexpr uint32_t kFirstWords = 16;  // first working word of halves 0 and 1
constexpr uint32_t kSecondWords = 24;
constexpr uint32_t kFixedHalf = 32;
constexpr uint32_t kFlipHalf = 36;
constexpr uint32_t kParameter = 40;
constexpr uint32_t kUpdated = 64;
constexpr uint32_t kEffectSection = 16;

}  // namespace

// One update: r3 = effect record, r4 = caller value for both stages, r5 =
// flip flag (use the +36 half and toggle it afterwards; 0 = the +32 half),
// r6 = parameter stored at +40, r7 = the second stage's extra value. The
// stages get section 16 of the effect model's packed data (0 when it has
// none); +64 is set after every update.
PPC_FUNC_IMPL(__imp__sub_825C3FA8) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t value = r32(ctx.r4);
  const bool flip = r32(ctx.r5) != 0;
  const uint32_t parameter = r32(ctx.r6);
  const uint32_t extra = r32(ctx.r7);
  const uint32_t half = guest::load_u32(base, record + (flip ? kFlipHalf : kFixedHalf));

  const uint32_t model = guest::load_u32(base, guest::load_u32(base, record + kModelHolder));
  guest::call_virtual(ctx, base, model, 1);
  ctx.r3 = guest::load_u32(base, r32(ctx.r3));
  ctx.r4 = kEffectSection;
  sub_82757A30(ctx, base);
  const uint32_t section = r32(ctx.r3);

  guest::store_u32(base, record + kParameter, parameter);
  const uint32_t first = guest::load_u32(base, record + kFirstWords + 4 * half);
  ctx.r3 = record;
  ctx.r4 = value;
  ctx.r5 = section;
  ctx.r6 = first;
  sub_825C4108(ctx, base);
  ctx.r3 = record;
  ctx.r4 = guest::load_u32(base, record + kFirstWords + 4 * half);
  ctx.r5 = value;
  ctx.r6 = section;
  ctx.r7 = guest::load_u32(base, record + kSecondWords + 4 * half);
  ctx.r8 = extra;
  sub_825C61C8(ctx, base);
  guest::store_u32(base, record + kUpdated, 1);
  if (flip) {
    guest::store_u32(base, record + kFlipHalf, guest::load_u32(base, record + kFlipHalf) ^ 1);
  }
}

// First stage of the effect: r3 = effect record, r4 = caller value, r5 =
// model section 16 or 0, r6 = first working word of the half. Not built yet.
PPC_FUNC_IMPL(__imp__sub_825C4108) { unbuilt_routine(ctx, base, 0x825C4108); }

// Second stage: r3 = effect record, r4 = first working word, r5 = caller
// value, r6 = model section, r7 = second working word, r8 = extra value.
// Not built yet.
PPC_FUNC_IMPL(__imp__sub_825C61C8) { unbuilt_routine(ctx, base, 0x825C61C8); }
