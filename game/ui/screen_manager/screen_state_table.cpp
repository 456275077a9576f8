// The screen-state table of the vacation-mode screens: two small step
// sequencers that show dialogue lines, wait for caller conditions and a
// minimum number of frames, then walk a queue of up to three follow-up
// states, and the openers that fill the dialogue stack with free or fixed
// lines. Everything runs on the caller's fiber; no state lives outside the
// entries and the dialogue records named here.
#include <cstddef>

#include "guest.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

namespace {

using guest::be;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_u32;
using guest::store_u8;

namespace ui_text = velra::game::ui_text;
using velra::game::screens::ScreenStateEntry;
constexpr uint32_t kEntries = velra::game::screens::kScreenStateEntries;
constexpr uint32_t kQueueLength = 3;

// The dialogue stack of the text layer: its current entry and depth bytes,
// and the dialogue window with its descriptor.
constexpr uint32_t kDialogueCurrent = 0x833BC3A7;
constexpr uint32_t kDialogueDepth = 0x833BC3A9;
constexpr uint32_t kDialogueWindow = 0x833BC450;
constexpr uint32_t kDialogueDescriptor = 0x833BC464;
constexpr uint32_t kWindowOpenFrames = 8;

constexpr uint32_t kFreeLine = 0x83DC8FD0;   // DialogueEntry of a free line
constexpr uint32_t kFixedLine = 0x83DC92F4;  // DialogueEntry of a fixed line
constexpr uint32_t kFixedLineTexts = velra::game::ui_text::kDialogueTable;
constexpr uint32_t kNoVoice = 0xFFFFFFFFu;

ScreenStateEntry& entry(uint8_t* base, uint32_t e) {
  return guest::at<ScreenStateEntry>(base, kEntries + 60 * e);
}

// Opens the dialogue window unless it is opening or open, then begins the
// pushed lines from the first.
void start_line(PPCContext& ctx, uint8_t* base) {
  const uint32_t window_state = load_u32(base, kDialogueWindow);
  if (window_state != 1 && window_state != 2) {
    ctx.r3 = kWindowOpenFrames;
    ctx.r4 = 0;
    sub_824D9A08(ctx, base);
  }
  ctx.r3 = 0;
  sub_824D9420(ctx, base);
}

// Closes the dialogue window over eight frames, without delay, unless it is
// closing or closed already.
void close_window(PPCContext& ctx, uint8_t* base) {
  const uint32_t window_state = load_u32(base, kDialogueWindow);
  if (window_state >= 3 && window_state <= 6) return;
  store_u32(base, kDialogueWindow, 4);
  guest::store_u16(base, kDialogueWindow + 12, 0);
  const uint32_t routine = load_u32(base, kDialogueDescriptor + 8);
  if (routine != 0) {
    ctx.r3 = kDialogueWindow;
    ctx.r4 = load_u32(base, kDialogueDescriptor + 12);
    guest::call_indirect(ctx, base, routine);
  }
  guest::store_u16(base, kDialogueWindow + 14, kWindowOpenFrames);
  store_u32(base, kDialogueWindow + 8, 1);
}

// Set-state: the old state becomes the previous one, the counters clear and
// the queue starts over; the queued values and the condition arguments stay.
void set_state(PPCContext& ctx, uint8_t* base, uint32_t e, int32_t state) {
  ScreenStateEntry& s = entry(base, e);
  s.previous = s.state.get();
  s.state = state;
  velra::game::screens::clear_screen_state_counters(s);
  if (state == 1) start_line(ctx, base);
}

void reset_dialogue_stack(uint8_t* base) {
  store_u8(base, kDialogueCurrent, 0);
  store_u8(base, kDialogueDepth, 0);
}

// Pushes fixed line `line`, column `column`, in the language of the save data
// (language 0 without save data, and for a language byte outside the nine
// columns). r3 = the push result. A column outside the line's nine speakers
// (callers pass 254 or 255 when no character is current) or a line past the
// table has no text: the line is pushed empty and without voice.
void push_fixed_line(PPCContext& ctx, uint8_t* base, uint32_t line, uint32_t column) {
  uint32_t text = ui_text::kEmptyText, voice = kNoVoice;
  if (ui_text::is_dialogue_line(line, column)) {
    const uint32_t language = ui_text::language_column(base, ui_text::kCurrentLanguage);
    text = load_u32(base, kFixedLineTexts + 36 * (10 * line + column) + 4 * language);
    voice = load_u32(base, ui_text::dialogue_voice_id(line, column));
  }
  store_u32(base, kFixedLine, text);
  store_u32(base, kFixedLine + 4, voice);
  store_u8(base, kFixedLine + 8, static_cast<uint8_t>(column));
  ctx.r3 = kFixedLine;
  sub_824D9588(ctx, base);
}

}  // namespace

