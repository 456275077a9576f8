// The six game-flow states (boot, title, main menu, event, vacation, online):
// their enter, frame and exit handlers, reached through the state table at
// 0x82BE4B10, and the helpers they share (confirm test, title input, the
// display-mode lock and the online event pause control).
#include "core/game_flow/game_flow.h"
#include "platform/kernel/kernel_exports.h"

using namespace velra::game;
using namespace velra::game::flow;

namespace {

// This is the guest address of the float, not the rate itself; display_mode_unsupported loads the
// value from it.
constexpr uint32_t kMinimumRefreshRate = 0x823EB9C4;
constexpr uint32_t kFrontEndBlock = 0x833B8DF8;
constexpr uint32_t kLockThreadStart = 0x8250C110;

// True when the display's refresh rate is below the game's minimum.
bool display_mode_unsupported(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t mode = frame.local(0x50);
  ctx.r3 = mode;
  XGetVideoMode(ctx, base);
  // The refresh rate is the float at +20 of the mode structure that XGetVideoMode fills in on the
  // frame. The test is strict, so a rate equal to the minimum passes.
  return guest::load_f32(base, kMinimumRefreshRate) > guest::load_f32(base, mode + 20);
}

bool online_player_present(uint8_t* base) {
  return guest::load_u64(base, kOnlineSessionRecord(base).get() + 7320) != 0;
}

// The record number indexes 44-byte cast records: title input and the display-mode lock walk 0 to
// 3, while boot asks for 4.
bool confirm_down(PPCContext& ctx, uint8_t* base, uint32_t record) {
  ctx.r3 = record;
  sub_8250BB28(ctx, base);
  return r32(ctx.r3) == 1;
}

void switch_layout(PPCContext& ctx, uint8_t* base, uint32_t mode) {
  ctx.r3 = mode;
  sub_82507FC8(ctx, base);
}

void create_task(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t entry) {
  set_args(ctx, id, entry);
  sub_8258CD58(ctx, base);
}
void delete_task(PPCContext& ctx, uint8_t* base, uint32_t id) {
  ctx.r3 = id;
  sub_8258CE60(ctx, base);
}

// A current user whose save content is no longer open is forgotten.
void check_current_user(uint8_t* base) {
  const uint8_t user = kCurrentUser(base);
  // The 0xFF test comes first because 0xFF means no user and must not index the four user slots.
  if (user != 0xFF && guest::load_u8(base, kUserSlots + kUserSlotSize * user + 50189) == 0) {
    kCurrentUser(base) = 0xFF;
  }
}

void update_pause_enable(uint8_t* base) {
  kPauseEnable(base) = kPauseMenuState(base) == 1 ? 1u : 0u;
}

void resume_if_paused(PPCContext& ctx, uint8_t* base) {
  if (kPauseByte(base) != 0) {
    ctx.r3 = 0;
    sub_8250B810(ctx, base);
  }
}

}  // namespace

// Confirm test of a pad record: start (0x100) or the confirm button (0x10).
PPC_FUNC_IMPL(__imp__sub_8250BB28) {
  // Either bit is enough, so 0x100, 0x010 and 0x110 all give 1. Record 4 is read at kCastRecords +
  // 176 + 8.
  const uint32_t buttons = guest::load_u32(base, kCastRecords + 44 * r32(ctx.r3) + 8);
  ctx.r3 = (buttons & 0x110) != 0 ? 1 : 0;
}

// Handler of no work (enter of boot, exit of boot, title and event).
PPC_FUNC_IMPL(__imp__sub_8250AEB0) {}

