// The casino tables' one-line messages, shown in text slot 1 of the game's
// text lines: five fixed messages, a message chosen by index, and a
// formatted one that plays its sound with it. Every one fills the same text
// request; only the key, the text and, for the indexed message, its display
// frames and width differ.
#include "minigames/casino_games/table_messages.h"

#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

namespace {

namespace ut = velra::game::ui_text;
using guest::load_u32;
using guest::r32;

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kScale = 0x821CB16C;
using velra::game::casino_games::kTextLineNarrowScale;
using velra::game::casino_games::kTextLineWideScale;
using velra::game::casino_games::TextLine;
constexpr uint32_t kUnitVolume = 0x82063DE0;

constexpr uint32_t kTextSlot = 1;
constexpr uint16_t kMessageFrames = 100;
constexpr uint16_t kIndexedFrames = 80;

// Stack frame of a message: the 40-byte request.
constexpr uint32_t kFrameSize = 144;
constexpr uint32_t kRequest = 96;

// ---- The fixed messages {key, message} ----
struct FixedMessage {
  uint32_t key;
  int32_t message;
};
constexpr FixedMessage kLoseMessage{270, 1156};
constexpr FixedMessage kPushMessage{271, 1157};
constexpr FixedMessage kSurrenderMessage{266, 1153};
constexpr FixedMessage kInsuranceMessage{268, 1152};
constexpr FixedMessage kPokerMessage{271, 1134};

// ---- The indexed messages: table of message numbers, -1 = the empty text.
constexpr uint32_t kIndexedMessages = 0x8228A5C8;
constexpr uint32_t kIndexedKey = 264;

// ---- The formatted message: a girl's number, or the plain text for nobody.
constexpr uint32_t kFormattedKey = 269;
constexpr uint32_t kFormatBuffer = 0x83DC8830;
constexpr uint32_t kNobody = 9;
constexpr int32_t kNobodyMessage = 1137, kNumberMessage = 1138;
constexpr uint32_t kNobodySound = 477, kNumberSound = 476;
constexpr uint32_t kNumberIndex = 0x82BE4B74;  // byte per index
constexpr uint32_t kNumbers = 0x82C29258;      // word per number index
constexpr uint32_t kSoundManagerWord = 0x83986698;

uint32_t message_text(const uint8_t* base, int32_t message) {
  return ut::localized_text(base, message, ut::language_column(base, ut::kCurrentLanguage));
}

void show(PPCContext& ctx, uint8_t* base, uint32_t key, uint32_t text, uint16_t frames,
          uint32_t width) {
  velra::game::casino_games::show_text_line(ctx, base,
                                            TextLine{key, text, frames, width, kTextSlot, 0});
}

void show_fixed(PPCContext& ctx, uint8_t* base, const FixedMessage& m) {
  show(ctx, base, m.key, message_text(base, m.message), kMessageFrames, kTextLineWideScale);
}

}  // namespace

void velra::game::casino_games::show_text_line(PPCContext& ctx, uint8_t* base,
                                               const TextLine& line) {
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t q = frame.local(kRequest);
  const uint32_t zero = load_u32(base, kZero);
  guest::store_u32(base, q + 0, zero);
  guest::store_u32(base, q + 4, zero);
  guest::store_u8(base, q + 8, line.byte8);
  guest::store_u8(base, q + 9, 85);
  guest::store_u8(base, q + 10, 2);
  guest::store_u8(base, q + 11, 0);
  guest::store_u8(base, q + 12, 0);
  guest::store_u8(base, q + 13, 0);
  guest::store_u8(base, q + 14, 1);
  guest::store_u8(base, q + 15, 1);
  guest::store_u32(base, q + 16, line.key);
  guest::store_u16(base, q + 20, line.frames);
  guest::store_u32(base, q + 24, load_u32(base, kScale));
  guest::store_u32(base, q + 28, load_u32(base, line.width));
  guest::store_u32(base, q + 32, zero);
  guest::store_u32(base, q + 36, line.text);
  ctx.r3 = q;
  ctx.r4 = line.slot;
  ctx.r5 = 0;
  ctx.r6 = 0;
  sub_824EFF48(ctx, base);
}

// ---- Fixed messages (no arguments).
PPC_FUNC_IMPL(__imp__sub_82445958) { show_fixed(ctx, base, kLoseMessage); }
PPC_FUNC_IMPL(__imp__sub_82445A28) { show_fixed(ctx, base, kPushMessage); }
PPC_FUNC_IMPL(__imp__sub_82445AF8) { show_fixed(ctx, base, kSurrenderMessage); }
PPC_FUNC_IMPL(__imp__sub_82445BC8) { show_fixed(ctx, base, kInsuranceMessage); }
PPC_FUNC_IMPL(__imp__sub_82445C98) { show_fixed(ctx, base, kPokerMessage); }

// ---- Message by index: r3 = index into the image's message table.
PPC_FUNC_IMPL(__imp__sub_82445D68) {
  const uint32_t i = r32(ctx.r3);
  const auto message = static_cast<int32_t>(load_u32(base, kIndexedMessages + 4 * i));
  show(ctx, base, kIndexedKey, message_text(base, message), kIndexedFrames, kTextLineNarrowScale);
}

// ---- Formatted message with its sound: r3 = index; 9 shows the plain text,
// any other index the number its byte selects.
PPC_FUNC_IMPL(__imp__sub_824457E8) {
  const uint32_t i = r32(ctx.r3);
  guest::store_u16(base, kFormatBuffer, 0);
  ctx.r3 = kFormatBuffer;
  uint32_t sound = kNobodySound;
  if (i == kNobody) {
    ctx.r4 = message_text(base, kNobodyMessage);
  } else {
    const uint8_t b = guest::load_u8(base, kNumberIndex + i);
    ctx.r4 = message_text(base, kNumberMessage);
    ctx.r5 = guest::sign_extend(static_cast<int32_t>(load_u32(base, kNumbers + 4 * b)));
    sound = kNumberSound;
  }
  sub_82781950(ctx, base);
  ctx.r3 = load_u32(base, kSoundManagerWord);
  ctx.r4 = sound;
  ctx.f1 = guest::load_f32(base, kUnitVolume);
  sub_82666DA0(ctx, base);
  show(ctx, base, kFormattedKey, kFormatBuffer, kMessageFrames, kTextLineWideScale);
}
