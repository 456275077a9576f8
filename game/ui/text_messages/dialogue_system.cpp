// The dialogue system: the entry stack, the line start, the per-frame state
// machine that reveals each entry's text into the four line buffers, waits for
// the player at full pages and between entries, plays the entries' voices,
// changes the speaker plate and calls the timed and completion callbacks.
#include "ui/drawing_2d/draw_list.h"
#include "ui/text_messages/dialogue.h"
#include "velra_pch.h"

using namespace velra::game::ui_text;
namespace ui = velra::game::ui;
using guest::r32;

namespace {

constexpr uint32_t kUnit = 0x82063DE0;  // float
constexpr uint32_t kZero = 0x823E9434;  // float
constexpr uint32_t kVoicedMusic = 0x821CE85C;
constexpr uint32_t kFirstLevel = 0x821CE85C;
constexpr uint32_t kLaterLevel = 0x821CD7A4;
constexpr uint32_t kSlideScale = 0x821CE354;
constexpr uint32_t kTextScale = 0x82064468;
constexpr uint32_t kSpacingScale = 0x821CE4A4;
constexpr uint32_t kLetterSpacing = 0x833DE52C;
constexpr uint32_t kFontHeight = 0x833BE2D8;
constexpr uint32_t kFontScaleY = 0x82BF6D94;
constexpr uint32_t kDefaultText = 0x823BCF38;
constexpr uint32_t kSaveDataPointer = 0x82E95C64;
using velra::game::drawing_2d::kDisplayWidth;
constexpr uint32_t kSoundManager = 0x83986698;
constexpr uint32_t kScratchEntry = 0x83DC939C;
constexpr uint32_t kTextElement = 0x83DCA2D8;
constexpr uint32_t kEraseSteps = 0x82E719E8;
constexpr uint32_t kEraseHold = 0x83DC89E8;
constexpr uint32_t kStiffness = 0x82C0AB54, kDamping = 0x82C0AB50, kTimeStep = 0x82064494;

constexpr uint32_t kOpenCallback = 0x824D9AC0;
constexpr uint32_t kDrawCallback = 0x824D9B08;
constexpr uint32_t kCloseCallback = 0x824D9C88;

constexpr int16_t kWidthPlain = 1044, kWidthSpeaker = 903, kWindowY = 525, kMarginX = 25;
constexpr uint32_t kChangeLength = 8;

enum : int32_t {
  kIdle = 0,
  kWaitWindow = 1,
  kSpeakerChange = 2,
  kRevealing = 3,
  kPageFull = 4,
  kNextEntry = 5,
  kVoiceEnd = 6,
  kFinished = 7,
  kErasing = 8,
};

uint8_t save_language(const uint8_t* base) {
  const uint32_t save = guest::load_u32(base, kSaveDataPointer);
  return save == 0 ? 0 : guest::load_u8(base, save + 4);
}

// Copies at most max - 1 characters of src and a terminator; stops at src's
// terminator.
void copy_bounded(uint8_t* base, uint32_t dst, uint32_t src, uint32_t max) {
  if (max == 0) return;
  uint32_t i = 0;
  for (; i + 1 < max; ++i) {
    const uint16_t c = guest::load_u16(base, src + 2 * i);
    if (c == 0) break;
    guest::store_u16(base, dst + 2 * i, c);
  }
  guest::store_u16(base, dst + 2 * i, 0);
}

// Characters from dst to the end of the line buffer it lies in, terminator
// included; 0 when dst is not inside the four line buffers.
uint32_t line_room(uint32_t dst) {
  const uint32_t first = dialogue_line_address(0), end = dialogue_line_address(kDialogueLines);
  if (dst < first || dst >= end) return 0;
  return (2 * kLineChars - (dst - first) % (2 * kLineChars)) / 2;
}

// Appends up to n characters of src at the destination, clipped to its line
// buffer (the last slot keeps the terminator), and moves the destination by
// the n characters, or to that last slot when the line is full.
void append_to_line(uint8_t* base, DialogueStack& ds, uint32_t src, uint64_t n) {
  const uint32_t room = line_room(ds.destination);
  if (room == 0) return;
  const uint32_t taken = static_cast<uint32_t>(std::min<uint64_t>(n, room - 1));
  copy_bounded(base, ds.destination, src, taken + 1);
  ds.destination = uint32_t{ds.destination} + 2 * taken;
}

void speaker_change(PPCContext& ctx, uint8_t* base, uint8_t speaker) {
  ctx.r3 = kDialogueStack;
  ctx.r4 = speaker;
  sub_824D9D48(ctx, base);
}

void ramp_music(PPCContext& ctx, uint8_t* base, uint32_t level) {
  ctx.f1 = guest::load_f32(base, level);
  sub_826E4898(ctx, base);
}

}  // namespace

