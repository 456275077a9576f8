// The album screen's texts and remaining pictures: the captions under the
// thumbnails, the page indicator, the large view of one picture with its two
// text lines, and the title bar. r3 = the album draw record, r4 = the x offset
// of the layout (0 widescreen, -160 narrow), which the captions ignore. The
// texts are formatted into buffers of each routine's frame.
#include <cstddef>

#include "ui/flow_screens/picture_album.h"
#include "ui/menu_screens/album_draw.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::album_draw;
using guest::r32;
using velra::game::album::PictureAlbum;
using velra::game::album::the_album;

// Formats of the game's data.
constexpr uint32_t kDigitsFormat = 0x823BCFD8;      // ten digits of a picture record
constexpr uint32_t kSeparatorFormat = 0x823BCFC8;   // page indicator, no argument
constexpr uint32_t kPageFormat = 0x823BCFCC;        // one number
constexpr uint32_t kFirstLineFormat = 0x823BCF68;   // large view, four numbers
constexpr uint32_t kSecondLineFormat = 0x823BCF98;  // large view, five numbers
constexpr uint32_t kTitleFormats = 0x82E5D5CC;      // per language, with a name
constexpr uint32_t kPlainTitles = 0x82E5D5F0;       // per language, no argument

// Picture record: ten ASCII digits from +264.
constexpr uint32_t kRecordDigits = 264;
constexpr uint32_t kDigitCount = 10;
constexpr uint32_t kPlaceholderMessage = 0x5AF;

// Image floats.
constexpr uint32_t kCaptionDrop = 0x821CE538;
constexpr uint32_t kThumbWidth = 0x823EC05C;
constexpr uint32_t kPageY = 0x823EC7BC;
constexpr uint32_t kLeftArrowX = 0x823EC010, kRightArrowX = 0x823EC97C;
constexpr uint32_t kSeparatorX = 0x82E71AA8, kSeparatorWidth = 0x821E2778;
constexpr uint32_t kPageX = 0x823EC978, kCountX = 0x823EC974, kPageWidth = 0x82063E7C;
constexpr uint32_t kPageScale = 0x82064468;
constexpr uint32_t kViewY = 0x821947A4, kViewWidth = 0x823EC988, kViewHeight = 0x823EB9CC;
constexpr uint32_t kViewTextY = 0x823EC984, kViewTextWidth = 0x823EC980;
constexpr uint32_t kViewTextScaleY = 0x821CD814;
constexpr uint32_t kPanelY = 0x82194E68, kPanelWidth = 0x823EC970, kPanelHeight = 0x821CE848;
constexpr uint32_t kTitleY = 0x82200DFC, kTitleWidth = 0x823EC968, kTitleScale = 0x82194838;
constexpr uint32_t kTitleArrowY = 0x821E2D54;
constexpr uint32_t kTitleLeftX = 0x823EC964, kTitleRightX = 0x823EC960;

// Large view globals (fields of the album state).
constexpr uint32_t kViewTexture = 0x82E2D7F0;
constexpr uint32_t kViewShown = 0x82E2D7F8;
constexpr uint32_t kSecondLineNumbers = 0x82E2D7FC;  // five words
constexpr uint32_t kFirstLineNumbers = 0x82E2D810;   // three words

// Arrows of sheet 0.
constexpr uint32_t kLeftArrow = 0x14D, kRightArrow = 0x14E;

// Title character list and the name tables.
constexpr uint8_t kTitleCharacterCodes[9] = {5, 13, 1, 21, 12, 20, 15, 10, 7};
constexpr uint32_t kGirlCodeTable = 0x82BE4B58;
constexpr uint32_t kNamesFirstLanguage = 0x82C0ABA8, kNamesOtherLanguages = 0x82C0ABD0;
constexpr uint32_t kSaveData = 0x82E95C64;

constexpr uint8_t kFlags = 0xD0, kPageFlags = 0x90;
constexpr uint8_t kLeft = 0x00, kRight = 0x80, kCentreX = 0x40, kCentred = 0x50;

// Frame layout: the parameter area, the item, then the text buffers.
constexpr uint32_t kFrameSize = 0x400;
constexpr uint32_t kItem = 0x80;
constexpr uint32_t kBuffers = 0x100;
constexpr uint32_t kBufferBytes = 0x100;  // 128 wide characters each

PictureAlbum& album(uint8_t* base) { return the_album(base); }
float fx(int32_t v) { return static_cast<float>(v); }

// Formats into `buffer` through the text layer's formatter (or the runtime's
// swprintf for the title); values past the sixth go to the stack arguments.
uint32_t format(PPCContext& ctx, uint8_t* base, uint32_t formatter, uint32_t buffer, uint32_t fmt,
                std::initializer_list<uint64_t> values) {
  ctx.r3 = buffer;
  ctx.r4 = fmt;
  uint32_t k = 0;
  for (const uint64_t v : values) {
    if (k < 6)
      (&ctx.r5)[k] = v;
    else
      guest::set_stack_arg(base, r32(ctx.r1), 8 + (k - 6), v);
    ++k;
  }
  if (formatter == 0x82781950)
    sub_82781950(ctx, base);
  else
    sub_82410D20(ctx, base);
  return buffer;
}
uint32_t format(PPCContext& ctx, uint8_t* base, uint32_t buffer, uint32_t fmt,
                std::initializer_list<uint64_t> values) {
  return format(ctx, base, 0x82410D20, buffer, fmt, values);
}