// Set-state: r3 = entry (0 or 1), r4 = state. Resets the entry's counters and
// queue read position; state 1 opens the dialogue window and starts the
// pushed lines.
PPC_FUNC_IMPL(__imp__sub_8259E0B8) {
  set_state(ctx, base, r32(ctx.r3), static_cast<int32_t>(r32(ctx.r4)));
}

// Queue: r4 = a follow-up state for entry 0. r3 = 1 when queued, 0 when three
// states are queued already. The first queued state makes the entry advance
// at its next step.
PPC_FUNC_IMPL(__imp__sub_8259E330) {
  ScreenStateEntry& s = entry(base, 0);
  const uint32_t n = s.queued;
  if (n >= kQueueLength) {
    ctx.r3 = 0;
    return;
  }
  s.queue[n] = static_cast<int32_t>(r32(ctx.r4));
  if (n == 0) {
    s.previous = s.state.get();
    s.state = 3;
  }
  s.queued = static_cast<uint8_t>(n + 1);
  ctx.r3 = 1;
}

// Step: r3 = entry, r4 = address of a word receiving the entry's state after
// the step. State 0 advances once every condition routine answers non-zero
// and the minimum frames have passed, state 1 when the line wait reports the
// line finished, state 3 at once. Advancing takes the next queued state (a
// queued 1 starts a line) or finishes in state 2; a line that ended closes
// the dialogue window unless the entry keeps it. r3 = 1 when it advanced.
PPC_FUNC_IMPL(__imp__sub_8259DED0) {
  const uint32_t e = r32(ctx.r3);
  const uint32_t out = r32(ctx.r4);
  const uint32_t address = kEntries + 60 * e;
  const int32_t state = entry(base, e).state.get();
  entry(base, e).previous = state;
  bool done = false;
  if (state == 0) {
    bool all = true;
    for (uint32_t i = 0; i < entry(base, e).conditions; ++i) {
      ctx.r3 = entry(base, e).argument[i].get();
      guest::call_indirect(ctx, base, entry(base, e).condition[i].get());
      if (r32(ctx.r3) == 0) {
        all = false;
        break;
      }
    }
    ScreenStateEntry& s = entry(base, e);
    if (all && s.frames.get() >= s.minimum_frames.get()) done = true;
    s.frames = static_cast<uint16_t>(s.frames.get() + 1);
  } else if (state == 1) {
    ctx.r3 = velra::game::screens::kMenuInputUsers;
    ctx.r4 = address;
    sub_8259C928(ctx, base);
    done = r32(ctx.r3) == 0;
  } else if (state == 3) {
    done = true;
  }
  if (done) {
    ScreenStateEntry& s = entry(base, e);
    if (s.read_index < s.queued) {
      const int32_t next = s.queue[s.read_index].get();
      s.read_index = static_cast<uint8_t>(s.read_index + 1);
      s.state = next;
      if (next == 1) start_line(ctx, base);
    } else {
      s.state = 2;
    }
    if (entry(base, e).previous.get() == 1 && entry(base, e).keep_window == 0)
      close_window(ctx, base);
  }
  store_u32(base, out, static_cast<uint32_t>(entry(base, e).state.get()));
  ctx.r3 = done ? 1 : 0;
}

// Free line: r3 = entry, r4 = text, r5 = line byte. Empties the dialogue
// stack, pushes the text without voice and sets the entry to state 1.
PPC_FUNC_IMPL(__imp__sub_8259E168) {
  const uint32_t e = r32(ctx.r3);
  store_u32(base, kFreeLine, r32(ctx.r4));
  store_u32(base, kFreeLine + 4, 0xFFFFFFFFu);
  store_u8(base, kFreeLine + 8, static_cast<uint8_t>(ctx.r5));
  reset_dialogue_stack(base);
  ctx.r3 = kFreeLine;
  sub_824D9588(ctx, base);
  set_state(ctx, base, e, 1);
}

// Fixed line: r4 = line id, r5 = column (0-8). Pushes that line's text in
// the current language with the column's voice. r3 = 1, or 0 when the
// dialogue stack is full.
PPC_FUNC_IMPL(__imp__sub_8259E2B8) { push_fixed_line(ctx, base, r32(ctx.r4), r32(ctx.r5) & 0xFF); }

// Fixed lines: r4 = r6 line-id words, r5 = r6 column bytes. Empties the
// dialogue stack, pushes the lines in order (the stack keeps the first ten)
// and sets entry 0 to state 1.
PPC_FUNC_IMPL(__imp__sub_8259E1D0) {
  const uint32_t ids = r32(ctx.r4), columns = r32(ctx.r5);
  const auto count = static_cast<int32_t>(r32(ctx.r6));
  reset_dialogue_stack(base);
  for (int32_t i = 0; i < count; ++i)
    push_fixed_line(ctx, base, load_u32(base, ids + 4 * i), load_u8(base, columns + i));
  set_state(ctx, base, 0, 1);
}