// Initialise the dialogue system: idle, two lines a page, the window geometry
// from the display width and the font height, the window record closed with
// its three callbacks, every speaker not yet shown and an empty stack.
PPC_FUNC_IMPL(__imp__sub_824D88E0) {
  auto& ds = dialogue_stack(base);
  ds.state = kIdle;
  ds.lines = 0;
  ds.max_lines = 2;
  ds.reveal_mode = 1;
  ds.period = 1;
  ds.frame = 0;
  const int32_t display_width = static_cast<int32_t>(guest::load_u32(base, kDisplayWidth));
  ds.x = static_cast<int16_t>((display_width - kWidthPlain) / 2);
  ds.y = kWindowY;
  ds.width_plain = kWidthPlain;
  ds.width_speaker = kWidthSpeaker;
  ds.margin_x = kMarginX;
  ds.margin_y = 0;
  ds.right = static_cast<int16_t>(int16_t{ds.x} + kWidthPlain);
  ds.width = kWidthPlain;
  ds.text_x = static_cast<int16_t>(int16_t{ds.right} - kWidthPlain);
  ds.text_y = kWindowY;
  ds.element_byte = 3;
  ds.layer_override = 0xFF;
  const float font_height =
      static_cast<float>(static_cast<int32_t>(guest::load_u32(base, kFontHeight)));
  ds.spacing = static_cast<int8_t>(guest::to_s32(font_height * guest::load_f32(base, kFontScaleY)));
  ds.height = static_cast<int16_t>(2 * ds.spacing + 6);
  ds.language = save_language(base);
  ds.window.progress = guest::load_f32(base, kZero);
  ds.wait_for_player = 1;
  ds.closed_flag = 1;
  ds.entry = 0;
  ds.page = 0;
  ds.depth = 0;
  ds.byte2099 = 0;
  ds.wait = 0;
  ds.saved_position = 0;
  ds.saved_count = 0;
  ds.window.state = ui::kWindowClosed;
  ds.window.previous = ui::kWindowClosed;
  ds.window.counter = 0;
  ds.descriptor.open = kOpenCallback;
  ds.descriptor.update = kDrawCallback;
  ds.descriptor.close = kCloseCallback;
  ds.descriptor.argument = kDialogueStack;
  for (auto& flag : ds.first_appearance) flag = 1;
  for (int k = 0; k < kDialogueLines; ++k) ds.lines_text[k][0] = 0;
  for (auto& e : ds.entries) {
    e.text = 0;
    e.speaker = kNoSpeaker;
  }
  ds.speaker = kNoSpeaker;
  ds.previous_speaker = kNoSpeaker;
  ds.alpha_from = 0;
  ds.change_length = kChangeLength;
  ds.change_counter = 1;
  ds.slide_counter = 1;
  ds.slide_length = kChangeLength;
  ds.slide_from = int16_t{ds.width_plain};
  ds.slide_to = int16_t{ds.width_plain};
  ds.erase_countdown = 0;
  ds.erase_lines = 0;
  ds.plate_scale = guest::load_f32(base, kUnit);
  sub_824D87B0(ctx, base);
}

