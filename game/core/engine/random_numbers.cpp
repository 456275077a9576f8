// The engine's random numbers.
//
// `MtRandom` is the game's Mersenne-Twister generator: 624 state words, the
// address of the next word to hand out (+2496), the words left in the current
// generation (+2500) and the instance's own critical section (+2504). The
// engine's shared instance at 0x83DC6870 is drawn through the five front-ends
// below; other areas keep instances of their own and use the same seeding and
// regeneration routines.
//
// Next to it: a 4-lane vector generator over the state vector 0x83DC74D0 and
// its masks and shift counts (copied from the image at start-up), and a small
// congruential generator with a 128-entry shuffle table at 0x82AA47A8 that the
// audio-cue library uses.
#include "core/engine/mt_random.h"
#include "core/main_loop/main_loop.h"
#include "platform/kernel/kernel_exports.h"

using namespace velra::game;

namespace {

struct MtRandom {
  be<uint32_t> mt[624];
  be<uint32_t> next;  // guest address of the next state word
  be<uint32_t> left;  // words left in this generation
  uint8_t lock[28];
};
static_assert(sizeof(MtRandom) == 2532);
static_assert(offsetof(MtRandom, next) == 2496 && offsetof(MtRandom, lock) == 2504);

constexpr uint32_t kEngineRandom = 0x83DC6870;
constexpr uint32_t kRandomScale = 0x823EC090;  // scale of a raw word to the unit interval

constexpr uint32_t kVectorMask1 = 0x83DC7460;
constexpr uint32_t kVectorMask2 = 0x83DC7470;
constexpr uint32_t kVectorShift1 = 0x83DC7480;
constexpr uint32_t kVectorShift2 = 0x83DC7490;
constexpr uint32_t kVectorShift3 = 0x83DC74A0;
constexpr uint32_t kVectorShift4 = 0x83DC74B0;
constexpr uint32_t kVectorState = 0x83DC74D0;
constexpr uint32_t kVectorLock = 0x83DC74E0;

constexpr uint32_t kShuffleTable = 0x82AA47A8;

void enter(PPCContext& ctx, uint8_t* base, uint32_t section) {
  ctx.r3 = section;
  RtlEnterCriticalSection(ctx, base);
}
void leave(PPCContext& ctx, uint8_t* base, uint32_t section) {
  ctx.r3 = section;
  RtlLeaveCriticalSection(ctx, base);
}

// One draw from the engine instance.
uint32_t draw_engine_word(PPCContext& ctx, uint8_t* base) {
  return engine::draw_tempered_word(ctx, base, kEngineRandom);
}

// A raw word as the guest converts it: unsigned to double, rounded to single.
float word_to_single(uint32_t y) { return static_cast<float>(static_cast<double>(y)); }

float random_scale(const uint8_t* base) { return guest::load_f32(base, kRandomScale); }

// The integer front-ends: y scaled by m and the image's scale, truncated.
// single(y) reaches 2^32 for the words from 0xFFFFFF80 on (the unit draw is
// then exactly 1), and single(m) may round up as well, so the product can
// land on m itself: such a result is kept below m, as the callers index with
// it. With m = 0 the range is empty and the result stays as computed.
uint32_t scaled_integer(const uint8_t* base, uint32_t y, uint32_t m) {
  const float t = word_to_single(y) * word_to_single(m);
  const float u = random_scale(base) * t;
  const auto r = static_cast<uint32_t>(guest::to_s64(u));
  return m != 0 && r >= m ? m - 1 : r;
}

uint32_t lane(const uint8_t* base, uint32_t vector, int i) {
  return guest::load_u32(base, vector + 4 * i);
}

uint32_t shuffle_step(uint32_t x) { return (x * 0x7FFFFFEDu + 0x7FFFFFC3u) % 0x7FFFFFFFu; }

}  // namespace