// State 0, boot: runs once and selects the title.
PPC_FUNC_IMPL(__imp__sub_8250AA48) {
  // The lock routine never returns, so on an unsupported display boot goes no further than this
  // line.
  if (display_mode_unsupported(ctx, base)) sub_8250C048(ctx, base);

  if (guest::load_u32(base, 0x83CFF8C4) == 0 && !online_player_present(base)) {
    ctx.r3 = 0;
    sub_824D5F08(ctx, base);
    // Three things end this loop: a nonzero result from either polled routine, or a confirm press
    // on record 4 once n has reached 90. Since n counts the frames waited, a press during passes 0
    // to 89 has no effect.
    for (uint32_t n = 0;; ++n) {
      sub_824D6238(ctx, base);
      if (r32(ctx.r3) != 0) break;
      sub_8252C2A0(ctx, base);
      if (r32(ctx.r3) != 0) break;
      if (confirm_down(ctx, base, 4) && n >= 90) break;
      wait_one_frame(ctx, base);
    }
    ctx.r3 = 0;
    sub_824D6160(ctx, base);
  }
  wait_one_frame(ctx, base);

  if (!online_player_present(base)) {
    switch_layout(ctx, base, 10);
    ctx.r3 = 4;
    sub_826B0CD8(ctx, base);
    guest::store_u32(base, 0x82B85498, 0);
    // Unlike the loop above, this one has no confirm test; only a nonzero result from one of the
    // two routines ends it. The word at 0x82B85498 is 0 for the length of the loop and 1 again
    // afterwards.
    for (;;) {
      sub_826B0E30(ctx, base);
      if (r32(ctx.r3) != 0) break;
      sub_8252C2A0(ctx, base);
      if (r32(ctx.r3) != 0) break;
      wait_one_frame(ctx, base);
    }
    guest::store_u32(base, 0x82B85498, 1);
    sub_826B0C08(ctx, base);
  }

  if (guest::load_u32(base, 0x83DC8690) != 1) guest::store_u32(base, 0x83DC8690, 1);
  // Keeps the low byte and replaces the upper three, so 0x12345678 becomes 0x02010078.
  guest::store_u32(base, 0x83DC5D30, (guest::load_u32(base, 0x83DC5D30) & 0xFFu) | 0x02010000u);
  guest::store_u8(base, 0x83DC4F28, 1);

  switch_layout(ctx, base, 9);
  ctx.r3 = 5;
  sub_824C0770(ctx, base);
  kNextState(base) = 1;
}

// Display-mode lock: shows the notice until a confirm press after 100
// frames, then starts the lock's thread once and keeps the notice up; it
// never returns to the game flow.
PPC_FUNC_IMPL(__imp__sub_8250C048) {
  bool started = false;
  for (uint32_t frames = 0;; ++frames) {
    sub_824C5718(ctx, base);
    // The started flag keeps the thread from being created twice, while the loop goes on drawing
    // and waiting after it is set.
    if (!started && frames > 100) {
      bool pressed = false;
      for (uint32_t r = 0; r < 4 && !pressed; ++r) pressed = confirm_down(ctx, base, r);
      if (pressed) {
        ctx.r3 = 0;
        ctx.r4 = 0;
        ctx.r5 = kLockThreadStart;
        ctx.r6 = 0;
        ctx.r7 = 0;
        ctx.r8 = 0;
        sub_82782608(ctx, base);
        started = true;
      }
    }
    // The loop has no exit, so this wait is what hands control back to the scheduler each frame.
    // Passing false leaves these frames out of the game-flow frame counter.
    wait_one_frame(ctx, base, false);
  }
}

// State 1, title.
PPC_FUNC_IMPL(__imp__sub_8250AC08) {
  // Clearing the cast tables on entry is what lets title input work again: sub_8250BB60 ignores
  // every press while one of records 0 to 3 is bound to an active slot.
  sub_82509F40(ctx, base);
  sub_8250B8D0(ctx, base);
  switch_layout(ctx, base, 9);
  if (guest::load_u8(base, kFrontEndBlock) == 0) {
    ctx.r3 = 2;
    sub_824C0770(ctx, base);
  }
}

PPC_FUNC_IMPL(__imp__sub_8250AC50) {
  // Input runs before the front-end test, so a press is handled even in the frame that moves on to
  // the main menu.
  sub_8250BB60(ctx, base);
  if (guest::load_u8(base, kFrontEndBlock + 1) == 2) {
    sub_824C08B8(ctx, base);
    kNextState(base) = 2;
  }
}