// Push the entry r3 onto the stack (a null text shows the default text);
// r3 = 1, or 0 when ten entries are stacked.
PPC_FUNC_IMPL(__imp__sub_824D9588) {
  auto& ds = dialogue_stack(base);
  const auto& from = guest::at<DialogueEntry>(base, r32(ctx.r3));
  if (ds.depth >= kDialogueDepth || ds.depth < 0) {
    ctx.r3 = 0;
    return;
  }
  auto& e = ds.entries[ds.depth];
  e.text = from.text == 0 ? kDefaultText : uint32_t{from.text};
  e.voice = int32_t{from.voice};
  e.speaker = from.speaker;
  ++ds.depth;
  ctx.r3 = 1;
}

// Start a dialogue: r3 = an entry record that replaces the stack, or 0 to
// start the stacked entries from the first. r3 = 1 when it started, 0 for an
// empty stack.
PPC_FUNC_IMPL(__imp__sub_824D9420) {
  const uint32_t record = r32(ctx.r3);
  auto& ds = dialogue_stack(base);
  ds.wait = 0;
  ds.reveal_mode = 1;
  ds.lines = 1;
  ds.page = 0;
  ds.revealed = 0;
  bool voiced = record != 0 && guest::at<DialogueEntry>(base, record).voice != -1;
  for (int i = 0; i < ds.depth && i < kDialogueDepth; ++i)
    if (ds.entries[i].voice != -1) voiced = true;
  ramp_music(ctx, base, voiced ? kVoicedMusic : kUnit);
  ds.frame = 0;
  ds.lines_text[0][0] = 0;
  if (record == 0) {
    if (ds.depth <= 0) {
      ctx.r3 = 0;
      return;
    }
  } else {
    const auto& from = guest::at<DialogueEntry>(base, record);
    ds.entries[0].text = uint32_t{from.text};
    ds.entries[0].voice = int32_t{from.voice};
    ds.entries[0].speaker = from.speaker;
    ds.depth = 1;
  }
  ds.entry = 0;
  ds.source = uint32_t{ds.entries[0].text};
  ds.destination = dialogue_line_address(0);
  ds.callback = 0;
  ds.callback_argument = 0;
  const uint8_t speaker = ds.entries[0].speaker;
  if (ds.window.state == ui::kWindowOpen) {
    speaker_change(ctx, base, speaker);
  } else {
    if (ds.window.state == ui::kWindowOpening && speaker != ds.speaker)
      speaker_change(ctx, base, speaker);
    ds.state = kWaitWindow;
  }
  ctx.r3 = 1;
}

// Show the 16-bit string r3 at once, without speaker and voice; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824D9788) {
  auto& scratch = guest::at<DialogueEntry>(base, kScratchEntry);
  scratch.text = r32(ctx.r3);
  scratch.voice = -1;
  scratch.speaker = kNoSpeaker;
  ctx.r3 = kScratchEntry;
  sub_824D9420(ctx, base);
  dialogue_stack(base).reveal_mode = 0;
  ctx.r3 = 1;
}

// Open the dialogue window: r3 = opening frames, r4 = delay. A voiced first
// entry opens the narrower window with its speaker.
PPC_FUNC_IMPL(__imp__sub_824D9A08) {
  const uint32_t frames = r32(ctx.r3), delay = r32(ctx.r4);
  auto& ds = dialogue_stack(base);
  ds.window.state = 0;
  if (ds.depth > 0 && ds.entries[0].voice != -1) {
    ds.width = int16_t{ds.width_speaker};
    const int32_t state = ds.state;
    speaker_change(ctx, base, ds.entries[0].speaker);
    ds.state = state;
  } else {
    ds.width = int16_t{ds.width_plain};
  }
  ds.right = static_cast<int16_t>(int16_t{ds.x} + int16_t{ds.width_plain});
  ds.text_y = int16_t{ds.y};
  ds.slide_from = int16_t{ds.width};
  ds.slide_to = int16_t{ds.width};
  ds.slide_counter = 1;
  ds.slide_length = 1;
  ctx.r3 = kDialogueStack + offsetof(DialogueStack, window);
  ctx.r4 = kDialogueStack + offsetof(DialogueStack, descriptor);
  ctx.r5 = frames;
  ctx.r6 = delay;
  sub_824C4128(ctx, base);
}

