// The value label beside a blackjack hand: the total, the bust word or the
// blackjack word in the player's language, faded with the cards while the
// winnings are collected.
#include "velra_pch.h"

namespace {

// Save data and the table presentation block.
constexpr uint32_t kSaveDataPointer = 0x82E95C64;
constexpr uint32_t kSaveLanguage = 4;
constexpr uint32_t kLanguages = 9;  // columns of the word tables
constexpr uint32_t kFadeCount = 0x839F1E14;

// Word tables (a text pointer per language) and wide formats of the image.
constexpr uint32_t kBustWords = 0x82E5FE28;
constexpr uint32_t kBlackjackWords = 0x82E5FE04;
constexpr uint32_t kNumberFormat = 0x822A362C;
constexpr uint32_t kWordFormat = 0x822A774C;

// Constants of the image.
constexpr uint32_t kFadeFloor = 0x821CD7A4;
constexpr uint32_t kFadeBase = 0x82063DE0;
constexpr uint32_t kFadeStep = 0x82064494;
constexpr uint32_t kFadedAlpha = 0x823EC8D0;
constexpr uint32_t kAlphaScale = 0x82289470;
constexpr uint32_t kBustSize = 0x821CE554;
constexpr uint32_t kWidthLimit = 0x823E9434;
constexpr uint32_t kPlayerRise = 0x823EB98C;
constexpr uint32_t kOtherRise = 0x82063E7C;
constexpr uint32_t kSeatShiftLeft = 0x821E2840;
constexpr uint32_t kShiftRight = 0x822A77C4;
constexpr uint32_t kShrink = 0x82200B40;
constexpr uint32_t kSeatShrink = 0x82064468;

// Label variants: the table position of the hand.
constexpr uint32_t kPlayerRows = 2;
constexpr uint32_t kDealer = 5;
constexpr uint32_t kLongWord = 4;  // characters from which the blackjack word is refitted

// The frame: the text buffer and the display item.
constexpr uint32_t kFrameSize = 224;
constexpr uint32_t kTextBuffer = 96;
constexpr uint32_t kTextCapacity = 16;  // wide characters with the terminator
constexpr uint32_t kItem = 128;

float image_f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// The language column of the word tables; no save data, or a language past
// the tables, reads the first column.
uint32_t language(const uint8_t* base) {
  const uint32_t save = guest::load_u32(base, kSaveDataPointer);
  const uint32_t l = save == 0 ? 0 : guest::load_u8(base, save + kSaveLanguage);
  return l < kLanguages ? l : 0;
}

// Prints one value into the buffer with the format; a text longer than the
// buffer leaves it empty.
void print(PPCContext& ctx, uint8_t* base, uint32_t buffer, uint32_t format, uint64_t value) {
  ctx.r3 = buffer;
  ctx.r4 = kTextCapacity;
  ctx.r5 = format;
  ctx.r6 = value;
  sub_829EE9B8(ctx, base);
}

// The alpha byte of the label under the table's fade count.
uint32_t label_colour(const uint8_t* base) {
  const auto count = static_cast<int32_t>(guest::load_u32(base, kFadeCount));
  const float fade =
      image_f32(base, kFadeBase) - static_cast<float>(count) * image_f32(base, kFadeStep);
  const float alpha = fade < image_f32(base, kFadeFloor) ? image_f32(base, kFadedAlpha)
                                                         : image_f32(base, kAlphaScale) * fade;
  return (static_cast<uint32_t>(guest::to_s32(alpha)) & 0xFF) << 24 | 0xFFFFFF;
}

}  // namespace

// Hand value label: r3 = value (signed; 0 draws nothing), r6 = blackjack flag
// (low byte), r8 = variant (2 the player's rows, 5 the dealer, other values
// the computer seats), f1 = x, f2 = y, f3 = size. Totals up to 21 print as
// numbers, larger ones as the bust word at its own size; a blackjack word of
// four or more characters is moved and shrunk to fit beside the hand.
PPC_FUNC_IMPL(__imp__sub_8243FA18) {
  const auto value = static_cast<int32_t>(guest::r32(ctx.r3));
  const bool blackjack = static_cast<uint8_t>(ctx.r6) != 0;
  const uint32_t variant = guest::r32(ctx.r8);
  float x = static_cast<float>(ctx.f1);
  float y = static_cast<float>(ctx.f2);
  float size = static_cast<float>(ctx.f3);
  if (value == 0) return;

  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t text = frame.local(kTextBuffer);
  const uint32_t item = frame.local(kItem);
  const uint32_t l = language(base);
  if (!blackjack && value <= 21) {
    print(ctx, base, text, kNumberFormat, guest::sign_extend(value));
  } else if (!blackjack) {
    print(ctx, base, text, kWordFormat, guest::load_u32(base, kBustWords + 4 * l));
    size = image_f32(base, kBustSize);
  } else {
    print(ctx, base, text, kWordFormat, guest::load_u32(base, kBlackjackWords + 4 * l));
    ctx.r3 = text;
    sub_829EBCF0(ctx, base);
    if (guest::r32(ctx.r3) >= kLongWord) {
      if (variant == kPlayerRows || variant == kDealer) {
        y = variant == kPlayerRows ? y - image_f32(base, kPlayerRise)
                                   : y + image_f32(base, kOtherRise);
        x = x + image_f32(base, kShiftRight);
        size = size * image_f32(base, kShrink);
      } else {
        y = y - image_f32(base, kOtherRise);
        x = x - image_f32(base, kSeatShiftLeft);
        size = size * image_f32(base, kSeatShrink);
      }
    }
  }

  guest::store_u16(base, item + 0, 0x2400);
  guest::store_u16(base, item + 2, 0x0901);
  guest::store_u32(base, item + 4, text);
  guest::store_f32(base, item + 8, x);
  guest::store_f32(base, item + 12, y);
  guest::store_u32(base, item + 16, label_colour(base));
  guest::store_u32(base, item + 20, 0x500321B0);
  guest::store_u32(base, item + 24, guest::load_u32(base, kWidthLimit));
  guest::store_f32(base, item + 28, size);
  guest::store_f32(base, item + 32, size);
  ctx.r3 = item;
  ctx.r4 = 0;
  sub_824DF368(ctx, base);
}
