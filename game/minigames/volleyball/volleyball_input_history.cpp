// The volleyball players' input histories: each frame every player's pad
// state is folded into a run-length ring of 16 entries (`VolleyPlayerSlots`),
// which the pad control asks what was held or newly pressed a number of frames
// ago, and for a press made shortly before the player could act. The entry
// after the newest one is always the end mark {999, 0, 0}, so a backward walk
// stops there. Beside it: the turn of a code's direction bits into directions
// relative to the player's end of the court.
#include <algorithm>

#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kDirectionTable = 0x82B1A3A4;  // seven u32 words of the game image
constexpr uint32_t kStickBits = 0xF0000;
constexpr uint32_t kDirectionBits = 0xF;
constexpr uint32_t kBufferedBits = 0xF00;
constexpr uint32_t kActingWindow = 6;
constexpr uint32_t kSideChangeWindow = 3;

VolleyPlayerSlots& history(uint8_t* base, uint32_t p) {
  return guest::at<VolleyPlayerSlots>(base, kPlayerSlots + sizeof(VolleyPlayerSlots) * p);
}

uint32_t newer(uint32_t i) { return (i + 1) % kHistoryLength; }
uint32_t older(uint32_t i) { return (i + kHistoryLength - 1) % kHistoryLength; }

void end_mark(VolleyInputEntry& e) {
  e.duration = kHistoryEnd;
  e.held = 0;
  e.press = 0;
}

// Input code of a pad bit word: the stick direction bits take precedence over
// the d-pad bits as a group; within a pair of opposite directions the first wins.
uint32_t input_code(uint32_t w) {
  const uint32_t d = (w & kStickBits) != 0 ? (w >> 16) & 0xF : w & 0xF;
  uint32_t code = 0;
  if (d & 1) {
    code |= 1;
  } else if (d & 2) {
    code |= 2;
  }
  if (d & 4) {
    code |= 4;
  } else if (d & 8) {
    code |= 8;
  }
  if (w & 0x100000) {
    code |= 16;
  } else if (w & 0x200000) {
    code |= 32;
  }
  if (w & 0x400000) {
    code |= 64;
  } else if (w & 0x800000) {
    code |= 128;
  }
  if (w & 0x10) code |= 0x200;
  if (w & 0x20) code |= 0x800;
  return code;
}

struct WalkResult {
  uint32_t index;
  int16_t offset;  // frames from the entry's newest frame
};

// Steps back from the newest entry until the entry holding the frame n frames
// ago. Durations compare as signed words. Every entry is visited at most once:
// a ring whose durations were never set (all 0) would otherwise keep the walk
// going round for ever.
WalkResult walk(const VolleyPlayerSlots& slots, int16_t n) {
  uint32_t i = slots.newest.get() % kHistoryLength;
  for (uint32_t step = 0; step < kHistoryLength; ++step) {
    const int32_t duration = static_cast<int32_t>(slots.entries[i].duration.get());
    if (duration > n) break;
    n = static_cast<int16_t>(n - duration);
    i = older(i);
  }
  return {i, n};
}

uint32_t press_at(const VolleyPlayerSlots& slots, int16_t n) {
  const WalkResult at = walk(slots, n);
  const VolleyInputEntry& e = slots.entries[at.index];
  return static_cast<int32_t>(e.duration.get()) - at.offset == 1 ? e.press.get() : 0;
}

// Frames back over which a press still counts: while the player is in an
// action state up to 6 frames of it; after the ball came over to the player's
// side up to 3 frames since; otherwise none.
uint32_t buffer_window(uint8_t* base, uint32_t p) {
  const auto& clock = guest::at<VolleyStateClock>(base, kStateClock);
  if (clock.players[p].state != 0)
    return std::min(clock.players[p].state_frames.get(), kActingWindow);
  const uint8_t side = kBallSide(base);
  if (clock.side != side && (p & 1) == side) {
    return std::min(clock.side_frames.get(), kSideChangeWindow);
  }
  return 0;
}

uint32_t buffered_press(uint8_t* base, uint32_t p) {
  const uint32_t w = buffer_window(base, p);
  if (w < 2) return 0;
  const VolleyPlayerSlots& slots = history(base, p);
  const WalkResult at = walk(slots, 2);
  uint32_t i = at.index;
  // Age in frames of the first frame of entry i.
  int64_t age = static_cast<int64_t>(slots.entries[i].duration.get()) - at.offset + 1;
  // The end mark (999) ends the search; the step bound covers a ring never reset.
  for (uint32_t step = 0; step < kHistoryLength; ++step) {
    if (age > static_cast<int64_t>(w)) return 0;
    const uint32_t press = slots.entries[i].press.get();
    if (press & kBufferedBits) return press & kBufferedBits;
    i = older(i);
    age += slots.entries[i].duration.get();
  }
  return 0;
}

uint8_t low_byte(const uint8_t* base, uint32_t address) {
  return static_cast<uint8_t>(guest::load_u32(base, address));
}

}  // namespace