// Continue after a full page (state 4) or a finished entry (state 5): the
// player's button. r3 = 1 when it continued, else 0.
PPC_FUNC_IMPL(__imp__sub_824D9648) {
  auto& ds = dialogue_stack(base);
  const int32_t state = ds.state;
  if (state != kPageFull && state != kNextEntry) {
    ctx.r3 = 0;
    return;
  }
  ds.wait_for_player = 1;
  if (state == kPageFull) {
    ++ds.page;
  } else {
    ds.page = 0;
    ++ds.entry;
    if (ds.lines > 0) ++ds.lines;
  }
  if (ds.lines > ds.max_lines || ds.lines < 1) {
    sub_824D9968(ctx, base);
    ds.lines = 1;
  }
  ds.destination = dialogue_line_address(ds.lines - 1);
  guest::store_u16(base, ds.destination, 0);
  if (state == kNextEntry) ds.source = uint32_t{ds.entries[ds.entry % kDialogueDepth].text};
  speaker_change(ctx, base, ds.entries[ds.entry % kDialogueDepth].speaker);
  ctx.r3 = 1;
}

// Reset the dialogue: clears the buffers, the stack and the callbacks; a
// dialogue under way ends (state 7).
PPC_FUNC_IMPL(__imp__sub_824D98F0) {
  auto& ds = dialogue_stack(base);
  sub_824D9968(ctx, base);
  ds.callback = 0;
  ds.callback_argument = 0;
  ds.entry = 0;
  ds.page = 0;
  ds.depth = 0;
  if (ds.state != kIdle) ds.state = kFinished;
  ds.trigger_count = 0;
  ds.triggers[0].state = 0;
  ds.triggers[1].state = 0;
}

// Empty the four line buffers and the reveal counters of the current entry,
// then send the entry's voice command.
PPC_FUNC_IMPL(__imp__sub_824D9968) {
  auto& ds = dialogue_stack(base);
  for (int k = 0; k < kDialogueLines; ++k) ds.lines_text[k][0] = 0;
  ds.lines = 0;
  ds.frame = 0;
  ds.destination = dialogue_line_address(0);
  ds.revealed = 0;
  sub_824D87B0(ctx, base);
}

// Voice command of the current entry: when it has a voice, command 0 of the
// sound manager with the parameter word 5.
PPC_FUNC_IMPL(__imp__sub_824D87B0) {
  const auto& ds = dialogue_stack(base);
  const int32_t voice = ds.entries[ds.entry % kDialogueDepth].voice;
  if (voice == -1) return;
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t word = frame.local(0x50);
  guest::store_u32(base, word, 5);
  ctx.r3 = guest::load_u32(base, kSoundManager);
  ctx.r4 = 0;
  ctx.r5 = static_cast<uint32_t>(voice);
  ctx.r6 = static_cast<uint64_t>(-2);
  ctx.r7 = static_cast<uint64_t>(-1);
  ctx.r8 = static_cast<uint64_t>(-2);
  ctx.r9 = word;
  sub_82667B00(ctx, base);
}

