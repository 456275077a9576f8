// The wait step of the vacation scripts and the scene of a vacation screen:
// the girl in character slot 0, her idle-motion selector, the time-of-day
// sequence and the alternative sequences on the scene timeline player, each
// shown once before the cycle starts again. Main thread, inside script fibers.
//
// Owned here: the idle-motion record 0x83DA3B88 and the scene sequence word
// 0x83DA3BA0; the used marks of the image's idle-motion table 0x82AB0250
// and alternative-sequence table 0x82AB0610 are written here too.
#include "core/items/items.h"
#include "core/main_loop/main_loop.h"
#include "velra_pch.h"

using namespace velra::game;

namespace {

using guest::r32;

constexpr uint32_t kIdleMotion = 0x83DA3B88;
constexpr uint32_t kSequenceWord = 0x83DA3BA0;
constexpr uint32_t kSceneByte = 0x833B851B;
constexpr uint32_t kSlot0 = 0x833B8520;  // CharacterState of character slot 0
constexpr uint32_t kPlayer = 0x839BC0F0;
constexpr uint32_t kTrackSlotWord = 0x839715F0;
constexpr uint32_t kTrackSize = 4144;
constexpr uint32_t kTrackActive = 3620;
constexpr uint32_t kAlternatives = 0x82AB0610;  // 7 x {u32 sequence id, u32 used}
constexpr uint32_t kAlternativeCount = 7;
constexpr uint32_t kMotionTable = 0x82AB0250;  // 5 rows of 12 x {key, next row, weight, used}
constexpr uint32_t kMotionRows = 5, kMotionEntries = 12, kRowSize = 192;
constexpr int32_t kMotionBase = 8742;
constexpr int32_t kEndKey = -1;
constexpr uint32_t kZero = 0x823E9434, kOne = 0x82063DE0;

// The record's fields.
constexpr uint32_t kMotion = 0, kChange = 1, kCountdown = 2, kLastStart = 20;

uint32_t rand15(PPCContext& ctx, uint8_t* base) {
  sub_829ECBE8(ctx, base);
  return r32(ctx.r3);
}

int32_t motion_key(const uint8_t* base, uint32_t row, uint32_t e) {
  return static_cast<int32_t>(guest::load_u32(base, kMotionTable + kRowSize * row + 16 * e));
}
uint32_t motion_field(uint32_t row, uint32_t e, uint32_t offset) {
  return kMotionTable + kRowSize * row + 16 * e + offset;
}
// Entries of a row before its first end key.
uint32_t row_length(const uint8_t* base, uint32_t row) {
  uint32_t n = 0;
  while (n < kMotionEntries && motion_key(base, row, n) != kEndKey) ++n;
  return n;
}

void copy_word(uint8_t* base, uint32_t to, uint32_t from) {
  guest::store_u32(base, to, guest::load_u32(base, from));
}

// Hands sequence `id` to the player's track slot (mode 3).
void start_sequence(PPCContext& ctx, uint8_t* base, uint32_t id) {
  guest::Frame frame(ctx, base, 128);
  const uint32_t block = frame.local(80);
  const uint32_t words[6] = {1, 1, 2, 0, 0, id};
  for (uint32_t k = 0; k < 6; ++k) guest::store_u32(base, block + 4 * k, words[k]);
  ctx.r3 = kPlayer;
  ctx.r4 = guest::load_u32(base, kTrackSlotWord);
  ctx.r5 = 3;
  ctx.r6 = block;
  sub_82418D10(ctx, base);
}

// Draws the next motion from row `row`: a weighted draw among the entries not
// used in this cycle, which starts again when all are used. A row of zero
// weights gives nothing to draw and leaves the motion as it is.
void draw_motion(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t row) {
  const uint32_t n = row_length(base, row);
  auto open_sum = [&] {
    uint32_t s = 0;
    for (uint32_t e = 0; e < n; ++e)
      if (guest::load_u32(base, motion_field(row, e, 12)) == 0)
        s += guest::load_u32(base, motion_field(row, e, 8));
    return s;
  };
  uint32_t sum = open_sum();
  if (sum == 0) {
    for (uint32_t e = 0; e < n; ++e) guest::store_u32(base, motion_field(row, e, 12), 0);
    sum = open_sum();
  }
  if (sum == 0) return;
  const uint32_t x = rand15(ctx, base) % sum;
  uint32_t running = 0;
  for (uint32_t e = 0; e < n; ++e) {
    if (guest::load_u32(base, motion_field(row, e, 12)) != 0) continue;
    running += guest::load_u32(base, motion_field(row, e, 8));
    if (x < running) {
      guest::store_u32(base, motion_field(row, e, 12), 1);
      guest::store_u8(base, record + kMotion,
                      static_cast<uint8_t>(motion_key(base, row, e) - kMotionBase));
      return;
    }
  }
}

}  // namespace

