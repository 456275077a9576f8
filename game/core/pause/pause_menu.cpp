// The pause menu of events and of the vacation mode's pausable locations.
// Record `PauseMenuRecord` at 0x83426344; state byte 0x833B8515 (0 closed,
// 1 open, 2 opening requested from outside); the cast slot whose pad opened
// it 0x833B7453. The driver runs once per frame from the event and vacation
// frame handlers and answers the menu's result: 1 continue, 2 item 5, 9 quit.
#include "core/game_flow/game_flow.h"

using namespace velra::game;
using namespace velra::game::flow;

namespace {

// Runs a pause menu as a small state machine that lives in one guest record and a separate state
// byte. While closed, the driver polls the active slots and opens the menu for the first one that
// asks; while open, it runs one update per frame and closes as soon as that update answers a
// non-zero result. Opening resets the record, the update moves it between phases, and closing
// resumes what was stopped before tearing down the presentation. The result travels through
// closing to the caller, and the teardown chooses its steps by it.
struct PauseMenuRecord {
  uint8_t open;
  uint8_t phase;
  uint8_t previous_phase;
  uint8_t cursor;
  uint8_t answer;
  uint8_t pad5;
  uint8_t byte6;
  uint8_t pad7[6];
  uint8_t count;
  uint8_t byte14;
  uint8_t toggle;
  uint8_t byte16;
  uint8_t pad17[3];
  be<uint32_t> list;
  be<uint32_t> frames;
  be<uint32_t> idle_frames;
  be<uint32_t> pending;
  be<uint32_t> result;
};
// The record is laid over guest memory, so its layout must not shift: twenty single bytes followed
// by five big-endian words make 40 bytes.
static_assert(sizeof(PauseMenuRecord) == 40);
static_assert(offsetof(PauseMenuRecord, count) == 13 && offsetof(PauseMenuRecord, list) == 20);
static_assert(offsetof(PauseMenuRecord, result) == 36);

constexpr Global<PauseMenuRecord> kMenu{kPauseMenuRecord};
// This holds a slot, not a pad number; the update looks the pad up through kSlotInput each frame.
constexpr Global<uint8_t> kOpeningSlot{0x833B7453};
constexpr Global<be<int32_t>> kCountdown{0x83984928};
constexpr uint32_t kItemList = 0x82BE4304;
constexpr uint32_t kPresentation = 0x8341FA30;
// The frame item and the fade after a confirmed question both fill this template, so each writes
// its fields anew before starting the item.
constexpr uint32_t kTemplate = 0x833BC6C0;
constexpr uint32_t kItemOwner = 0x833BC720;
constexpr uint32_t kItemDisplay = 0x833BC7AC;
constexpr uint32_t kChannelEntries = 0x8397A5B0;

constexpr uint32_t kSoundBack = 8, kSoundMove = 12, kSoundChosen = 16, kSoundToggle = 404,
                   kSoundConfirm = 408;

// Fills the menu frame template and starts the menu frame item from it, on
// the 720 x 480 virtual screen.
void start_frame_item(PPCContext& ctx, uint8_t* base, uint16_t frames, uint32_t word20,
                      uint32_t word24) {
  // The virtual size is in force just while the item starts; the second sub_824E3FC8 call puts the
  // display size back, and later drawing would otherwise inherit 720 x 480.
  set_args(ctx, 720, 480);
  sub_824E3FC8(ctx, base);
  const uint32_t t = kTemplate;
  guest::store_u8(base, t + 0, 0);
  guest::store_u8(base, t + 1, 3);
  guest::store_u8(base, t + 2, 0);
  guest::store_u8(base, t + 3, 1);
  guest::store_u32(base, t + 4, 1);
  guest::store_u16(base, t + 8, frames);
  guest::store_u16(base, t + 10, 0);
  guest::store_u8(base, t + 16, 34);
  guest::store_u8(base, t + 17, 0);
  guest::store_u32(base, t + 20, word20);
  guest::store_u32(base, t + 24, word24);
  guest::store_u8(base, t + 28, 0);
  set_args(ctx, kItemOwner, kItemDisplay, t, 0);
  sub_824DABF0(ctx, base);
  set_args(ctx, guest::load_u32(base, kDisplayWidth.address),
           guest::load_u32(base, kDisplayHeight.address));
  sub_824E3FC8(ctx, base);
}

void set_music_option(PPCContext& ctx, uint8_t* base, uint32_t level) {
  ctx.r3 = level;
  sub_82660398(ctx, base);
}
// The level is the first byte of the save data. Opening divides it by 5, so a saved 80 plays as
// 16, and closing sets the full value again.
uint8_t saved_music(uint8_t* base) { return guest::load_u8(base, kSaveDataPointer(base).get()); }

// Pad state of the opening pad.
struct PadView {
  uint32_t state;
  uint32_t buttons;
  bool alt;
  bool down(uint32_t classic, uint32_t alternate) const {
    return (buttons & (alt ? alternate : classic)) != 0;
  }
  bool up() const { return down(1, 0x10000); }
  bool dn() const { return down(2, 0x20000); }
  bool left() const { return down(4, 0x40000); }
  bool right() const { return down(8, 0x80000); }
  bool start() const { return (buttons & 0x100) != 0; }
  bool confirm() const { return (buttons & 0x110) != 0; }
  bool back() const { return (buttons & 0x220) != 0; }
};

void back_to_list(PPCContext& ctx, uint8_t* base, PauseMenuRecord& m) {
  m.phase = 0;
  set_args(ctx, kPresentation, 8);
  sub_824F4D10(ctx, base);
}

}  // namespace