// Speaker change: r3 = DS, r4 = speaker (0xFE = none). Sets the plate fade,
// starts the plate spring for a new speaker, slides the window width when a
// speaker comes or goes, and sets state 2. A speaker number outside 0..8
// counts as none: only nine speakers have plates and appearance flags.
PPC_FUNC_IMPL(__imp__sub_824D9D48) {
  auto& ds = dialogue_stack(base);
  uint8_t s = static_cast<uint8_t>(ctx.r4);
  if (s >= kSpeakers) s = kNoSpeaker;
  uint32_t level;
  if (s == kNoSpeaker) {
    ramp_music(ctx, base, kUnit);
    level = kUnit;
  } else if (ds.first_appearance[s] == 1) {
    ds.first_appearance[s] = 0;
    level = kFirstLevel;
  } else {
    level = kLaterLevel;
  }
  if (s == ds.speaker) {
    ds.alpha_from = s == kNoSpeaker ? 0xFF : 0;
    ds.alpha_to = s == kNoSpeaker ? 0 : 0xFF;
    ds.change_counter = kChangeLength;
  } else if (s == kNoSpeaker) {
    ds.alpha_from = 0xFF;
    ds.alpha_to = 0;
    ds.change_counter = 1;
  } else {
    ds.alpha_from = 0;
    ds.alpha_to = 0xFF;
    auto& spring = guest::at<ui::UiSpring>(base, kPlateSpring);
    const float lower = guest::load_f32(base, level), upper = guest::load_f32(base, kUnit);
    const float k = guest::load_f32(base, kStiffness), c = guest::load_f32(base, kDamping);
    const float dt = guest::load_f32(base, kTimeStep);
    const float acceleration = (upper - lower) * k - guest::load_f32(base, kZero) * c;
    spring.acceleration = acceleration;
    spring.target = upper;
    const float velocity = acceleration * dt;
    spring.velocity = velocity;
    const float position = guest::fma(velocity, dt, lower);
    spring.position = position;
    ds.plate_scale = position * guest::load_f32(base, kTextScale);
    ds.change_counter = 1;
  }
  ds.change_length = kChangeLength;
  const int16_t from = ds.width;
  const int16_t to = s != kNoSpeaker ? int16_t{ds.width_speaker} : int16_t{ds.width_plain};
  ds.slide_from = from;
  ds.slide_to = to;
  ds.slide_counter = 1;
  if (s == ds.speaker || (s != kNoSpeaker && ds.speaker != kNoSpeaker)) {
    ds.slide_length = 1;
  } else {
    const int32_t span = std::abs(int32_t{ds.width_speaker} - int32_t{ds.width_plain});
    if (to != from && span != 0) {
      const float length = guest::load_f32(base, kSlideScale) *
                           static_cast<float>(std::abs(int32_t{to} - int32_t{from})) /
                           static_cast<float>(span);
      ds.slide_length = static_cast<uint32_t>(guest::to_s32(length));
    } else {
      ds.slide_length = 1;
    }
  }
  ds.previous_speaker = ds.speaker;
  ds.speaker = s;
  ds.state = kSpeakerChange;
}

// Timed callbacks: every armed trigger whose entry and page have been reached
// is called (r3 = its argument, r4 = the entry index) and marked fired.
PPC_FUNC_IMPL(__imp__sub_824D9390) {
  auto& ds = dialogue_stack(base);
  const int32_t count = std::min<int32_t>(ds.trigger_count, 2);
  for (int32_t i = 0; i < count; ++i) {
    auto& t = ds.triggers[i];
    if (t.state != 1 || t.entry > ds.entry || t.page > ds.page) continue;
    ctx.r3 = uint32_t{t.argument};
    ctx.r4 = t.entry;
    ctx.r5 = 0;
    guest::call_indirect(ctx, base, t.callback);
    t.state = 2;
  }
}

// Append the visible character at r4 with its r5 markup characters to the
// current line; a line feed starts the next line or fills the page (state 4).
// An append never runs past the end of the destination's line buffer: a full
// line keeps its first 255 characters and its terminator.
PPC_FUNC_IMPL(__imp__sub_824D9020) {
  const uint32_t position = r32(ctx.r4), count = r32(ctx.r5);
  auto& ds = dialogue_stack(base);
  if (guest::load_u16(base, position) != 10) {
    append_to_line(base, ds, ds.source, uint64_t{count} + 1);
  } else {
    append_to_line(base, ds, ds.source, count);
    if (ds.lines >= ds.max_lines) {
      ds.state = kPageFull;
      ds.lines = ds.max_lines;
    } else {
      ++ds.lines;
      ++ds.page;
      ds.destination = dialogue_line_address(ds.lines - 1);
      guest::store_u16(base, ds.destination, 0);
    }
  }
  ds.source = position + 2;
}

