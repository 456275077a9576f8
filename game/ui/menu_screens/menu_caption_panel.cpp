// Caption panel of the selection screens: one text in the player's language,
// chosen by the screen's caption kind, right-aligned near the top, drawn with
// its dark copy in layer 2 and once more without it in layer 1.
#include "ui/menu_screens/menu_panel_records.h"
#include "velra_pch.h"

namespace {

using velra::game::menu_screens::MenuCaptionRecord;

constexpr uint32_t kSaveData = 0x82E95C64;      // the player's SaveDataRecord, 0 = none
constexpr uint32_t kCaptionScale = 0x821CD7A4;  // both scales of the caption
constexpr uint32_t kAlphaScale = 0x82289470;
constexpr int32_t kCaptionY = 94;
constexpr uint32_t kCaptionFont = 4;
constexpr uint32_t kLanguages = 9;  // entries of each text table

struct CaptionKind {
  uint32_t texts;  // nine text addresses, one per language
  int32_t x;
  uint32_t width;  // float: the maximum width
};
constexpr CaptionKind kKinds[4] = {
    {0x82E5C96C, 1191, 0x821947E4},
    {0x82E5CBAC, 1191, 0x821CE340},
    {0x82E5DE3C, 1177, 0x821CE340},
    {0x82E5DE18, 1191, 0x821CE340},
};

// Language index of the caption tables: 0, 6, 7 and 9 show the texts of 1.
uint32_t caption_language(const uint8_t* base) {
  const uint32_t save = guest::load_u32(base, kSaveData);
  const uint32_t language = save != 0 ? guest::load_u8(base, save + 4) : 0;
  if (language == 0 || language == 6 || language == 7 || language == 9) return 1;
  return language;
}

}  // namespace

// Caption panel: r3 = MenuCaptionRecord, r4 = caption kind 0-3 (kept at +80;
// a kind above 3 draws nothing). The text item at +40 is initialised on every
// call and faded with the record's opacity +76. A language outside the nine
// tables' columns shows the first column's text.
PPC_FUNC_IMPL(__imp__sub_824E9F60) {
  const uint32_t record = guest::r32(ctx.r3);
  auto& caption = guest::at<MenuCaptionRecord>(base, record);
  const auto requested = static_cast<int32_t>(guest::r32(ctx.r4));
  if (caption.kind != requested) caption.kind = requested;
  const auto kind = static_cast<uint32_t>(int32_t{caption.kind});

  uint32_t language = caption_language(base);
  if (kind > 3) return;
  if (language >= kLanguages) language = 0;
  const CaptionKind& k = kKinds[kind];

  const uint32_t item = record + offsetof(MenuCaptionRecord, text_item);
  ctx.r3 = item;
  ctx.r4 = guest::load_u32(base, k.texts + 4 * language);
  ctx.r5 = kCaptionFont;
  ctx.r6 = guest::sign_extend(k.x);
  ctx.r7 = kCaptionY;
  ctx.r8 = 0;
  ctx.r10 &= ~uint64_t{1};
  sub_82432818(ctx, base);
  // The initialiser keeps the low bits of +22, and the item lives on in the
  // record: the plain-copy bit of the last call's second draw must not take
  // the dark copy away from this call's first one.
  guest::store_u8(base, item + 22, guest::load_u8(base, item + 22) & ~0x08);

  const float scale = guest::load_f32(base, kCaptionScale);
  guest::store_f32(base, item + 28, scale);
  guest::store_f32(base, item + 32, scale);
  guest::store_f32(base, item + 24, guest::load_f32(base, k.width));
  guest::store_u8(base, item + 21, 2);
  const float alpha = guest::load_f32(base, kAlphaScale) * float{caption.opacity};
  guest::store_u8(base, item + 16, static_cast<uint8_t>(guest::to_s32(alpha)));
  guest::store_u8(base, item + 20, 0xA0);
  ctx.r3 = item;
  ctx.r4 = 0;
  sub_824DF368(ctx, base);

  guest::store_u8(base, item + 21, static_cast<uint8_t>(guest::load_u8(base, item + 21) - 1));
  guest::store_u8(base, item + 22, guest::load_u8(base, item + 22) | 0x08);
  ctx.r3 = item;
  ctx.r4 = 0;
  sub_824DF368(ctx, base);
}