// Wait step of a vacation script: r3 = frames to wait. On the girl's own
// scene (slot 1, scene 5, her model ready) it first steps her idle motion.
PPC_FUNC_IMPL(__imp__sub_826CC548) {
  const uint32_t frames = r32(ctx.r3);
  if (kCurrentTask(base).get() == 1) {
    sub_826B7B10(ctx, base);
    if (r32(ctx.r3) != 0 && guest::load_u8(base, kSceneByte) == 5) {
      ctx.r3 = kIdleMotion;
      sub_826CD090(ctx, base);
      ctx.r3 = kIdleMotion;
      sub_826CD3F0(ctx, base);
    }
  }
  TaskRecord& t = task(base, static_cast<uint32_t>(kCurrentTask(base).get()));
  t.wait = static_cast<int32_t>(frames);
  t.flags = t.flags.get() & ~kTaskFresh;
  ctx.r3 = kSchedulerFiber(base);
  sub_82783210(ctx, base);
}

// Scene of a location screen: r4 non-zero sets the whole scene up (girl,
// idle motion, time-of-day sequence); zero starts the next alternative
// sequence.
PPC_FUNC_IMPL(__imp__sub_826CCCC0) {
  if (r32(ctx.r4) != 0) {
    sub_826CCDA8(ctx, base);
    ctx.r3 = kIdleMotion;
    sub_826CCEE8(ctx, base);
    guest::store_u8(base, 0x83420D13, 1);
    ctx.r3 = kIdleMotion;
    sub_826CD3F0(ctx, base);
    ctx.r3 = kSequenceWord;
    sub_826CD7C0(ctx, base);
    return;
  }
  ctx.r3 = kSequenceWord;
  sub_826CD8D0(ctx, base);
  const uint32_t index = guest::load_u32(base, kSequenceWord) % kAlternativeCount;
  start_sequence(ctx, base, guest::load_u32(base, kAlternatives + 8 * index));
}

// Places the scene's girl in character slot 0: the stand-by girl while event
// 0 is scheduled for the first slot on screen 5, else the current girl; then
// starts script slot 9 unless it runs.
PPC_FUNC_IMPL(__imp__sub_826CCDA8) {
  guest::store_u8(base, kSlot0 + 10, 0);
  guest::store_u8(base, kSlot0 + 56, 0);
  ctx.r3 = 0;
  ctx.r4 = 5;
  sub_826CC098(ctx, base);
  uint8_t code;
  if (r32(ctx.r3) == 0) {
    sub_826CA9F0(ctx, base);
    const uint32_t girl = r32(ctx.r3) & 0xFF;
    code = (girl == 254 || girl == 255 || girl >= records::kGirlCount)
               ? static_cast<uint8_t>(girl)
               : guest::load_u8(base, items::kModelVariants + girl);
  } else {
    code = items::kGirlCode(base);
  }
  guest::store_u8(base, kSlot0 + 1, code);
  ctx.r3 = 0;
  sub_8250D470(ctx, base);
  ctx.r3 = 0;
  sub_82513058(ctx, base);
  guest::store_u8(base, kSlot0 + 11, 1);
  copy_word(base, kSlot0 + 12, kZero);
  copy_word(base, kSlot0 + 16, 0x8219AA40);
  copy_word(base, kSlot0 + 20, kZero);
  guest::store_u32(base, kSlot0 + 24, 0);
  copy_word(base, kSlot0 + 48, kOne);
  guest::store_u8(base, kSlot0 + 60, 1);
  guest::store_u32(base, 0x833B7320, 0);
  if ((task(base, 9).flags.get() & kTaskInUse) == 0) {
    ctx.r3 = 9;
    ctx.r4 = 0x82511BB8;
    sub_8258CD58(ctx, base);
  }
}