// Title input: the press that binds pad k and participant record k to cast
// slot 0 on front-end screen 2; on any other screen a press only skips ahead.
PPC_FUNC_IMPL(__imp__sub_8250BB60) {
  if (display_mode_unsupported(ctx, base)) return;
  // Both press paths below set this byte to 15, so further presses are ignored until it is back at
  // 0.
  if (guest::load_u8(base, kFrontEndBlock + 6) != 0) return;
  for (uint32_t r = 0; r < 4; ++r) {
    const uint32_t slot = guest::load_u32(base, kRecordSlot + 4 * r);
    // An unbound record holds 255, which has to be ruled out before the value is used as an index
    // into the four active words.
    if (slot != 255 && guest::load_u32(base, kSlotActive + 4 * slot) != 0) return;
  }
  const uint8_t screen = guest::load_u8(base, kFrontEndBlock + 4);
  uint32_t pad = 4;
  // The scan stops at the lowest-numbered pad that is pressed; pad stays 4 when there is none.
  for (uint32_t k = 0; k < 4; ++k) {
    if ((guest::load_u32(base, kCastRecords + 44 * k + 8) & 0x110) == 0) continue;
    if (screen != 2) {
      guest::store_u8(base, kFrontEndBlock + 7, 1);
      set_args(ctx, 18, 0, 15);
      sub_824C1350(ctx, base);
      guest::store_u8(base, kFrontEndBlock + 6, 15);
      return;
    }
    pad = k;
    break;
  }
  if (pad == 4) return;

  play_menu_sound(ctx, base, 20);
  if (guest::load_u8(base, kFrontEndBlock + 6) == 0) {
    guest::store_u8(base, kFrontEndBlock + 7, 0);
    guest::store_u8(base, kFrontEndBlock + 6, 15);
  }
  // These five writes leave the same table contents as sub_8250A020 called with slot 0, record pad
  // and input pad. For pad 2, slot 0 names record 2 and input 2, and both of those name slot 0.
  // The two directions have to change together.
  guest::store_u32(base, kSlotActive, 1);
  guest::store_u32(base, kRecordSlot + 4 * pad, 0);
  guest::store_u32(base, kSlotRecord, pad);
  guest::store_u32(base, kSlotInput, pad);
  guest::store_u32(base, kInputSlot + 4 * pad, 0);

  // The call below is skipped only when this pad's user slot has its byte at 50189 set and the
  // word at 0x83983C64 already names the pad.
  if (guest::load_u8(base, kUserSlots + kUserSlotSize * pad + 50189) != 0 &&
      guest::load_u32(base, 0x83983C64) == pad) {
    return;
  }
  ctx.r3 = pad;
  sub_82415C48(ctx, base);
}

// State 2, main menu.
PPC_FUNC_IMPL(__imp__sub_8250AC98) {
  // Cleared before the menu task is created, so that the frame handler cannot act on a result left
  // from an earlier visit.
  kMenuResult(base) = 0;
  create_task(ctx, base, 2, 0x825A2560);
  check_current_user(base);
}

PPC_FUNC_IMPL(__imp__sub_8250AD20) {
  const uint8_t result = kMenuResult(base);
  if (result == 1) {
    // Item -> next state and event.
    static constexpr uint8_t kNext[11] = {4, 3, 3, 5, 1, 3, 3, 3, 3, 3, 3};
    static constexpr uint8_t kEvent[11] = {0, 0, 1, 0, 0, 2, 3, 4, 5, 6, 7};
    const uint32_t item = kMenuItem(base);
    // Item 6 gives state 3 with event 3, and item 0 gives state 4 with event 0. An item above 10
    // falls back to the title with event 0, which also keeps the table reads in range.
    kNextState(base) = item <= 10 ? kNext[item] : 1;
    kCurrentEvent(base) = item <= 10 ? kEvent[item] : 0u;
  } else if (result == 2) {
    kNextState(base) = 1;
  }
  if (kNextState(base) != 1) sub_8250C120(ctx, base);
}

