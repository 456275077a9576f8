// Records of the minigames' announcement banner: the one banner record at
// 0x82E253F4 with its two animated text objects, the text object itself, its
// letter block and the per-letter record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::menu_screens {

using guest::be;

// One letter of a banner line (24 bytes).
struct BannerGlyph {
  be<float> layout_x;
  be<float> layout_y;
  be<float> offset_x;  // set by the centring step
  be<float> offset_y;
  be<int32_t> sprite;      // sprite id of the letter, -1 = blank
  be<uint16_t> character;  // UTF-16
  uint8_t pad22[2];
};
static_assert(sizeof(BannerGlyph) == 24);

constexpr int kBannerMaxGlyphs = 32;

// Draw styles of a block: 0 to 2 sprite letters of that variant, 3 one font text item.
constexpr int32_t kBannerStyleFont = 3;

// The letters of a banner line and how they are drawn (900 bytes).
struct BannerTextBlock {
  be<int32_t> style;
  be<int32_t> centred;      // 1 once the centring step ran
  be<int32_t> count;        // letters, at most 32
  uint8_t font_item[40];    // +12: font text display item (style 3)
  uint8_t sprite_item[40];  // +52: sprite display item, refilled per letter
  be<float> width;          // +92: width of the laid-out line
  be<float> scale_x;        // +96: caller's scale
  be<float> scale_y;
  be<float> anim_x;  // +104: animation scale, multiplied with the caller's
  be<float> anim_y;
  be<float> x;  // +112: origin of the line
  be<float> y;
  be<float> opacity;     // +120
  be<float> brightness;  // +124
  uint8_t active;        // +128: 0 = nothing is drawn
  uint8_t pad129[3];
  BannerGlyph glyphs[kBannerMaxGlyphs];  // +132
};
static_assert(sizeof(BannerTextBlock) == 900);
static_assert(offsetof(BannerTextBlock, font_item) == 12);
static_assert(offsetof(BannerTextBlock, sprite_item) == 52);
static_assert(offsetof(BannerTextBlock, width) == 92);
static_assert(offsetof(BannerTextBlock, x) == 112);
static_assert(offsetof(BannerTextBlock, active) == 128);
static_assert(offsetof(BannerTextBlock, glyphs) == 132);

// An animated one-line text (920 bytes), a small guest class.
struct BannerText {
  be<uint32_t> method_table;  // entry 1 = per-frame routine
  be<int32_t> elapsed;        // frames since the set-up, -1 = untimed
  be<int32_t> remaining;      // drawn while above 0
  BannerTextBlock block;      // +12
  uint8_t mode;               // +912: 1 font text, 0 sprite letters
  uint8_t pad913[3];
  be<int32_t> closing;  // +916: length of the closing phase in frames
};
static_assert(sizeof(BannerText) == 920);
static_assert(offsetof(BannerText, block) == 12);
static_assert(offsetof(BannerText, mode) == 912);
static_assert(offsetof(BannerText, closing) == 916);

// The announcement banner (1,860 bytes).
struct AnnouncementBanner {
  be<int32_t> requested;  // -1 hidden, 0 no countdown, 1 to 14 an announcement
  uint8_t pad4[4];
  be<int32_t> shown;          // the request whose set-up has been done
  be<int32_t> countdown;      // frames; kBannerNoCountdown, -1 = run out
  be<int32_t> frame_counter;  // frames since the last change
  BannerText a;               // +20
  BannerText b;               // +940
};
static_assert(sizeof(AnnouncementBanner) == 1860);
static_assert(offsetof(AnnouncementBanner, a) == 20);
static_assert(offsetof(AnnouncementBanner, b) == 940);

constexpr uint32_t kAnnouncementBanner = 0x82E253F4;
constexpr uint32_t kBannerTextA = kAnnouncementBanner + offsetof(AnnouncementBanner, a);
constexpr uint32_t kBannerTextB = kAnnouncementBanner + offsetof(AnnouncementBanner, b);
constexpr int32_t kBannerNoCountdown = 0x40000000;
// Method table of the banner's two text objects (guest data).
constexpr uint32_t kBannerTextMethods = 0x823BD07C;

}  // namespace velra::game::menu_screens