// Entry finished: the next entry waits for the player (state 5) or, when this
// one was not to wait, follows at once; after the last entry the dialogue
// finishes (state 7).
PPC_FUNC_IMPL(__imp__sub_824D9318) {
  auto& ds = dialogue_stack(base);
  if (ds.entry + 1 < ds.depth) {
    ds.state = kNextEntry;
    if (ds.wait_for_player == 0) {
      sub_824D9968(ctx, base);
      sub_824D9648(ctx, base);
    }
  } else {
    ds.state = kFinished;
    sub_824D92C8(ctx, base);
  }
}

// Dialogue finished: the completion callback (r3 = its argument), then the
// voice command of the current entry.
PPC_FUNC_IMPL(__imp__sub_824D92C8) {
  const auto& ds = dialogue_stack(base);
  if (const uint32_t callback = ds.callback; callback != 0) {
    ctx.r3 = uint32_t{ds.callback_argument};
    guest::call_indirect(ctx, base, callback);
  }
  sub_824D87B0(ctx, base);
}

// The whole text at once: line by line from the source into the line buffers
// until the page is full (state 4 when text is left) or the text ends.
PPC_FUNC_IMPL(__imp__sub_824D97E0) {
  auto& ds = dialogue_stack(base);
  uint32_t src = ds.source, dst = ds.destination;
  for (;;) {
    uint32_t n = 0;
    for (uint16_t c; (c = guest::load_u16(base, src + 2 * n)) != 0 && c != 10;) ++n;
    n = std::min<uint32_t>(n, kLineChars - 1);
    copy_bounded(base, dst, src, n + 1);
    dst += 2 * n;
    src += 2 * n;
    const uint16_t end = guest::load_u16(base, src);
    if (end == 10) src += 2;
    if (end == 0 || guest::load_u16(base, src) == 0) break;
    if (ds.lines >= ds.max_lines) {
      ds.state = kPageFull;
      break;
    }
    ++ds.lines;
    ++ds.page;
    dst = dialogue_line_address(ds.lines - 1);
    guest::store_u16(base, dst, 0);
  }
  ds.source = src;
  ds.destination = dst;
}