uint64_t s(int32_t v) { return guest::sign_extend(v); }

// The language of the save data, 0 while none is loaded.
uint32_t language(const uint8_t* base) {
  const uint32_t save = guest::load_u32(base, kSaveData);
  return save == 0 ? 0 : guest::load_u8(base, save + 4);
}

}  // namespace

// ---- Captions: under each filled cell, the picture's ten record digits
// right-aligned at the cell's x + 151, or the fixed placeholder message
// left-aligned at its x. Nothing while the captions are hidden (+48). A
// cell whose picture record address is 0 gets no caption. r3 = the record.
PPC_FUNC_IMPL(__imp__sub_824E94F8) {
  const uint32_t state = r32(ctx.r3);
  if (album(base).list_pending != 0) return;
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t item = frame.local(kItem);
  const uint32_t buffer = frame.local(kBuffers);
  const bool wide = widescreen(base);
  for (uint32_t i = 0; i < kCells; ++i) {
    const int32_t n = album(base).slot_item[i];
    if (n < 0) continue;
    const CellOrigin cell = cell_origin(i, wide);
    uint32_t text = 0;
    int32_t x = cell.x;
    uint8_t placement = kLeft;
    if (album(base).slot_damaged[i] != 0) {
      ctx.r3 = kPlaceholderMessage;
      ctx.r4 = 0xFF;
      sub_824C4818(ctx, base);
      text = r32(ctx.r3);
    } else {
      const uint32_t table = album(base).current_list;
      const uint32_t record = guest::load_u32(base, table + 4 * static_cast<uint32_t>(n));
      if (record == 0) continue;
      uint64_t d[kDigitCount];
      for (uint32_t k = 0; k < kDigitCount; ++k)
        d[k] = s(int32_t{guest::load_u8(base, record + kRecordDigits + k)} - 0x30);
      text = format(ctx, base, buffer, kDigitsFormat,
                    {d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9]});
      x += 151;
      placement = kRight;
    }
    const float scale = cf(base, kHalf);
    draw_album_text(ctx, base, item,
                    {text, fx(x), fx(cell.y) + cf(base, kCaptionDrop), text_alpha(base), placement,
                     album_layer(base, state), kFlags, cf(base, kThumbWidth), scale, scale});
  }
}

// ---- Page indicator, while the grid is active: the left arrow unless on the
// first page, the right arrow unless on the last, then the separator, the
// page number and the page count. r3 = the record, r4 = x offset.
PPC_FUNC_IMPL(__imp__sub_824E9138) {
  const uint32_t state = r32(ctx.r3);
  const float dx = fx(static_cast<int32_t>(r32(ctx.r4)));
  if (album(base).item_count == 0) return;
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t item = frame.local(kItem);
  const uint32_t buffer = frame.local(kBuffers);
  const int32_t page = album(base).page + 1;
  const int32_t pages = album(base).page_count;
  const uint8_t layer = album_layer(base, state);
  const float y = cf(base, kPageY);
  const float half = cf(base, kHalf);
  if (page != 1)
    submit_album_sprite(
        ctx, base, item,
        {kLeftArrow, dx + cf(base, kLeftArrowX), y, half, half, text_alpha(base), layer});
  if (page != pages)
    submit_album_sprite(
        ctx, base, item,
        {kRightArrow, dx + cf(base, kRightArrowX), y, half, half, text_alpha(base), layer});
  const float scale = cf(base, kPageScale);
  uint32_t text = format(ctx, base, buffer, kSeparatorFormat, {});
  draw_album_text(ctx, base, item,
                  {text, dx + cf(base, kSeparatorX), y, text_alpha(base), kRight, layer, kPageFlags,
                   cf(base, kSeparatorWidth), scale, scale});
  text = format(ctx, base, buffer, kPageFormat, {s(page)});
  draw_album_text(ctx, base, item,
                  {text, dx + cf(base, kPageX), y, text_alpha(base), kCentreX, layer, kPageFlags,
                   cf(base, kPageWidth), scale, scale});
  text = format(ctx, base, buffer, kPageFormat, {s(pages)});
  draw_album_text(ctx, base, item,
                  {text, dx + cf(base, kCountX), y, text_alpha(base), kCentreX, layer, kPageFlags,
                   cf(base, kPageWidth), scale, scale});
}