PPC_FUNC_IMPL(__imp__sub_8250AEB8) {
  delete_task(ctx, base, 2);
  const uint8_t next = kNextState(base);
  if (next != 1 && guest::load_u8(base, 0x833B4C68) == 1) {
    sub_824B8B48(ctx, base);
    guest::store_u8(base, 0x833B8514, 0);
  }
  // Task 4 and its flag byte survive a move to the title or to online; any other next state
  // deletes the task and clears the flag.
  if (guest::load_u8(base, 0x833B8DE8) != 0 && next != 1 && next != 5) {
    guest::store_u8(base, 0x833B8DE8, 0);
    guest::store_u8(base, 0x833B8514, 0);
    delete_task(ctx, base, 4);
  }
}

// State 3, event.
PPC_FUNC_IMPL(__imp__sub_8250AF58) {
  sub_8250B8D0(ctx, base);
  update_pause_enable(base);
  call_handler(ctx, base, event_routine(base, 1));
  kEventActive(base) = 1;
  // Cleared after the start routine has run, so an end flag set during that routine does not last
  // into the first frame.
  kEventEnd(base) = 0;
  // Repeated because the start routine runs between the two calls and the enable word has to match
  // the pause menu state it leaves.
  update_pause_enable(base);
}

PPC_FUNC_IMPL(__imp__sub_8250AFF8) {
  const bool online = kOnlineSession(base).get() != 0;
  // The top bit of the session flags forces the end with follow-up 3, so the block below runs in
  // this same frame and selects state 5.
  if (online && (guest::load_u32(base, 0x8342D690) & 0x80000000u) != 0) {
    kEventEnd(base) = 1;
    kFollowUp(base) = 3;
  }
  if (kEventEnd(base) != 0) {
    call_handler(ctx, base, event_routine(base, 2));
    sub_824FE430(ctx, base);
    switch (kFollowUp(base)) {
      case 1:
        kNextState(base) = 3;
        ctx.r3 = sign_extend(-1);
        sub_824FE3A8(ctx, base);
        break;
      case 2: kNextState(base) = 2; break;
      case 3: kNextState(base) = 5; break;
      default: kNextState(base) = 1; break;
    }
    return;
  }
  if (online) sub_8250B978(ctx, base);
  sub_8250C580(ctx, base);
  if (r32(ctx.r3) == 9) {
    call_handler(ctx, base, event_routine(base, 3));
    // Only the finish routine runs in this frame. The end routine and the choice of next state
    // wait for the handler's next call, which finds this flag set.
    kEventEnd(base) = 1;
  }
}

// Online event pause control: pauses play while the session is not ready and
// reseeds both generators with one seed from session values while it runs.
PPC_FUNC_IMPL(__imp__sub_8250B978) {
  set_args(ctx, 0x8342D6D8, 0, 0);
  sub_8251CFE8(ctx, base);
  const uint32_t session_flags = guest::load_u32(base, 0x8342D690);
  if (guest::load_u8(base, 0x833B745D) != 0 && (session_flags & 1) != 0) {
    resume_if_paused(ctx, base);
    return;
  }
  if (guest::load_u32(base, 0x8342D6D8) != 0) {
    if (guest::load_u32(base, 0x834317A4) == 1 || guest::load_u32(base, 0x8342D718) < 16) {
      // The pause byte is tested first so that the pause routine is not called again on each frame
      // the session stays unready.
      if (kPauseByte(base) == 0) {
        set_args(ctx, 0, kPausableTasks);
        sub_8250B6D0(ctx, base);
      }
    } else {
      resume_if_paused(ctx, base);
      const uint64_t a = guest::load_u64(base, kOnlineSessionRecord(base).get() + 40);
      const uint64_t b = guest::load_u64(base, 0x8342D6E0);
      // Adds the session word and both halves of two 64-bit values, wrapping at 32 bits. With a
      // word of 16, a = 0x0000000100000002 and b = 3, the seed is 16 + 2 + 1 + 3 + 0 = 22.
      const uint32_t seed = guest::load_u32(base, 0x8342D718) + static_cast<uint32_t>(a) +
                            static_cast<uint32_t>(a >> 32) + static_cast<uint32_t>(b) +
                            static_cast<uint32_t>(b >> 32);
      for (uint32_t instance : {kEngineRandom, kFlowRandom}) {
        set_args(ctx, instance, seed);
        sub_824707C0(ctx, base);
      }
    }
    return;
  }
  const bool event_over =
      guest::load_u32(base, 0x834D8CB0 + 44 * guest::load_u32(base, 0x834D9988)) == 8;
  if (guest::load_u8(base, 0x833B745D) == 7 || (kCurrentEvent(base).get() == 1 && event_over)) {
    resume_if_paused(ctx, base);
  }
}