// Per-frame update: steps the window, the speaker plates and the state
// machine, then draws the lines as text elements while the window is open.
PPC_FUNC_IMPL(__imp__sub_824D8B98) {
  auto& ds = dialogue_stack(base);
  ds.language = save_language(base);
  ctx.r3 = kDialogueStack + offsetof(DialogueStack, window);
  ctx.r4 = kDialogueStack + offsetof(DialogueStack, descriptor);
  sub_824C4450(ctx, base);
  if (ds.window.state != ds.window.previous && ds.window.state == ui::kWindowClosed) {
    ds.speaker = kNoSpeaker;
    ds.previous_speaker = kNoSpeaker;
    ds.frame_word = 0;
  }
  sub_824D90F8(ctx, base);

  const int32_t start = ds.state;
  const auto& entry = ds.entries[ds.entry % kDialogueDepth];
  switch (start) {
    case kWaitWindow:
      if (ds.window.state == ui::kWindowOpen) ds.state = kRevealing;
      break;
    case kSpeakerChange:
      if (ds.change_counter >= ds.change_length) ds.state = kRevealing;
      break;
    case kRevealing: {
      const uint32_t period = ds.period;
      if (period != 0 && static_cast<uint32_t>(int32_t{ds.frame}) % period != 0) break;
      const int per_step = entry.voice == -1 ? 2 : 1;
      guest::Frame frame(ctx, base, 0x80);
      const uint32_t count_word = frame.local(0x50), parse = frame.local(0x60);
      for (int i = 0; i < per_step && ds.state == kRevealing; ++i) {
        uint32_t position, count;
        if (int16_t{ds.wait} <= 0) {
          guest::store_u32(base, count_word, 0);
          guest::store_u32(base, parse, 0);
          guest::store_u32(base, parse + 4, 0xFFFFFFFF);
          guest::store_u32(base, parse + 8, 0xFFFFFFFF);
          guest::store_u32(base, parse + 12, guest::load_u32(base, kUnit));
          ctx.r3 = uint32_t{ds.source};
          ctx.r4 = count_word;
          ctx.r5 = parse;
          sub_824E28B8(ctx, base);
          position = r32(ctx.r3);
          count = guest::load_u32(base, count_word);
          const uint8_t request = guest::load_u8(base, parse + 3);
          if (request == 0xFF) {
            ds.wait_for_player = 0;
          } else if (request != 0) {
            ds.wait = request;
            ds.saved_position = position;
            ds.saved_count = count;
            break;
          }
        } else {
          ds.wait = static_cast<int16_t>(int16_t{ds.wait} - 1);
          if (int16_t{ds.wait} > 0) break;
          position = ds.saved_position;
          count = ds.saved_count;
        }
        sub_824D9390(ctx, base);
        const uint16_t c = guest::load_u16(base, position);
        if (c == 0 || (c == 10 && guest::load_u16(base, position + 2) == 0)) {
          ds.state = kVoiceEnd;
          break;
        }
        ctx.r3 = kDialogueStack;
        ctx.r4 = position;
        ctx.r5 = count;
        sub_824D9020(ctx, base);
        ds.revealed = static_cast<int16_t>(int16_t{ds.revealed} + 1);
      }
      break;
    }
    case kVoiceEnd: {
      if (entry.voice != -1) {
        ctx.r3 = static_cast<uint32_t>(int32_t{entry.voice});
        sub_826696D0(ctx, base);
        if (static_cast<int32_t>(r32(ctx.r3)) > 0) break;
      }
      sub_824D9318(ctx, base);
      break;
    }
    case kErasing: sub_824DA090(ctx, base); break;
    default: break;
  }

  if (ds.state != start) {
    ds.frame = 0;
    if (ds.state == kRevealing) {
      const auto& current = ds.entries[ds.entry % kDialogueDepth];
      if (ds.reveal_mode == 0) {
        sub_824D97E0(ctx, base);
        ds.state = kFinished;
        sub_824D92C8(ctx, base);
      } else if (current.voice != -1) {
        ctx.r3 = guest::load_u32(base, kSoundManager);
        ctx.r4 = static_cast<uint32_t>(int32_t{current.voice});
        ctx.r6 = 1;
        ctx.r7 = static_cast<uint64_t>(-1);
        ctx.f1 = guest::load_f32(base, kUnit);
        sub_82666DA0(ctx, base);
      }
    }
  }

  if (ds.state == kIdle || ds.state == kWaitWindow) return;
  if (ds.window.state != ui::kWindowOpen) {
    ds.state = kIdle;
    return;
  }
  ctx.r3 = kTextElement;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = static_cast<uint32_t>(int32_t{ds.text_x} + int32_t{ds.margin_x});
  ctx.r7 = static_cast<uint32_t>(int32_t{ds.text_y} + int32_t{ds.margin_y});
  ctx.r8 = ds.element_byte;
  ctx.r9 = static_cast<uint32_t>(int32_t{ds.margin_y});
  ctx.r10 = static_cast<uint32_t>(int32_t{ds.margin_x});
  sub_82432818(ctx, base);
  if (ds.layer_override != 0xFF) guest::store_u8(base, kTextElement + 21, ds.layer_override);
  guest::store_u32(base, kTextElement + 28, guest::load_u32(base, kTextScale));
  guest::store_u32(base, kTextElement + 32, guest::load_u32(base, kTextScale));
  guest::store_u32(base, kTextElement + 16, 0xFFFFFFFF);
  guest::store_u32(base, kLetterSpacing, guest::load_u32(base, kSpacingScale));
  for (int k = 0; k < ds.lines && k < kDialogueLines; ++k) {
    guest::store_u32(base, kTextElement + 4, dialogue_line_address(k));
    ctx.r3 = kTextElement;
    ctx.r4 = 0;
    sub_824DF368(ctx, base);
    guest::store_f32(base, kTextElement + 12,
                     guest::load_f32(base, kTextElement + 12) + static_cast<float>(ds.spacing));
  }
  guest::store_u32(base, kLetterSpacing, guest::load_u32(base, kZero));
  ds.frame = int32_t{ds.frame} + 1;
}