// ---- Large view, while it is shown: the picture (832 x 554 texels) at x
// offset + 224 and, below it, the first line left-aligned at its left edge and
// the second right-aligned at its right edge, both at the view's alpha.
// r3 = the record, r4 = x offset.
PPC_FUNC_IMPL(__imp__sub_824E8808) {
  const uint32_t state = r32(ctx.r3);
  const auto dx = static_cast<int32_t>(r32(ctx.r4));
  if (guest::load_u32(base, kViewShown) == 0) return;
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t item = frame.local(kItem);
  const uint32_t first = frame.local(kBuffers);
  const uint32_t second = first + kBufferBytes;
  const uint8_t layer = album_layer(base, state);
  const float alpha = cf(base, kLargeViewAlpha) * cf(base, kFullAlpha);
  submit_album_quad(ctx, base, item,
                    {guest::load_u32(base, kViewTexture),
                     fx(dx + 224),
                     cf(base, kViewY),
                     cf(base, kViewWidth),
                     cf(base, kViewHeight),
                     alpha,
                     {0, 0, 832, 554},
                     layer,
                     0});
  const uint32_t v = guest::load_u32(base, kFirstLineNumbers);
  format(ctx, base, first, kFirstLineFormat,
         {v / 10, v % 10, guest::load_u32(base, kFirstLineNumbers + 4),
          guest::load_u32(base, kFirstLineNumbers + 8)});
  format(ctx, base, second, kSecondLineFormat,
         {guest::load_u32(base, kSecondLineNumbers), guest::load_u32(base, kSecondLineNumbers + 4),
          guest::load_u32(base, kSecondLineNumbers + 8),
          guest::load_u32(base, kSecondLineNumbers + 12),
          guest::load_u32(base, kSecondLineNumbers + 16)});
  const float y = cf(base, kViewTextY);
  const float width = cf(base, kViewTextWidth);
  const float sx = cf(base, kPageScale), sy = cf(base, kViewTextScaleY);
  draw_album_text(ctx, base, item,
                  {first, fx(dx + 224), y, alpha, kLeft, layer, kFlags, width, sx, sy});
  draw_album_text(ctx, base, item,
                  {second, fx(dx + 1056), y, alpha, kRight, layer, kFlags, width, sx, sy});
}

// ---- Title bar: the grey panel, the title (the plain title of the language,
// or its title with the name of title character 1 to 9) and, while the
// cursor is on the page selector, its two arrows. A title character number
// outside 0..9 shows no title. r3 = the record, r4 = x offset.
PPC_FUNC_IMPL(__imp__sub_824E9970) {
  const uint32_t state = r32(ctx.r3);
  const auto dx = static_cast<int32_t>(r32(ctx.r4));
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t item = frame.local(kItem);
  const uint32_t buffer = frame.local(kBuffers);
  const uint8_t layer = album_layer(base, state);

  guest::fill_guest(base, item, 0, 36);
  guest::store_f32(base, item + 0, fx(dx + 640));
  guest::store_f32(base, item + 4, cf(base, kPanelY));
  guest::store_f32(base, item + 8, cf(base, kPanelWidth));
  guest::store_f32(base, item + 12, cf(base, kPanelHeight));
  guest::store_u32(base, item + 16, 2);
  guest::store_u32(base, item + 20, 0x80555555);
  guest::store_u32(base, item + 24, 1);
  guest::store_u8(base, item + 28, layer);
  guest::store_u8(base, item + 29, 1);
  guest::store_u8(base, item + 30, kCentred);
  guest::store_u8(base, item + 31, static_cast<uint8_t>(guest::to_s32(grid_alpha(base))));
  guest::store_u8(base, item + 32, 0xFF);
  ctx.r3 = item;
  ctx.r4 = 1;
  sub_824E48C0(ctx, base);

  const uint32_t lang = language(base);
  const int32_t k = album(base).filter;
  uint32_t text = 0;
  if (k == 0) {
    text =
        format(ctx, base, 0x82781950, buffer, guest::load_u32(base, kPlainTitles + 4 * lang), {});
  } else if (k >= 1 && k <= 9) {
    uint32_t code = kTitleCharacterCodes[k - 1];
    uint32_t c;
    if (code == 0xFE || code == 0xFF) {
      c = code;
    } else {
      if (code >= 25) code = 0;
      c = guest::load_u8(base, kGirlCodeTable + code);
    }
    const uint32_t m = c < 10 ? c : 0;
    const uint32_t names = lang == 0 ? kNamesFirstLanguage : kNamesOtherLanguages;
    text = format(ctx, base, 0x82781950, buffer, guest::load_u32(base, kTitleFormats + 4 * lang),
                  {guest::load_u32(base, names + 4 * m)});
  }
  if (text != 0) {
    const float scale = cf(base, kTitleScale);
    draw_album_text(ctx, base, item,
                    {text, fx(dx + 640), cf(base, kTitleY), text_alpha(base), kCentred, 0, kFlags,
                     cf(base, kTitleWidth), scale, scale});
  }

  if (album(base).cursor != kCursorOnTitle) return;
  const float y = cf(base, kTitleArrowY);
  const float half = cf(base, kHalf);
  submit_album_sprite(
      ctx, base, item,
      {kLeftArrow, fx(dx) + cf(base, kTitleLeftX), y, half, half, text_alpha(base), 1});
  submit_album_sprite(
      ctx, base, item,
      {kRightArrow, fx(dx) + cf(base, kTitleRightX), y, half, half, text_alpha(base), 1});
}