namespace velra::game::engine {

uint32_t draw_tempered_word(PPCContext& ctx, uint8_t* base, uint32_t object) {
  auto& random = guest::at<MtRandom>(base, object);
  enter(ctx, base, object + kMtRandomLock);
  random.left = random.left - 1;
  // The words run out when the count reaches 0. An instance never seeded
  // (count 0 and no next word, so the count goes below 0) regenerates as
  // well rather than read through its null word pointer.
  if (static_cast<int32_t>(random.left.get()) <= 0) {
    ctx.r3 = object;
    sub_82470848(ctx, base);
  }
  const uint32_t next = random.next;
  uint32_t y = guest::load_u32(base, next);
  random.next = next + 4;
  leave(ctx, base, object + kMtRandomLock);
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

}  // namespace velra::game::engine

// Seeding: r3 = `MtRandom`, r4 = seed. Fills the state under the instance's
// lock and regenerates at once.
PPC_FUNC_IMPL(__imp__sub_824707C0) {
  const uint32_t object = r32(ctx.r3);
  uint32_t value = r32(ctx.r4);
  enter(ctx, base, object + offsetof(MtRandom, lock));
  auto& random = guest::at<MtRandom>(base, object);
  random.mt[0] = value;
  for (uint32_t i = 1; i < 624; ++i) {
    value = 0x6C078965u * (value ^ (value >> 30)) + i;
    random.mt[i] = value;
  }
  ctx.r3 = object;
  sub_82470848(ctx, base);
  leave(ctx, base, object + offsetof(MtRandom, lock));
}

// Regeneration of all 624 words: r3 = `MtRandom`; the caller holds its lock.
PPC_FUNC_IMPL(__imp__sub_82470848) {
  const uint32_t object = r32(ctx.r3);
  auto& random = guest::at<MtRandom>(base, object);
  auto twist = [&](uint32_t i, uint32_t next, uint32_t far) {
    const uint32_t upper = random.mt[i] & 0x80000000u;
    const uint32_t lower_word = random.mt[next];
    const uint32_t y = upper | (lower_word & 0x7FFFFFFFu);
    random.mt[i] = random.mt[far] ^ (y >> 1) ^ ((lower_word & 1) ? 0x9908B0DFu : 0u);
  };
  for (uint32_t i = 0; i < 227; ++i) twist(i, i + 1, i + 397);
  for (uint32_t i = 227; i < 623; ++i) twist(i, i + 1, i - 227);
  twist(623, 0, 396);
  random.left = 624;
  random.next = object;
}

// Raw tempered word of the engine instance in r3.
PPC_FUNC_IMPL(__imp__sub_8273FA10) { ctx.r3 = draw_engine_word(ctx, base); }

// Unit float: f1 = scale x single(y). The words from 0xFFFFFF80 on round to
// 2^32, so with the scale 2^-32 the draw lies in [0, 1], 1 included; callers
// that make an index of it keep it below their bound.
PPC_FUNC_IMPL(__imp__sub_8273F948) {
  const float f = word_to_single(draw_engine_word(ctx, base));
  ctx.f1 = random_scale(base) * f;
}

// Scaled float: r3 = address of the bound x; f1 = scale x single(single(y) x x).
PPC_FUNC_IMPL(__imp__sub_8273F890) {
  const uint32_t bound = r32(ctx.r3);
  const float f = word_to_single(draw_engine_word(ctx, base));
  const float t = f * guest::load_f32(base, bound);
  ctx.f1 = random_scale(base) * t;
}

// Integer from 0 to n inclusive: r3 = address of n.
PPC_FUNC_IMPL(__imp__sub_8273FAB8) {
  const uint32_t bound = r32(ctx.r3);
  const uint32_t y = draw_engine_word(ctx, base);
  ctx.r3 = scaled_integer(base, y, guest::load_u32(base, bound) + 1);
}

// Integer from 0 to n - 1: r3 = address of n (taken as unsigned).
PPC_FUNC_IMPL(__imp__sub_8273FB98) {
  const uint32_t bound = r32(ctx.r3);
  const uint32_t y = draw_engine_word(ctx, base);
  ctx.r3 = scaled_integer(base, y, guest::load_u32(base, bound));
}

// Four floats in [-1, 1] at once in v1, one step of the vector generator.
PPC_FUNC_IMPL(__imp__sub_827424D0) {
  enter(ctx, base, kVectorLock);
  uint32_t c[4];
  for (int i = 0; i < 4; ++i) {
    const uint32_t r = lane(base, kVectorState, (i + 1) & 3);
    const uint32_t a = r ^ (r >> (lane(base, kVectorShift1, i) & 31));
    const uint32_t b =
        a ^ ((a << (lane(base, kVectorShift2, i) & 31)) & lane(base, kVectorMask1, i));
    c[i] = b ^ ((b << (lane(base, kVectorShift3, i) & 31)) & lane(base, kVectorMask2, i));
  }
  for (int i = 0; i < 4; ++i) guest::store_u32(base, kVectorState + 4 * i, c[i]);
  for (int i = 0; i < 4; ++i) {
    const uint32_t o = c[i] ^ (c[i] >> (lane(base, kVectorShift4, i) & 31));
    const float value = static_cast<float>(static_cast<int32_t>(o)) * 0x1p-31f;
    guest::v128_set_element(ctx.v[1], i, value);
  }
  leave(ctx, base, kVectorLock);
}

// Shuffle generator: r3 = address of the caller's state word. Two congruential
// steps; the second picks the table entry handed out, the first replaces it.
PPC_FUNC_IMPL(__imp__sub_82A07860) {
  const uint32_t state = r32(ctx.r3);
  const uint32_t x1 = shuffle_step(guest::load_u32(base, state));
  guest::store_u32(base, state, x1);
  const uint32_t x2 = shuffle_step(x1);
  guest::store_u32(base, state, x2);
  const uint32_t entry = kShuffleTable + 4 * (x2 & 127);
  ctx.r3 = guest::load_u32(base, entry);
  guest::store_u32(base, entry, x1);
}
