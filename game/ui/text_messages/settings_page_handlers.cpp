// Step handlers of the three settings pages of the front-end menu (lists 1,
// 2 and 3): one engine counts the page's slide phase, refreshes the list's
// fades, draws the rows with the page's values, the row backgrounds and the
// labels; each page's row of data picks how its values are drawn.
#include <bit>

#include "ui/text_messages/front_end_menu.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::text_messages;
using guest::fma;
using guest::load_u16;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_f32;
using guest::store_u16;
using guest::store_u32;
using guest::store_u8;

// Decides when a page's values reach the screen. Lists 1 and 3 draw theirs inside the switch of
// settings_page_step, before the sub_824D2CF8 pass; list 2 only collects three numbers there and
// draws them after that pass.
enum class PageValues {
  kSaveBytesAndTexts,  // list 1: three value rows, a choice text and a formatted text
  kValueColumns,       // list 2: three values handed to the value-column drawer
  kSliders,            // list 3: three float options as sliders with printed values
};

struct SettingsPage {
  uint32_t descriptor;
  uint32_t list_id;
  PageValues values;
};

constexpr SettingsPage kPage1{kList1, 1, PageValues::kSaveBytesAndTexts};
constexpr SettingsPage kPage2{kList2, 2, PageValues::kValueColumns};
constexpr SettingsPage kPage3{kList3, 3, PageValues::kSliders};

// Skips one block of 40 bytes, ten floats, so layer1_row may index rows 0 to 9 before running into
// the next block.
constexpr uint32_t kLayer1RowValues = kRowValues + 40;
constexpr uint32_t kGlyphLeftArrow = 329;
constexpr uint32_t kGlyphRightArrow = 330;

// List 1's formatted row 4: a record of the table picked through one of two
// mapping tables.
constexpr uint32_t kRow4Format = 0x823BCF00;
constexpr uint32_t kRow4Records = 0x82B45868;
constexpr uint32_t kRow4Index = 0x83984F58;    // u16
constexpr uint32_t kRow4Variant = 0x83989EAC;  // u16 of the game state block
// Holds 16 words: 0x82B45CA0 plus 64 bytes is exactly where the long table starts, which is why
// format_row4 needs a separate bound for each table.
constexpr uint32_t kRow4MapShort = 0x82B45CA0;
constexpr uint32_t kRow4MapLong = 0x82B45CE0;
constexpr uint32_t kRow4RecordCount = 18;

// List 3's float options and their slider constants.
constexpr uint32_t kSliderValues[3] = {0x834A322C, 0x834A2C1C, 0x834A3240};
constexpr uint32_t kSliderFormat = 0x823BCEF4;

constexpr uint32_t kTextUnits = 64;

// The pointer is fetched again on each call, and a null one reads as 0, so the pages still draw
// when no save block exists.
uint8_t save_byte(const uint8_t* base, uint32_t offset) {
  const uint32_t save = load_u32(base, velra::game::ui_text::kSaveDataPointer);
  return save == 0 ? 0 : load_u8(base, save + offset);
}

float layer1_row(const uint8_t* base, int32_t row) { return cf(base, kLayer1RowValues + 4 * row); }

// Callers fill the shared row scratch record first, since the selected flag and value travel
// through it and not through the registers.
void draw_row(PPCContext& ctx, uint8_t* base, uint32_t window, uint32_t desc, uint32_t row,
              bool leaving) {
  ctx.r3 = window;
  ctx.r4 = desc;
  ctx.r5 = row;
  ctx.r6 = leaving ? 1 : 0;
  ctx.r7 = 0;
  sub_824D1D60(ctx, base);
}

// The text of row 4 of list 1 formatted into `buffer`; false when the index
// selects no record.
bool format_row4(PPCContext& ctx, uint8_t* base, uint32_t buffer) {
  const uint32_t k = load_u16(base, kRow4Index);
  const bool long_map = load_u16(base, kRow4Variant) != 0;
  // The index is checked against the chosen table: 17 is valid in the long one but would read past
  // the 16 words of the short one.
  if (k >= (long_map ? 18u : 16u)) return false;
  const int32_t m =
      static_cast<int32_t>(load_u32(base, (long_map ? kRow4MapLong : kRow4MapShort) + 4 * k));
  // The table entry is tested as signed, so a negative entry selects no record instead of becoming
  // a huge offset.
  if (m < 0 || m >= static_cast<int32_t>(kRow4RecordCount)) return false;
  // Records are 36 bytes apart: m = 2 starts 72 bytes in, and its two format arguments come from
  // bytes 76 and 80.
  const uint32_t record = kRow4Records + 36 * static_cast<uint32_t>(m);
  ctx.r3 = buffer;
  ctx.r4 = kTextUnits;
  ctx.r5 = kRow4Format;
  ctx.r6 = load_u32(base, record + 4);
  ctx.r7 = load_u32(base, record + 8);
  sub_829EE9B8(ctx, base);
  return true;
}