// Driver.
PPC_FUNC_IMPL(__imp__sub_8250C580) {
  // This check comes before the state byte is read, so a menu that is already open is neither
  // updated nor closed while it holds.
  if (kPauseEnable(base).get() == 0 || kOnlineSession(base).get() != 0) {
    ctx.r3 = 0;
    return;
  }
  switch (kPauseMenuState(base)) {
    case 0:
      for (uint32_t i = 0; i < 4; ++i) {
        if (guest::load_u32(base, kSlotActive + 4 * i) == 0) continue;
        ctx.r3 = guest::load_u32(base, kSlotInput + 4 * i);
        sub_8250C680(ctx, base);
        if (r32(ctx.r3) == 1) {
          kOpeningSlot(base) = static_cast<uint8_t>(i);
          sub_8250C6E8(ctx, base);
          // Leaves the slot loop, so one opening happens per frame and the lowest slot wins when
          // several pads ask together.
          break;
        }
      }
      break;
    case 1: {
      sub_8250CAE0(ctx, base);
      // The result is kept in a local because closing makes further calls through r3, while the
      // caller must still receive it.
      const uint32_t r = r32(ctx.r3);
      if (r != 0) {
        ctx.r3 = r;
        sub_8250C770(ctx, base);
      }
      ctx.r3 = r;
      return;
    }
    case 2:
      // Unlike an opening by a pad, this path does not stop the stopwatch or run the presentation
      // set-up. Until the record's open byte is set, the update simply answers 0.
      kPauseMenuState(base) = 1;
      sub_8250C508(ctx, base);
      break;
    default: break;
  }
  ctx.r3 = 0;
}

// Pause request of a pad: start down, or the pad pulled out.
PPC_FUNC_IMPL(__imp__sub_8250C680) {
  uint32_t pad = r32(ctx.r3);
  if (pad == 255) {
    ctx.r3 = 0;
    return;
  }
  if (guest::load_u32(base, kCastRecords + 44 * pad + 8) & 0x100) {
    ctx.r3 = 1;
    return;
  }
  // Pad 5 stands for the pad whose number is stored at 0x83DC8604. The start test above still uses
  // record 5 itself; the mapping serves the connection test.
  if (pad == 5) pad = guest::load_u32(base, 0x83DC8604);
  ctx.r3 = guest::load_u8(base, 0x83DC78F8 + 600 * pad + 88) == 0 ? 1 : 0;
}

