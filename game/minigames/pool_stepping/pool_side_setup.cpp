// Starting values of the stepping sides and characters: the side set-up for a
// pad slot, the placement of a character at its course start with a ready
// motion, and the rival's waiting time between hops.
#include "minigames/pool_stepping/pool_records.h"
#include "minigames/pool_stepping/pool_rules.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::pool_stepping;
using guest::r32;

constexpr uint16_t kReadyMotion = 8725;  // three ready motions from here
constexpr uint32_t kMostSpeed = 200;

}  // namespace

// Side set-up: r3 = side, r4 = pad slot (4 the computer rival).
PPC_FUNC_IMPL(__imp__sub_826931C8) {
  const uint32_t side = r32(ctx.r3);
  const auto slot = static_cast<int32_t>(r32(ctx.r4));
  reset_side(base, side);
  PoolSideRecord& s = side_at(base, side);
  s.slot = slot;
  s.character = character_address(slot == kRivalSlot ? 2 : 0);
}

// Character placement: r3 = the game state, r4 = character 0 (player) or 2
// (rival). The rival never gets the player's ready motion.
PPC_FUNC_IMPL(__imp__sub_82697850) {
  const uint32_t k = r32(ctx.r4);
  PoolGameState& s = pool_state(base);
  CharacterState& c = character_at(base, character_address(k));
  const float w0 = guest::load_f32(base, kZeroFloat);
  c.motion_live = 0;
  const be<float>* start = k == 0 ? s.start_a : s.start_b;
  for (uint32_t i = 0; i < 3; ++i) c.position[i] = start[i];
  for (be<float>& f : c.float_32) f = w0;
  c.byte_11 = 1;
  c.heading = s.heading;
  c.float_48 = guest::load_f32(base, kOneFloat);
  sub_8273FA10(ctx, base);
  const uint32_t v = (r32(ctx.r3) & 0x7FFFFFFFu) % 3;
  uint16_t code = static_cast<uint16_t>(kReadyMotion + v);
  if (k != 0 && code == character_at(base, character_address(0)).motion.get()) {
    code = static_cast<uint16_t>(kReadyMotion + (v + 1) % 3);
  }
  c.motion_live = 1;
  c.motion = code;
  (k == 0 ? s.ready_code_0 : s.ready_code_1) = code;
  c.byte_62 = 7;
}

// Rival interval: r3 = the game state; r3 = frames until the rival's next
// hop, ((lo + r) x 100) / speed with r random below hi - lo. A speed byte of
// 0 divides by 1 and hi below lo gives the random part 0.
PPC_FUNC_IMPL(__imp__sub_826987A0) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t girl = girl_of(base, pool_state(base).side_b.character);
  const auto& timing =
      guest::at<PoolRivalTiming>(base, kRivalTimings + sizeof(PoolRivalTiming) * girl);
  uint32_t divisor = timing.speed <= kMostSpeed ? timing.speed : kMostSpeed;
  if (divisor == 0) divisor = 1;
  const uint32_t lo = timing.lo;
  const uint32_t range = timing.hi >= timing.lo ? uint32_t{timing.hi} - lo : 0;
  const uint32_t word = frame.local(0x50);
  guest::store_u32(base, word, range);
  ctx.r3 = word;
  sub_8273FB98(ctx, base);
  ctx.r3 = (lo + r32(ctx.r3)) * 100 / divisor;
}