// Rows 0 to 2 go through draw_row; rows 3 and 4 are placed here by hand from the descriptor
// geometry, and the arrow pair is added only when one of those two is selected.
void list1_values(PPCContext& ctx, uint8_t* base, uint32_t window, const MenuListDescriptor& d,
                  int32_t cur, bool leaving, uint32_t element, uint32_t buffer) {
  const float progress = cf(base, window + 16);
  const uint32_t desc = kList1;
  for (uint32_t i = 0; i < 3; ++i) {
    store_u8(base, kRowScratch + 1, static_cast<int32_t>(i) == cur ? 1 : 0);
    store_f32(base, kRowScratch + 24, static_cast<float>(save_byte(base, i)));
    draw_row(ctx, base, window, desc, i, leaving);
  }
  const int32_t x0 = d.x, y0 = d.y, w = d.width, sp = d.row_spacing;
  const int32_t half = w / 2;
  const int32_t a = s16_at(base, kLayoutA), b = s16_at(base, kLayoutB);
  // Each factor scales both the size of its row and the row's horizontal offset from x0, so at 0
  // the row 3 text has no width and sits at x0.
  const float s3 = layer1_row(base, 3), s4 = layer1_row(base, 4);

  ctx.r3 = save_byte(base, 3);
  ctx.r4 = 33;
  sub_825919B0(ctx, base);
  const uint32_t choice = r32(ctx.r3);
  const float row3_y = static_cast<float>(y0 + 3 * sp);
  draw_menu_text(ctx, base, element,
                 {choice, fma(static_cast<float>(a - half), s3, static_cast<float>(x0)), row3_y,
                  white_faded(ctx, base, row_fade(ctx, base, 3, 1, progress)), 80, 3, 0x01, 0x90,
                  s3 * static_cast<float>(b), s3, s3});

  // Row 4 sits lower than an even step would put it: with y0 = 100 and sp = 30, row 3 is at 190
  // and row 4 at 247. It is computed outside the branch because the arrows need it even when no
  // text was formatted.
  const float row4_y = static_cast<float>(y0 + 5 * sp - 3);
  if (format_row4(ctx, base, buffer)) {
    draw_menu_text(ctx, base, element,
                   {buffer, static_cast<float>(x0) - s4, row4_y,
                    white_faded(ctx, base, row_fade(ctx, base, 4, 1, progress)), 80, 3, 0x01, 0x90,
                    s4 * static_cast<float>(w - 66), s4, s4});
  }

  if (cur != 3 && cur != 4) return;
  const float fade = row_fade(ctx, base, static_cast<uint32_t>(cur), 1, progress);
  const float c = cf(base, 0x821CE4A4), m = cf(base, 0x821CD678);
  const float fx0 = static_cast<float>(x0);
  float y, scale, left, right;
  if (cur == 4) {
    y = row4_y + c;
    scale = m * s4;
    // The arrows sit 22 units inside the row's edges: for a width of 400 they are 178 either side
    // of x0 at full scale.
    left = fma(static_cast<float>(22 - half), s4, fx0);
    right = fma(static_cast<float>(half - 22), s4, fx0);
  } else {
    y = row3_y + c;
    scale = m * s3;
    // Here the arrows frame the choice text instead of the whole row, so they follow its centre
    // and its width b, with a separate margin on each side.
    const float t = static_cast<float>(b) * cf(base, kHalf);
    const float centre = static_cast<float>(a - half);
    left = fma(centre - t - cf(base, 0x821CE35C), s3, fx0);
    right = fma(centre + t + cf(base, 0x821CE688), s3, fx0);
  }
  const uint32_t colour = sprite_colour(base, fade);
  draw_menu_sprite(ctx, base, element, {kGlyphLeftArrow, left, y, scale, scale, colour});
  draw_menu_sprite(ctx, base, element, {kGlyphRightArrow, right, y, scale, scale, colour});
}