// Resets the four input histories to end marks and clears the four pending
// button actions.
PPC_FUNC_IMPL(__imp__sub_8267FD90) {
  for (uint32_t p = 0; p < kPlayerCount; ++p) clear_history(history(base, p));
  for (uint32_t p = 0; p < kPlayerCount; ++p) {
    auto& pending =
        guest::at<VolleyPendingAction>(base, kPendingActions + sizeof(VolleyPendingAction) * p);
    pending.kind = -1;
    pending.argument = 0;
    pending.routine = 0;
    pending.mode = 0;
    pending.mask = 0;
    pending.frames = 0;
  }
}

// Records player r3's pad input of this frame. A change of the held code
// starts a new entry whose press code is the pad's press word, plus the new
// direction bits when they differ from those of the pad's second word; a
// press alone, without a change of the held code, is not recorded.
PPC_FUNC_IMPL(__imp__sub_82681138) {
  const uint32_t p = guest::r32(ctx.r3);
  if (guest::load_u32(base, kPadSlotActive + 4 * p) == 0) return;
  sub_824FFF20(ctx, base);
  const uint32_t cast = guest::r32(ctx.r3);
  const uint32_t held = input_code(guest::load_u32(base, cast));
  const uint32_t second = input_code(guest::load_u32(base, cast + 4));
  const uint32_t pressed = input_code(guest::load_u32(base, cast + 8));
  VolleyPlayerSlots& slots = history(base, p);
  uint32_t i = slots.newest.get() % kHistoryLength;
  slots.latest_held = held;
  if (held != slots.entries[i].held.get()) {
    i = newer(i);
    slots.newest = i;
    uint32_t press = pressed;
    if ((held & kDirectionBits) != (second & kDirectionBits)) press |= held & kDirectionBits;
    VolleyInputEntry& e = slots.entries[i];
    e.duration = 0;
    e.held = held;
    e.press = press;
    end_mark(slots.entries[newer(i)]);
  }
  VolleyInputEntry& e = slots.entries[i];
  if (e.duration.get() < kHistoryEnd) e.duration = e.duration.get() + 1;
}

// Input code of the pad bit word r3.
PPC_FUNC_IMPL(__imp__sub_82681260) { ctx.r3 = input_code(guest::r32(ctx.r3)); }

// Walks the history r3 back to the frame of the s16 count at r4; answers the
// entry's index and leaves the frame's offset inside the entry at r4.
PPC_FUNC_IMPL(__imp__sub_826814C8) {
  const uint32_t count = guest::r32(ctx.r4);
  const WalkResult at = walk(guest::at<VolleyPlayerSlots>(base, guest::r32(ctx.r3)),
                             static_cast<int16_t>(guest::load_u16(base, count)));
  guest::store_u16(base, count, static_cast<uint16_t>(at.offset));
  ctx.r3 = at.index;
}

// Held input code of player r3, r4 frames ago.
PPC_FUNC_IMPL(__imp__sub_82681538) {
  const VolleyPlayerSlots& slots = history(base, static_cast<uint8_t>(ctx.r3));
  ctx.r3 = slots.entries[walk(slots, static_cast<int16_t>(ctx.r4)).index].held.get();
}

// Press input code of player r3, r4 frames ago: the entry's press code on the
// entry's first frame, 0 on its later frames.
PPC_FUNC_IMPL(__imp__sub_826815A0) {
  ctx.r3 = press_at(history(base, static_cast<uint8_t>(ctx.r3)), static_cast<int16_t>(ctx.r4));
}

// Button presses of player r3 (bits of 0xF00) made within the buffering
// window but before the latest two frames, or 0.
PPC_FUNC_IMPL(__imp__sub_82681368) { ctx.r3 = buffered_press(base, static_cast<uint8_t>(ctx.r3)); }

// Court-relative direction of the input code r5 for player r3: the team's
// court angle, less a half turn for selector r4 = 0, picks the quadrant whose
// four words of the direction table give the rotated direction bits.
PPC_FUNC_IMPL(__imp__sub_82680AB8) {
  const uint32_t team = guest::r32(ctx.r3) & 1;
  const uint32_t selector = static_cast<uint8_t>(ctx.r4);
  const uint32_t code = guest::r32(ctx.r5);
  const uint32_t angle = static_cast<uint32_t>(
      guest::at<VolleyTeamRecord>(base, kTeamRecords + sizeof(VolleyTeamRecord) * team)
          .court_angle.get());
  const uint32_t f = angle - ((selector << 15) ^ 0x8000) + 0x2000;
  const uint32_t w = kDirectionTable + 4 * ((f >> 14) & 3);
  uint8_t out = 0;
  if (code & 1) {
    out |= low_byte(base, w);
  } else if (code & 2) {
    out |= low_byte(base, w + 8);
  }
  if (code & 4) {
    out |= low_byte(base, w + 4);
  } else if (code & 8) {
    out |= low_byte(base, w + 12);
  }
  ctx.r3 = out;
}