// Opening.
PPC_FUNC_IMPL(__imp__sub_8250C6E8) {
  kPauseMenuState(base) = 1;
  sub_8250C508(ctx, base);
  stop_stopwatch(base);
  for (uint32_t channel = 0; channel < 4; ++channel) {
    ctx.r3 = channel;
    sub_826F46C8(ctx, base);
  }
  sub_8250C8A0(ctx, base);
}

// Presentation set-up of an opening menu.
PPC_FUNC_IMPL(__imp__sub_8250C8A0) {
  set_args(ctx, kPresentation, 0x82BE4A70, 0);
  sub_824F4518(ctx, base);
  PauseMenuRecord& m = kMenu(base);
  m.open = 1;
  // Starting with previous_phase 0 makes a first visit to the question phase count as an entry.
  // The toggle is not reset, so it survives from one opening to the next.
  m.phase = m.previous_phase = m.cursor = m.answer = 0;
  m.frames = 0;
  m.idle_frames = 0;
  m.byte14 = 0;
  m.list = kItemList;
  // Counts the item ids up to the 0xFF terminator, with a limit of 255 so the byte cannot wrap. A
  // list of 0, 5, 16, 0xFF gives 3.
  uint8_t count = 0;
  while (guest::load_u8(base, kItemList + count) != 0xFF && count < 0xFF) ++count;
  m.count = count;
  m.pending = 0;
  // A result left from the last opening would make the first update close the menu at once.
  m.result = 0;
  start_frame_item(ctx, base, 0, 0, 0x80000000u);
  set_music_option(ctx, base, saved_music(base) / 5);

  const uint32_t audio = kAudioObject(base);
  if (kPauseByte(base) == 1) {
    guest::store_u32(base, audio + 16, 1);
    sub_8273B1E0(ctx, base);
  } else {
    for (uint32_t offset : {316u, 320u, 328u, 332u}) {
      ctx.r3 = audio;
      ctx.r4 = guest::load_u32(base, audio + offset);
      ctx.f1 = guest::load_f32(base, kConstZero);
      sub_8273B280(ctx, base);
    }
  }
}