void list3_values(PPCContext& ctx, uint8_t* base, uint32_t window, int32_t cur, bool leaving,
                  uint32_t element, uint32_t buffer) {
  const float progress = cf(base, window + 16);
  float v[3];
  for (int i = 0; i < 3; ++i) v[i] = cf(base, kSliderValues[i]);
  const float c0 = cf(base, kUnit), c1 = cf(base, 0x822A77C4), c2 = cf(base, 0x821CB2B8);
  const float c3 = cf(base, 0x821CE7D4), c4 = cf(base, 0x821CE4BC), c5 = cf(base, 0x823E9438);
  // Each option has its own range, so it is shifted, and for the last two also scaled, into a
  // slider position. Only the slider uses p; the printed number is the raw v.
  const float p[3] = {v[0] - c0, (v[1] + c1) * c2, (v[2] + c3) * c4};
  for (uint32_t i = 0; i < 3; ++i) {
    store_u32(base, kRowScratch + 28, 0);
    store_u8(base, kRowScratch + 1, static_cast<int32_t>(i) == cur ? 1 : 0);
    store_f32(base, kRowScratch + 24, p[i] * c5);
    draw_row(ctx, base, window, kList3, i, leaving);

    ctx.r3 = buffer;
    ctx.r4 = kTextUnits;
    ctx.r5 = kSliderFormat;
    // A variadic double travels as its raw 64 bits in a general register, so converting the value
    // to an integer here would break the printed number.
    ctx.r6 = std::bit_cast<uint64_t>(static_cast<double>(v[i]));
    sub_829EE9B8(ctx, base);
    // The scale, position and layer of the number come from the scratch record, so these reads
    // must stay after draw_row for the same row and before the next one.
    const float row_scale = cf(base, kRowScratch + 16);
    const float x =
        fma(row_scale, cf(base, 0x821CE688), static_cast<float>(s16_at(base, kRowScratch + 2)));
    const uint32_t colour =
        white_faded(ctx, base, row_fade(ctx, base, static_cast<uint32_t>(cur), 1, progress));
    draw_menu_text(
        ctx, base, element,
        {buffer, x, static_cast<float>(s16_at(base, kRowScratch + 4)), colour, 144,
         load_u8(base, kRowScratch + 0), 0x01, 0xF0, cf(base, kZero), row_scale, row_scale});
  }
}

// r3 = the front-end window, r4 = page phase (3 = leaving). r3 = 1 once the
// page's slide had finished before this call.
void settings_page_step(PPCContext& ctx, uint8_t* base, const SettingsPage& page) {
  // The arguments are copied out at once because the calls below reuse r3 and r4.
  const uint32_t window = r32(ctx.r3);
  const bool leaving = r32(ctx.r4) == 3;
  const float progress = cf(base, window + 16);
  const int32_t cur = s16_at(base, kPageRow);
  MenuListDescriptor& d = descriptor(base, page.descriptor);
  guest::Frame frame(ctx, base, 0x1C0);
  const uint32_t element = frame.local(0x60);
  const uint32_t values = frame.local(0x90);
  const uint32_t buffer = frame.local(0xA0);

  uint32_t result = 1;
  // Starting from phase 0, three calls advance it and return 0; the fourth finds 3, leaves it
  // there and returns 1.
  if (d.phase < 3u) {
    d.phase = d.phase + 1;
    result = 0;
  }
  // Runs after the phase step and before any drawing, so the rows are drawn with fades refreshed
  // for this call.
  ctx.r3 = page.descriptor;
  ctx.r4 = guest::sign_extend(cur);
  ctx.r5 = 1;
  ctx.r6 = 1;
  sub_824D22E0(ctx, base);

  switch (page.values) {
    case PageValues::kSaveBytesAndTexts:
      list1_values(ctx, base, window, d, cur, leaving, element, buffer);
      break;
    case PageValues::kValueColumns: {
      const uint8_t flag = save_byte(base, 7);
      store_u16(base, values + 0, save_byte(base, 5));
      store_u16(base, values + 2, save_byte(base, 4));
      // Zero is kept for a clear flag, so a set flag shifts byte 6 up by one: 0 is stored as 1,
      // and 255 as 256, which still fits the halfword.
      store_u16(base, values + 4, flag != 0 ? save_byte(base, 6) + 1 : 0);
      break;
    }
    case PageValues::kSliders:
      list3_values(ctx, base, window, cur, leaving, element, buffer);
      break;
  }

  ctx.r3 = window;
  ctx.r4 = page.descriptor;
  ctx.r5 = guest::sign_extend(cur);
  ctx.r6 = leaving ? 1 : 0;
  sub_824D2CF8(ctx, base);
  if (page.values == PageValues::kValueColumns) {
    ctx.r3 = page.descriptor;
    ctx.r4 = page.list_id;
    ctx.r5 = guest::sign_extend(cur);
    ctx.r6 = 1;
    // The float in f1 is the fifth argument and uses up the place of r7, so the value array goes
    // in r8 and its count, which must match the three halfwords stored above, in r9.
    ctx.r8 = values;
    ctx.r9 = 3;
    ctx.f1 = progress;
    sub_824D2800(ctx, base);
  }
  ctx.r3 = page.descriptor;
  ctx.r4 = page.list_id;
  ctx.r5 = guest::sign_extend(cur);
  ctx.r6 = 1;
  ctx.f1 = progress;
  sub_824D24E0(ctx, base);
  // Set last, since the drawing calls use r3 for their own argument.
  ctx.r3 = result;
}

}  // namespace

PPC_FUNC_IMPL(__imp__sub_824D36B0) { settings_page_step(ctx, base, kPage1); }
PPC_FUNC_IMPL(__imp__sub_824D3F18) { settings_page_step(ctx, base, kPage2); }
PPC_FUNC_IMPL(__imp__sub_824D40D0) { settings_page_step(ctx, base, kPage3); }