// Locate visible character r3 of the lines in use: r3 = its line (at most the
// last line in use), r4 = its position. A character takes two 16-bit units
// when the language is 0 and its code is above 0x7F.
PPC_FUNC_IMPL(__imp__sub_824D9F78) {
  auto& ds = dialogue_stack(base);
  const int32_t wanted = static_cast<int32_t>(r32(ctx.r3));
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t count_word = frame.local(0x50), parse = frame.local(0x60);
  int32_t seen = 0;
  int line = 0;
  uint32_t position = dialogue_line_address(0);
  const int lines = std::max<int>(1, std::min<int>(ds.lines, kDialogueLines));
  for (line = 0; line < lines; ++line) {
    position = dialogue_line_address(line);
    const uint32_t end = position + 2 * kLineChars;
    while (position < end) {
      guest::store_u32(base, count_word, 0);
      guest::fill_guest(base, parse, 0, 16);
      ctx.r3 = position;
      ctx.r4 = count_word;
      ctx.r5 = parse;
      sub_824E28B8(ctx, base);
      uint32_t visible = r32(ctx.r3);
      if (visible < position || visible >= end) visible = position;
      const uint16_t c = guest::load_u16(base, visible);
      if (c == 0) {
        position = visible;
        break;
      }
      if (seen == wanted) {
        ctx.r3 = static_cast<uint32_t>(line);
        ctx.r4 = visible;
        return;
      }
      ++seen;
      position = visible + ((ds.language == 0 && c > 0x7F) ? 4 : 2);
    }
    if (line == lines - 1) break;
  }
  ctx.r3 = static_cast<uint32_t>(std::min(line, lines - 1));
  ctx.r4 = position;
}

// Erase step (state 8): the countdown of characters still shown falls by the
// step table's value each frame; the text is cut at that character, lines
// past it are emptied, and the dialogue finishes when nothing is left.
PPC_FUNC_IMPL(__imp__sub_824DA090) {
  auto& ds = dialogue_stack(base);
  const uint32_t step = guest::load_u32(base, kEraseHold) != 0
                            ? 0
                            : guest::load_u8(base, kEraseSteps + int32_t{ds.frame} % 3);
  ds.erase_countdown = static_cast<int16_t>(int16_t{ds.erase_countdown} - step);
  if (int16_t{ds.erase_countdown} < 0) {
    ds.erase_countdown = 0;
    sub_824D9968(ctx, base);
    ds.state = kFinished;
    return;
  }
  ctx.r3 = static_cast<uint32_t>(int32_t{ds.erase_countdown});
  sub_824D9F78(ctx, base);
  int line = static_cast<int>(r32(ctx.r3));
  uint32_t position = r32(ctx.r4);
  while (line != ds.page) {
    ds.erase_lines = static_cast<int16_t>(int16_t{ds.erase_lines} - 1);
    if (int16_t{ds.erase_lines} > 0) {
      guest::store_u16(base, dialogue_line_address(ds.page % kDialogueLines), 0);
      ds.page = static_cast<uint8_t>(line);
    } else {
      ds.state = kFinished;
      ds.erase_lines = 0;
      position = dialogue_line_address(line);
      break;
    }
  }
  guest::store_u16(base, position, 0);
  ds.destination = position;
}