// Set-up of idle-motion record r3. When slot 0 shows the current girl her
// first motion is one of five start motions, never the one chosen last time.
PPC_FUNC_IMPL(__imp__sub_826CCEE8) {
  const uint32_t record = r32(ctx.r3);
  ctx.r3 = 0;
  sub_824FEC88(ctx, base);
  copy_word(base, record + 4, kZero);
  copy_word(base, record + 8, kZero);
  guest::store_u8(base, record + kMotion, 30);
  guest::store_u8(base, record + kChange, 1);
  guest::store_u16(base, record + kCountdown, 272);
  guest::store_u8(base, 0x833B745D, 3);
  guest::store_u32(base, record + 12, 0);
  guest::store_u32(base, record + 16, 0);
  uint32_t code = guest::load_u8(base, kSlot0 + 1);
  uint32_t shown = code;
  if (code != 254 && code != 255) {
    if (code > 24) code = 0;
    shown = guest::load_u8(base, items::kGirlCodeMap + code);
  }
  if (shown >= records::kGirlCount || shown != items::current_girl(base)) {
    guest::store_u32(base, record + kLastStart, 0);
    return;
  }
  static constexpr uint8_t kStarts[5] = {0, 11, 21, 30, 41};
  uint32_t k = rand15(ctx, base) % 5;
  if (k == guest::load_u32(base, record + kLastStart)) k = (k + 1) % 5;
  guest::store_u8(base, record + kMotion, kStarts[k]);
  guest::store_u32(base, record + kLastStart, k);
  guest::store_u16(base, record + kCountdown, static_cast<uint16_t>(75 + rand15(ctx, base) % 75));
}

// One step of the idle-motion selector of record r3: after a head motion a
// weighted draw from its next row once the countdown ran out (or the slot
// asked for a change); after any other motion the head motion of its next
// row.
PPC_FUNC_IMPL(__imp__sub_826CD090) {
  const uint32_t record = r32(ctx.r3);
  const int32_t key = kMotionBase + guest::load_u8(base, record + kMotion);
  guest::store_u8(base, record + kChange, guest::load_u8(base, kSlot0 + 60) == 1 ? 1 : 0);
  uint16_t countdown = guest::load_u16(base, record + kCountdown);
  if (countdown != 0) guest::store_u16(base, record + kCountdown, --countdown);
  uint32_t found = 0, next = 0;
  for (uint32_t row = 0; row < kMotionRows; ++row) {
    const uint32_t n = row_length(base, row);
    for (uint32_t e = 0; e < n; ++e) {
      if (motion_key(base, row, e) == key) {
        found = row;
        next = guest::load_u32(base, motion_field(row, e, 4));
        break;
      }
    }
  }
  if (next >= kMotionRows) next = 0;  // a next row outside the table reads row 0
  const bool change = guest::load_u8(base, record + kChange) != 0;
  if (motion_key(base, found, 0) == key) {
    if (!change && countdown != 0) return;
    guest::store_u8(base, record + kChange, 1);
    guest::store_u16(base, record + kCountdown, static_cast<uint16_t>(rand15(ctx, base) % 150));
    draw_motion(ctx, base, record, next);
    return;
  }
  if (!change) return;
  guest::store_u8(base, record + kMotion,
                  static_cast<uint8_t>(motion_key(base, next, 0) - kMotionBase));
  guest::store_u16(base, record + kCountdown, static_cast<uint16_t>(rand15(ctx, base) % 150));
}

// Time-of-day sequence on the scene player (r3 = the scene sequence word):
// 753 in the first part of the day, 756 in the second, 759 later.
PPC_FUNC_IMPL(__imp__sub_826CD7C0) {
  guest::store_u32(base, r32(ctx.r3), 0);
  const int32_t part = items::kTimeSlot(base) % 4;
  start_sequence(ctx, base, part == 0 ? 753 : part == 1 ? 756 : 759);
  const uint32_t slot = guest::load_u32(base, kTrackSlotWord);
  if (slot < 8) {
    const uint32_t tracks = guest::load_u32(base, kPlayer + 928);
    if (guest::load_u32(base, tracks + kTrackSize * slot + kTrackActive) != 0)
      guest::store_u32(base, kPlayer + 968, slot);
  }
}

// Next alternative sequence (r3 = the scene sequence word): a random one of
// those not shown in this cycle.
PPC_FUNC_IMPL(__imp__sub_826CD8D0) {
  const uint32_t word = r32(ctx.r3);
  uint32_t open[kAlternativeCount];
  uint32_t n = 0;
  for (uint32_t k = 0; k < kAlternativeCount; ++k)
    if (guest::load_u32(base, kAlternatives + 8 * k + 4) == 0) open[n++] = k;
  if (n == 0) {
    for (uint32_t k = 0; k < kAlternativeCount; ++k) {
      guest::store_u32(base, kAlternatives + 8 * k + 4, 0);
      open[n++] = k;
    }
  }
  sub_8273FA10(ctx, base);
  const uint32_t pick = open[(r32(ctx.r3) & 0x7FFFFFFF) % n];
  guest::store_u32(base, word, pick);
  guest::store_u32(base, kAlternatives + 8 * pick + 4, 1);
}
