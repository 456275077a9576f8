// Shared steps of the pool stepping rules (see pool_rules.h).
#include "minigames/pool_stepping/pool_rules.h"

#include "velra_pch.h"

namespace velra::game::pool_stepping {

using guest::load_u32;
using guest::r32;

namespace {

constexpr uint32_t kDialogue = 0x833BBB78;
constexpr uint32_t kDialogueState = kDialogue + 2264;
constexpr uint32_t kDialogueFrames = kDialogue + 2272;
constexpr uint32_t kDialogueHalf = kDialogue + 2276;
constexpr uint32_t kDialogueFade = kDialogue + 2278;
constexpr uint32_t kDialogueCallback = kDialogue + 2292;
constexpr uint32_t kDialogueArgument = kDialogue + 2296;
constexpr int32_t kDialogueClosing = 4;

// An index past the pad table falls back to the default record, so callers can pass the stored
// index word without checking it.
uint32_t pad_record_by_index(const uint8_t* base, uint32_t index) {
  return index < kPadRecordCount ? kPadRecords + kPadRecordSize * index : kDefaultPadRecord;
}

}  // namespace

uint32_t side_pad_record(const uint8_t* base, int32_t slot) {
  const auto s = static_cast<uint32_t>(slot);
  // The unsigned cast turns a negative slot into a huge number, so one comparison rejects both -1
  // and the rival's slot 4 before the slot arrays are read.
  if (s >= 4 || load_u32(base, kSlotActive + 4 * s) == 0) return kDefaultPadRecord;
  return pad_record_by_index(base, load_u32(base, kSlotRecordIndex + 4 * s));
}

// Unlike side_pad_record, this ignores the slot's active word, so an inactive slot 0 to 3 still
// yields the record it is indexed to.
uint32_t indexed_pad_record(const uint8_t* base, int32_t slot) {
  const auto s = static_cast<uint32_t>(slot);
  if (s >= 4) return kDefaultPadRecord;
  return pad_record_by_index(base, load_u32(base, kSlotRecordIndex + 4 * s));
}

bool has_float(const uint8_t* base, uint32_t course, int32_t i) {
  // Look-ahead beyond the course counts as open water: with p = 55, asking for p + 2 = 57 returns
  // false without reading past the array.
  if (static_cast<uint32_t>(i) > kLastPosition) return false;
  return static_cast<int32_t>(
             load_u32(base, position_address(course, static_cast<uint32_t>(i)) + 12)) != 0;
}

uint32_t position_record(uint32_t course, int32_t i) {
  // Clamps instead of failing: 57 and, through the unsigned cast, -1 both give the record of
  // position 56.
  const uint32_t k = static_cast<uint32_t>(i) > kLastPosition ? kLastPosition : i;
  return position_address(course, k);
}

// Linear search in which the first matching entry wins; callers must test for -1 before using the
// result as an index.
int32_t motion_index_of_code(const uint8_t* base, uint16_t code) {
  for (uint32_t i = 0; i < kMotionEntries; ++i) {
    if (motion_entry(base, static_cast<int32_t>(i)).code == code) return static_cast<int32_t>(i);
  }
  return -1;
}

void start_side_motion(PPCContext& ctx, uint8_t* base, uint32_t side_address, uint16_t code) {
  PoolSideRecord& side = side_at(base, side_address);
  CharacterState& c = character_at(base, side.character);
  c.motion_live = 1;
  // Clears the flag left by the previous motion, which would otherwise make the new one look about
  // to end.
  c.ending = 0;
  c.byte_62 = 0;
  c.byte_59 = 0;
  c.motion = code;
  ctx.r3 = motion_character(side);
  ctx.r4 = code;
  sub_82517A20(ctx, base);
  side.played = 0;
  // Read only after the start call, so that it picks up any length that call leaves there.
  side.motion_length = guest::load_u16(base, kMotionLength);
  c.byte_58 = 0;
  side.code = code;
}

void start_due_hop(PPCContext& ctx, uint8_t* base, uint32_t side_address, uint32_t course,
                   int32_t goal, bool only_moving) {
  constexpr int32_t kReplacedFrames = 4;
  PoolSideRecord& side = side_at(base, side_address);
  // With cancelled at 0 a pending hop starts at once; otherwise it waits for the frame where
  // played is exactly 4. A rival's lead-in sets cancelled to 4, so its real hop follows at that
  // frame.
  if (side.pending_code == kNoPendingHop ||
      (side.cancelled != 0 && side.played != kReplacedFrames)) {
    return;
  }
  ctx.r3 = side_address;
  ctx.r4 = course;
  sub_826947F8(ctx, base);
  // After a lead-in the rival step has already moved the side and triggered the float, leaving
  // advance at 0; only the motion had to start here.
  if (only_moving && side.advance == 0) return;
  if (between_edges(side.position, goal)) {
    // Must precede the position update, because the reaction belongs to the float being left.
    float_reaction(ctx, base, course, side.position, side.code, 0);
  }
  side.position = side.position + side.advance;
  // Prevents the same hop from being counted twice: position 5 with advance 2 becomes 7, and stays
  // there.
  side.advance = 0;
}

uint32_t random_below(PPCContext& ctx, uint8_t* base, uint32_t n) {
  guest::Frame frame(ctx, base, 0x60);
  // The callee takes the bound by address, so it has to sit in guest memory, not in a host
  // variable.
  const uint32_t bound = frame.local(0x50);
  guest::store_u32(base, bound, n);
  ctx.r3 = bound;
  sub_8273FB98(ctx, base);
  return r32(ctx.r3);
}

void float_reaction(PPCContext& ctx, uint8_t* base, uint32_t course, int32_t position,
                    uint16_t code, uint32_t landing) {
  ctx.r3 = kPoolState;
  ctx.r4 = position_record(course, position);
  ctx.r5 = code;
  ctx.r6 = landing;
  ctx.r7 = 0;
  sub_82698838(ctx, base);
}

void play_sound_once(PPCContext& ctx, uint8_t* base, uint32_t event) {
  ctx.r3 = load_u32(base, kSoundManager);
  ctx.r4 = event;
  ctx.r6 = 1;
  ctx.r7 = guest::sign_extend(-1);
  ctx.f1 = guest::load_f32(base, kOneFloat);
  sub_82666DA0(ctx, base);
}

void play_rival_voice(PPCContext& ctx, uint8_t* base, uint32_t table) {
  const uint32_t girl = girl_of(base, pool_state(base).side_b.character);
  // Checked before the table is read, since the table is indexed by girl with four bytes each; an
  // unknown girl stays silent.
  if (girl >= kGirlCount) return;
  ctx.r3 = load_u32(base, kSoundManager);
  ctx.r4 = load_u32(base, table + 4 * girl);
  ctx.r5 = 2;
  ctx.r6 = 2;
  ctx.r8 = 0;  // play the event as it is, no cue resolution
  ctx.f1 = guest::load_f32(base, kOneFloat);
  sub_826676A0(ctx, base);
}

void set_camera_cue(uint8_t* base, int32_t cue, int32_t cue_word) {
  PoolGameState& s = pool_state(base);
  s.camera_cue = cue;
  // Every call restarts the frame count, even when the cue is unchanged.
  s.cue_frames = kCueFrames;
  guest::store_u32(base, kCueWord, static_cast<uint32_t>(cue_word));
}

void start_banner(PPCContext& ctx, uint8_t* base, uint8_t byte_17) {
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t t = frame.local(0x50);
  // Zeroes the whole 32-byte descriptor first, so the fields not set below do not carry stale
  // stack contents.
  guest::fill_guest(base, t, 0, 32);
  guest::store_u8(base, t + 0, 1);
  guest::store_u16(base, t + 8, 3840);
  guest::store_u8(base, t + 16, 3);
  guest::store_u8(base, t + 17, byte_17);
  ctx.r3 = kTextChannel;
  ctx.r4 = kBannerItem;
  ctx.r5 = t;
  sub_824DABF0(ctx, base);
}

void close_dialogue_line(PPCContext& ctx, uint8_t* base) {
  const auto state = static_cast<int32_t>(load_u32(base, kDialogueState));
  // The closing state 4 lies in this range, so a repeated call does nothing and the callback is
  // not run twice.
  if (state >= 3 && state <= 6) return;
  // Stored before the callback runs, so a nested close from inside it returns early unless the
  // callback has changed the state.
  guest::store_u32(base, kDialogueState, kDialogueClosing);
  guest::store_u16(base, kDialogueHalf, 0);
  const uint32_t callback = load_u32(base, kDialogueCallback);
  if (callback != 0) {
    ctx.r3 = kDialogueState;
    ctx.r4 = load_u32(base, kDialogueArgument);
    guest::call_indirect(ctx, base, callback);
  }
  // Written after the callback, so these values replace whatever it may have stored in the two
  // fields.
  guest::store_u16(base, kDialogueFade, 15);
  guest::store_u32(base, kDialogueFrames, 1);
}

}  // namespace velra::game::pool_stepping
