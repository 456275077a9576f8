// The tug of war's players and their motions: the one-time player set-up,
// the per-frame motion step that starts a requested motion or the chained
// next one, the motion start that picks an animation variant from the motion
// table row and places the character at its rope position, and the variant
// choices. The motion table, the variant lists and the placement constants
// are data of the game image.
#include <array>

#include "minigames/pushing_contests/tug_of_war_steps.h"
#include "platform/crt/crt.h"

using namespace velra::game::tug_of_war;

namespace {

constexpr uint32_t kSetupRange = 0x82AC0578;
constexpr uint32_t kPlacementIgnored = 0x821CAE84;
constexpr uint32_t kClassOffsets = 0x821CAE94;  // {x at +0, z at +8} per class, 16 bytes
constexpr uint32_t kRopeDistance = 0x82200B94;  // R
constexpr uint32_t kRopeHeight = 0x821CAEC4;    // Y
constexpr uint32_t kAngleScale = 0x823EB9AC;    // 16-bit angle to radians
constexpr uint32_t kCorrections = 0x821CAEC8;   // {id, a, b}, id -1 ends
constexpr uint16_t kVictoryMotion = 37, kOpeningMotion = 36;
// The longest list a walk reads: variant lists and the correction table are
// ended by a marker in the game data; a list without one stops here.
constexpr uint32_t kListMost = 256;

// Victory animation ids per girl; the row's unused entries are 0xFFFF.
constexpr std::array<std::array<uint16_t, 6>, 9> kVictoryVariants = {{
    {1216, 207, 1215, 1217, 0xFFFF, 0xFFFF},
    {1214, 1216, 1217, 1218, 0xFFFF, 0xFFFF},
    {1210, 1211, 1212, 1213, 0xFFFF, 0xFFFF},
    {1215, 1219, 1218, 208, 0xFFFF, 0xFFFF},
    {1210, 1212, 208, 209, 0xFFFF, 0xFFFF},
    {1212, 1213, 1214, 208, 0xFFFF, 0xFFFF},
    {1212, 206, 1213, 1214, 0xFFFF, 0xFFFF},
    {1208, 1209, 1210, 1211, 0xFFFF, 0xFFFF},
    {1205, 1201, 1209, 1210, 0xFFFF, 0xFFFF},
}};

uint16_t list_entry(const uint8_t* base, uint32_t list, uint32_t i) {
  return guest::load_u16(base, list + 2 * i);
}
uint32_t list_length(const uint8_t* base, uint32_t list) {
  uint32_t n = 0;
  while (n < kListMost && list_entry(base, list, n) != kNoMotion) ++n;
  return n;
}

float constant(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

uint32_t call_choice(PPCContext& ctx, uint8_t* base, void (*routine)(PPCContext&, uint8_t*),
                     uint32_t p, uint16_t m) {
  ctx.r3 = p;
  ctx.r4 = m;
  routine(ctx, base);
  return guest::r32(ctx.r3);
}

// Picks a variant index of the list for player p that differs from the one
// the other player holds in the same index field, and keeps it there.
uint16_t avoid_opponent(PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t list,
                        be<uint32_t> TugOfWarPlayer::*field) {
  const uint32_t n = list_length(base, list);
  const uint32_t other = (player(base, p ^ 1).*field).get();
  uint32_t r = 0;
  if (other < n) {
    if (n - 1 > 1) r = random_below(ctx, base, n - 1);
    if (r == other) r = n - 1;
  } else if (n > 1) {
    r = random_below(ctx, base, n);
  }
  player(base, p).*field = r;
  return list_entry(base, list, r);
}

// The list entry at a kept index, entry 0 when the index is not in the list.
uint16_t kept_entry(const uint8_t* base, uint32_t list, uint32_t index) {
  return list_entry(base, list, index < list_length(base, list) ? index : 0);
}

void copy_start_pose(TugOfWarCharacter& c) {
  for (int i = 0; i < 3; ++i) c.start_position[i] = c.position[i].get();
  c.start_facing = c.facing.get();
}

void place(PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t offsets) {
  ctx.r3 = p;
  ctx.r4 = kPlacementIgnored;
  ctx.r5 = offsets;
  sub_826A16A8(ctx, base);
}

}  // namespace

// Tug of war player set-up: player record, character reset, rope position,
// input ring and the computer player's first wait.
PPC_FUNC_IMPL(__imp__sub_826A1560) {
  const uint32_t p = guest::r32(ctx.r3);
  auto [pl, c] = side(base, p);
  pl.character = character_address(p);
  pl.motion_class = 1;
  pl.class_changed = 0;
  pl.effort_frames = 0;
  pl.opening_variant = 0xFFFF;
  pl.kind4_variant = 0xFFFF;
  pl.random_variant = 0xFFFF;
  ctx.r3 = p;
  sub_824FEC88(ctx, base);
  c.mirror = 0;
  place(ctx, base, p, kClassOffsets + 16 * static_cast<uint32_t>(pl.motion_class.get()));
  c.flag11 = 1;
  for (int i = 0; i < 3; ++i) pl.position[i] = c.position[i].get();
  TugOfWarInputRing& ring = input_ring(base, p);
  for (TugOfWarInputEntry& e : ring.entries) {
    e.frames = kInputHeldCap;
    e.buttons = 0;
    e.pressed = 0;
  }
  ring.newest = 0;
  TugOfWarCpu& q = cpu(base, p);
  q.setup_range = kSetupRange;
  pl.previous_motion = c.motion.get();
  pl.previous_kind = c.kind;
  pl.previous_window = c.window;
  pl.previous_flag70 = c.flag70;
  pl.previous_phase = c.phase;
  ctx.r3 = kSetupRange;
  sub_826A2610(ctx, base);
  q.wait = static_cast<int32_t>(guest::r32(ctx.r3));
  q.effort = 0;
}

// Random integer in [lo, hi) of a {lo, hi} word pair; lo when the pair is empty.
PPC_FUNC_IMPL(__imp__sub_826A2610) {
  const uint32_t pair = guest::r32(ctx.r3);
  const auto lo = static_cast<int32_t>(guest::load_u32(base, pair));
  const auto hi = static_cast<int32_t>(guest::load_u32(base, pair + 4));
  const uint32_t r = random_word(ctx, base) & 0x7FFFFFFFu;
  const int32_t span = hi - lo;
  ctx.r3 = guest::sign_extend(span > 0 ? lo + static_cast<int32_t>(r % static_cast<uint32_t>(span))
                                       : lo);
}

// Tug of war motion step: a requested motion, the effort accumulator, the
// chained next motion once the current one has ended.
PPC_FUNC_IMPL(__imp__sub_826A14A8) {
  const uint32_t p = guest::r32(ctx.r3);
  TugOfWarCharacter& c = character(base, p);
  if (c.request.get() != kNoMotion) {
    ctx.r3 = p;
    ctx.r4 = c.request.get();
    sub_826A1830(ctx, base);
    c.request = kNoMotion;
  }
  if (c.motion_ended == 0) {
    if (c.hold == 0) {
      c.effort = c.effort.get() + c.effort_rate.get();
    } else {
      c.effort = constant(base, kZero);
    }
  } else {
    ctx.r3 = p;
    ctx.r4 = motion_row(base, c.motion.get()).next.get();
    sub_826A1830(ctx, base);
  }
}

// Tug of war motion start: variant choice, the character's motion fields and,
// except for the victory motion, the rope position.
PPC_FUNC_IMPL(__imp__sub_826A1830) {
  const uint32_t p = guest::r32(ctx.r3);
  const auto m = static_cast<uint16_t>(ctx.r4);
  if (m == kNoMotion) return;
  const TugOfWarMotionTable& row = motion_row(base, m);
  const uint32_t list = row.variants.get();
  auto [pl, c] = side(base, p);
  uint16_t variant;
  if (row.kind == 0) {
    variant = static_cast<uint16_t>(call_choice(ctx, base, sub_826A1E98, p, m));
  } else if (m == kVictoryMotion) {
    ctx.r3 = p;
    sub_826A1CC8(ctx, base);
    variant = static_cast<uint16_t>(ctx.r3);
  } else if (m == kOpeningMotion) {
    variant = avoid_opponent(ctx, base, p, guest::load_u32(base, kOpeningVariants),
                             &TugOfWarPlayer::opening_variant);
  } else if (row.kind == 4) {
    variant = static_cast<uint16_t>(call_choice(ctx, base, sub_826A1BF8, p, m));
  } else if (m >= 33 && m <= 35) {
    variant = kept_entry(base, list, pl.random_variant.get());
  } else if (m >= 21 && m <= 26) {
    variant = kept_entry(base, list, pl.kind4_variant.get());
  } else {
    const uint32_t n = list_length(base, list);
    const uint32_t i = n > 0 ? random_mod(ctx, base, n) : 0;
    pl.random_variant = i;
    variant = list_entry(base, list, i);
  }
  c.animation = variant;
  c.motion_change = 1;
  c.mirror = 0;
  c.effort_rate = constant(base, kRestRate);
  c.motion_ended = 0;
  copy_start_pose(c);
  c.phase = 0;
  c.byte71 = 0;
  c.byte92 = 0;
  c.effort = constant(base, kZero);
  c.kind = row.kind;
  c.motion = m;
  c.placed = 0;
  pl.motion_class = row.motion_class;
  if (m == kVictoryMotion) return;
  place(ctx, base, p, kClassOffsets + 16u * row.motion_class);
  c.placed = 1;
  copy_start_pose(c);
}

// Tug of war rope position of player p, moved by the class offset at r5 (when
// not 0) with the correction of the character's animation.
PPC_FUNC_IMPL(__imp__sub_826A16A8) {
  const uint32_t p = guest::r32(ctx.r3);
  const uint32_t offsets = guest::r32(ctx.r5);
  TugOfWarCharacter& c = character(base, p);
  const uint32_t e = p == 0 ? 0 : 0x8000;
  c.facing = e;
  c.facing_28 = e;
  const float k = constant(base, kAngleScale);
  const float r = constant(base, kRopeDistance);
  const float a = static_cast<float>(e) * k;
  c.position[0] = -r * velra::crt::math_cos(ctx, base, a);
  c.position[1] = constant(base, kRopeHeight);
  c.position[2] = r * velra::crt::math_sin(ctx, base, a);
  if (offsets == 0) return;
  float vx = guest::load_f32(base, offsets);
  float vz = guest::load_f32(base, offsets + 8);
  for (uint32_t i = 0; i < kListMost; ++i) {
    const uint32_t entry = kCorrections + 12 * i;
    const auto id = static_cast<int32_t>(guest::load_u32(base, entry));
    if (id == -1) break;
    if (id == c.animation.get()) {
      vz = vz + guest::load_f32(base, entry + 4);
      vx = vx - guest::load_f32(base, entry + 8);
      break;
    }
  }
  const float b = static_cast<float>((0u - 0x4000u - e) & 0xFFFFu) * k;
  const float cb = velra::crt::math_cos(ctx, base, b);
  const float sb = velra::crt::math_sin(ctx, base, b);
  c.position[0] = c.position[0].get() + (cb * vx - sb * vz);
  c.position[2] = c.position[2].get() + (sb * vx + cb * vz);
}

// Tug of war variant of a kind-0 motion: a random entry other than the
// current animation, and other than the opponent's when there is a choice.
PPC_FUNC_IMPL(__imp__sub_826A1E98) {
  const uint32_t p = guest::r32(ctx.r3);
  const uint32_t list = motion_row(base, static_cast<uint16_t>(ctx.r4)).variants.get();
  const uint16_t current = character(base, p).animation.get();
  const uint16_t first = list_entry(base, list, 0);
  const uint32_t start = first == current ? 1 : 0;
  uint32_t count = 0;
  for (; count < kListMost; ++count) {
    const uint16_t v = list_entry(base, list, start + count);
    if (v == kNoMotion) break;
    if (v == current) {
      ctx.r3 = first;
      return;
    }
  }
  if (count == 0) {
    ctx.r3 = first;
    return;
  }
  uint32_t i = random_mod(ctx, base, count);
  uint16_t c = list_entry(base, list, start + i);
  if (count >= 2 && c == character(base, p ^ 1).animation.get()) {
    i = (i + 1 + random_mod(ctx, base, count - 1)) % count;
    c = list_entry(base, list, start + i);
  }
  ctx.r3 = c;
}

// Tug of war variant of a kind-4 motion: the opponent's kind-4 variant is avoided.
PPC_FUNC_IMPL(__imp__sub_826A1BF8) {
  const uint32_t p = guest::r32(ctx.r3);
  const uint32_t list = motion_row(base, static_cast<uint16_t>(ctx.r4)).variants.get();
  ctx.r3 = avoid_opponent(ctx, base, p, list, &TugOfWarPlayer::kind4_variant);
}

// Tug of war victory variant: a random one of the girl's victory animations.
PPC_FUNC_IMPL(__imp__sub_826A1CC8) {
  const uint32_t girl = girl_of_player(base, guest::r32(ctx.r3));
  if (girl >= kGirlCount) {
    ctx.r3 = kNoMotion;
    return;
  }
  const auto& row = kVictoryVariants[girl];
  uint32_t count = 0;
  while (count < row.size() && row[count] != kNoMotion) ++count;
  ctx.r3 = row[random_below(ctx, base, count)];
}