// Update while open: the result that closes the menu, or 0.
PPC_FUNC_IMPL(__imp__sub_8250CAE0) {
  PauseMenuRecord& m = kMenu(base);
  const uint32_t p = guest::load_u32(base, kSlotInput + 4 * kOpeningSlot(base));
  if (m.open == 0) {
    ctx.r3 = 0;
    return;
  }
  // Pad numbers from 4 up, such as 255 for no pad, close the menu as a continue before a pad
  // record is read.
  if (p >= 4) {
    ctx.r3 = 1;
    return;
  }
  // Items that store their result in the record close the menu here, one frame after they were
  // chosen; the local result below closes it in the same frame.
  if (m.result.get() != 0) {
    ctx.r3 = m.result.get();
    return;
  }
  // Saved before the switch can change the phase and written to previous_phase at the end, so the
  // first update inside a new phase still sees the old one.
  const uint8_t entry_phase = m.phase;
  m.frames = m.frames.get() + 1;
  const uint32_t record = kCastRecords + 44 * p;
  const PadView pad{guest::load_u32(base, record), guest::load_u32(base, record + 8),
                    (guest::load_u32(base, record) & 0x000F0000u) != 0};
  if (pad.state == 0) {
    m.idle_frames = m.idle_frames.get() + 1;
  } else {
    m.idle_frames = 0;
  }
  const uint8_t phase = m.phase;
  // In the list and in the question start closes the menu straight away, so there confirm takes
  // effect through bit 0x10 alone.
  if (pad.start() && phase != 2 && phase != 4 && phase != 6 && phase != 7 && phase != 8 &&
      phase != 9) {
    ctx.r3 = 1;
    return;
  }
  ctx.r3 = kPresentation;
  sub_824F4870(ctx, base);

  uint32_t result = 0;
  switch (phase) {
    case 0: {
      bool moved = false;
      // The cursor wraps at both ends: with five items, up from 0 goes to 4 and down from 4 goes
      // to 0. Up wins when both directions are set.
      if (pad.up()) {
        m.cursor =
            m.cursor == 0 ? static_cast<uint8_t>(m.count - 1) : static_cast<uint8_t>(m.cursor - 1);
        moved = true;
      } else if (pad.dn()) {
        m.cursor = m.cursor + 1 >= m.count ? 0 : static_cast<uint8_t>(m.cursor + 1);
        moved = true;
      }
      if (moved) {
        play_menu_sound(ctx, base, kSoundMove);
        set_args(ctx, kPresentation, m.cursor);
        sub_824F4988(ctx, base);
      }
      if (!pad.confirm()) break;
      // Read after the move, so a direction and a confirm in the same frame choose the item just
      // moved to.
      const uint8_t id = guest::load_u8(base, m.list.get() + m.cursor);
      const auto choose = [&](uint32_t sound) { play_menu_sound(ctx, base, sound); };
      // Opens the yes/no question and notes the requested action in pending. A yes leads to result
      // 9 whichever action is noted.
      const auto confirm_for = [&](uint32_t action, uint32_t sound) {
        choose(sound);
        m.phase = 1;
        m.pending = action;
      };
      switch (id) {
        case 0:
          choose(kSoundChosen);
          m.result = 1;
          break;
        case 1:
          choose(kSoundChosen);
          ctx.r3 = kPresentation;
          sub_824F4E00(ctx, base);
          m.phase = 2;
          break;
        case 2: confirm_for(2, kSoundChosen); break;
        case 3: confirm_for(3, kSoundChosen); break;
        case 4:
          choose(kSoundChosen);
          m.phase = 3;
          break;
        case 5:
          choose(kSoundChosen);
          // Setting the local result closes the menu in this very frame, unlike items 0 and 13.
          result = 2;
          break;
        case 6:
          choose(kSoundChosen);
          m.phase = 4;
          break;
        case 7:
          choose(kSoundChosen);
          m.phase = 5;
          break;
        case 8: confirm_for(4, kSoundChosen); break;
        case 11:
          choose(kSoundChosen);
          m.phase = 8;
          break;
        case 12: confirm_for(5, kSoundChosen); break;
        case 13:
          choose(kSoundConfirm);
          m.toggle = m.toggle ^ 1;
          m.result = 1;
          break;
        case 15: confirm_for(6, kSoundConfirm); break;
        case 16: confirm_for(9, kSoundConfirm); break;
        default: break;  // 9, 10, 14 and 17 up do nothing
      }
      break;
    }
    case 1:
      // True just on the first update of the question, so the answer starts at 0, which is no, and
      // is not reset while the player switches it.
      if (m.previous_phase != 1) {
        m.answer = 0;
        ctx.r3 = kPresentation;
        sub_824F4B90(ctx, base);
      }
      if (pad.right() || pad.left()) {
        play_menu_sound(ctx, base, kSoundToggle);
        m.answer = m.answer ^ 1;
        ctx.r3 = m.answer;
        sub_824C5448(ctx, base);
      }
      if (pad.confirm()) {
        play_menu_sound(ctx, base, kSoundConfirm);
        if (m.answer == 1) {
          // 15-frame fade with the return-to-title template.
          const uint32_t t = kTemplate;
          // The template still holds the values of the last frame item, such as 0x80000000 at +24,
          // so it is cleared before the fade's fields are set.
          for (uint32_t i = 0; i < 32; ++i) guest::store_u8(base, t + i, 0);
          guest::store_u8(base, t + 1, 1);
          guest::store_u8(base, t + 3, 1);
          guest::store_u32(base, t + 4, 1);
          guest::store_u16(base, t + 8, 15);
          guest::store_u8(base, t + 16, 18);
          set_args(ctx, kItemOwner, kItemDisplay, t, 0);
          sub_824DABF0(ctx, base);
          m.phase = 9;
          kCountdown(base) = 15;
          ctx.r3 = kPresentation;
          sub_824F4AA8(ctx, base);
        } else {
          back_to_list(ctx, base, m);
        }
      } else if (pad.back()) {
        play_menu_sound(ctx, base, kSoundBack);
        back_to_list(ctx, base, m);
      }
      break;
    case 2:
      if (pad.back()) {
        ctx.r3 = kPresentation;
        sub_824F4FA0(ctx, base);
        play_menu_sound(ctx, base, kSoundBack);
        m.phase = 0;
      }
      break;
    case 9: {
      const int32_t before = kCountdown(base);
      kCountdown(base) = before - 1;
      // The value before the decrement is tested, so a countdown of 15 passes through 15 to 0 and
      // the result comes on the sixteenth update, after the 15-frame fade.
      if (before <= 0) {
        m.phase = 0;
        result = 9;
      }
      break;
    }
    default: break;
  }
  if (result != 0) {
    ctx.r3 = result;
    return;
  }
  m.previous_phase = entry_phase;
  ctx.r3 = 0;
}