// State 4, vacation.
PPC_FUNC_IMPL(__imp__sub_8250B138) {
  sub_824DE6F8(ctx, base);
  sub_8250B8D0(ctx, base);
  guest::store_u8(base, 0x833B851C, static_cast<uint8_t>(kEventParameter(base).get()));
  create_task(ctx, base, 1, 0x826CDA50);
  create_task(ctx, base, 9, 0x82511BB8);
  check_current_user(base);
}

PPC_FUNC_IMPL(__imp__sub_8250B1E0) {
  // Locations 15 and 22 fall between the ranges and are not pausable.
  const uint8_t location = kLocation(base);
  const bool pausable =
      (location >= 11 && location <= 14) || (location >= 16 && location <= 21) || location == 23;
  if (pausable && kEventEnd(base) == 0) {
    sub_8250C580(ctx, base);
    if (r32(ctx.r3) == 9) {
      sub_8250B8D0(ctx, base);
      call_handler(ctx, base, event_routine(base, 3));
      kEventEnd(base) = 1;
    }
  }
  // The location is read again because the calls above may have changed it; 255 means leave for
  // the title.
  if (kLocation(base) == 255) {
    kNextState(base) = 1;
  } else {
    sub_8250C120(ctx, base);
  }
}

PPC_FUNC_IMPL(__imp__sub_8250B2E0) {
  delete_task(ctx, base, 1);
  delete_task(ctx, base, 9);
  sub_826CDB10(ctx, base);
  call_handler(ctx, base, event_routine(base, 2));
  sub_824FE430(ctx, base);
}

// State 5, online.
PPC_FUNC_IMPL(__imp__sub_8250B338) {
  sub_8250B8D0(ctx, base);
  create_task(ctx, base, 1, 0x8255A9A8);
  // Zero matches neither case of the frame handler, so the state holds until a result of 1 or 2 is
  // stored.
  kOnlineResult(base) = 0;
}

PPC_FUNC_IMPL(__imp__sub_8250B378) {
  switch (kOnlineResult(base).get()) {
    case 1: {
      const uint32_t event = kCurrentEvent(base);
      if (event == 0) {
        kNextState(base) = 3;
      } else if (event == 1) {
        // Event 1 returns to the event state with parameter 10, event 0 keeps the parameter it
        // had, and the others go to the main menu.
        kEventParameter(base) = 10;
        kNextState(base) = 3;
      } else {
        kNextState(base) = 2;
      }
      break;
    }
    case 2: {
      const int32_t counter = kOnlineReturnCounter(base).get() - 1;
      kOnlineReturnCounter(base) = counter;
      kNextState(base) = 2;
      // The main menu follows whatever the count is. A counter of 3 becomes 2 and nothing more
      // happens; a counter of 1 or 0 ends at 0, never negative, and clears the word at 0x83CAF8A4.
      if (counter <= 0) {
        kOnlineReturnCounter(base) = 0;
        guest::store_u32(base, 0x83CAF8A4, 0);
      }
      break;
    }
    default: break;
  }
}

PPC_FUNC_IMPL(__imp__sub_8250B430) { delete_task(ctx, base, 1); }