// Closing: resumes the mode's tasks, the stopwatch and the channels, then
// tears the presentation down.
PPC_FUNC_IMPL(__imp__sub_8250C770) {
  const uint32_t r = r32(ctx.r3);
  kPauseMenuState(base) = 0;
  for (uint32_t id : {5u, 6u, 7u, 9u}) resume_task(base, id);
  kPauseByte(base) = 0;
  resume_stopwatch(base);
  // Each entry is 40 bytes long and its byte +37 goes from 2 back to 1; entries with another value
  // there keep it.
  for (uint32_t e = 0; e < 12; ++e) {
    const uint32_t flag = kChannelEntries + 40 * e + 37;
    if (guest::load_u8(base, flag) == 2) guest::store_u8(base, flag, 1);
  }
  ctx.r3 = r;
  sub_8250D308(ctx, base);
}

// Presentation teardown.
PPC_FUNC_IMPL(__imp__sub_8250D308) {
  const uint32_t r = r32(ctx.r3);
  kMenu(base).open = 0;
  // After a quit the fade item started by the confirmed question stays in place; starting the
  // frame item here would replace it.
  if (r != 9) {
    // Both addresses lie inside the item's own blocks, at kItemDisplay + 4 and kItemOwner + 8, so
    // they must be read before the item is started again.
    const uint32_t word20 =
        guest::load_u32(base, 0x833BC7B0) == 4 ? 0 : guest::load_u32(base, 0x833BC728);
    start_frame_item(ctx, base, 0, word20, 0);
  }
  ctx.r3 = 0;
  sub_824D7528(ctx, base);
  set_music_option(ctx, base, saved_music(base));
  const uint32_t audio = kAudioObject(base);
  // Results 2 and 9 leave the paused mode and take this branch, while a continue goes to
  // sub_824FFF78.
  if (r != 0 && r != 1) {
    ctx.r3 = guest::load_u32(base, audio + 112);
    ctx.r4 = 3;
    ctx.r5 = 1;
    ctx.r6 = 16;
    sub_827524D8(ctx, base);
    set_args(ctx, audio, 0, 1, 2);
    sub_8274EB58(ctx, base);
    guest::store_u32(base, 0x82B484E0, 5);
    guest::store_u32(base, 0x82B4829C, 0xFFFFFFFFu);
  } else {
    sub_824FFF78(ctx, base);
  }
  ctx.r3 = kPresentation;
  sub_824F4AA8(ctx, base);
}
