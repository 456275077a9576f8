// The payout panel's drawing: a grey backdrop sized to the number of
// amounts, one line per amount (its label and the part not yet moved onto the
// money) and the money line below them. The three drawers differ only in
// their layout, one row each; all share one stack item that is first the
// backdrop description and then the text item of every line.
#include <array>

#include "ui/menu_screens/result_screens.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

namespace {

using namespace velra::game;
using namespace velra::game::result_screens;

constexpr int32_t kLargestShown = 99999999;
constexpr uint32_t kTextBuffer = 0x833DE328;  // shared wide-text buffer
constexpr uint32_t kTextUnits = 256;          // its size in 16-bit characters
constexpr uint32_t kLabelFormat = 0x822A774C;
constexpr uint32_t kNumberFormat = 0x822A362C;
constexpr uint32_t kMoneyFormat = 0x82399420;
constexpr uint32_t kOnlineMode = 0x83985094;     // non-zero in online play
constexpr uint32_t kOnlineSession = 0x82E27BD8;  // the online session record, 0 = none
constexpr uint32_t kSessionRanked = 280;
constexpr uint32_t kUnrankedLabel = 0x823BD064;
constexpr uint32_t kRankedLabel = 0x823BD070;

// Constants of the image.
constexpr uint32_t kPanelX = 0x823E9438;
constexpr uint32_t kPanelWidth = 0x823EC5C0;
constexpr uint32_t kPanelHeightBase = 0x821CE848;
constexpr uint32_t kMaxWidth = 0x823EC948;
constexpr uint32_t kLineStep = 0x823EBDFC;
constexpr uint32_t kMoneyGap = 0x821E2CE4;
constexpr uint32_t kLabelColumn = 0x823EBDE4;
constexpr uint32_t kNumberColumn = 0x823EC8CC;
constexpr uint32_t kLineScale = 0x82064468;
constexpr uint32_t kMoneyScale = 0x821CD7D4;

// The line item: a text item of the 2D layer; as the backdrop it is read as
// a rectangle record.
constexpr uint32_t kItemText = 4;
constexpr uint32_t kItemX = 8;
constexpr uint32_t kItemY = 12;
constexpr uint32_t kItemColour = 16;
constexpr uint32_t kItemPlacement = 20;
constexpr uint32_t kItemFlags = 23;
constexpr uint32_t kItemMaxWidth = 24;
constexpr uint32_t kItemScaleX = 28;
constexpr uint32_t kItemScaleY = 32;
constexpr uint32_t kLineItemSize = 48;
constexpr uint8_t kPlaceLeft = 16;     // vertically centred, left-aligned
constexpr uint8_t kPlaceRight = 0x90;  // vertically centred, right-aligned

enum class AmountLines : uint8_t {
  kListed,      // one line per amount, labels from the record's label table
  kVolleyball,  // two fixed lines with fixed labels
};
enum class MoneyLine : uint8_t {
  kPlain,           // the balance alone
  kRaceWithLabel,   // the money-line routine for the watercraft race, else plain
  kAlwaysWithLabel  // the money-line routine
};

struct PayoutPanelRow {
  AmountLines lines;
  MoneyLine money;
  uint32_t fixed_height = 0;  // image float of the backdrop height; 0: sized to the count
  int32_t fixed_text_y = 0;   // text start; used with a fixed height
  int32_t labels[2] = {-1, -1};
};

constexpr int32_t kRaceMinigame = 1;

int32_t clamp_shown(int32_t value) {
  if (value < 0) return 0;
  return value > kLargestShown ? kLargestShown : value;
}

float image_float(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

void set_float(uint8_t* base, uint32_t item, uint32_t field, float value) {
  guest::store_f32(base, item + field, value);
}

// Formats one value into the shared text buffer and points the item at it.
// The counted wide formatter keeps the text within the buffer: a longer text
// (a label from the text tables) is cut to its first kTextUnits - 1
// characters, and the last slot always holds the terminator.
void format_into_item(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t format,
                      uint64_t value) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t list = frame.local(0x50);
  guest::store_u64(base, list, value);
  ctx.r3 = kTextBuffer;
  ctx.r4 = kTextUnits - 1;
  ctx.r5 = format;
  ctx.r6 = list;
  sub_829EE5A0(ctx, base);
  guest::store_u16(base, kTextBuffer + 2 * (kTextUnits - 1), 0);
  guest::store_u32(base, item + kItemText, kTextBuffer);
}

void draw_text(PPCContext& ctx, uint8_t* base, uint32_t item) {
  ctx.r3 = item;
  ctx.r4 = 1;
  sub_824DF368(ctx, base);
}

// The balance alone, right-aligned in the number column.
void draw_plain_money(PPCContext& ctx, uint8_t* base, uint32_t item, int32_t value) {
  format_into_item(ctx, base, item, kMoneyFormat, guest::sign_extend(value));
  set_float(base, item, kItemX, image_float(base, kNumberColumn));
  set_float(base, item, kItemScaleX, image_float(base, kMoneyScale));
  set_float(base, item, kItemScaleY, image_float(base, kMoneyScale));
  guest::store_u8(base, item + kItemPlacement, kPlaceRight);
  draw_text(ctx, base, item);
}

void draw_line(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t label, int32_t value) {
  ctx.r3 = item;
  ctx.r4 = 16;
  ctx.r5 = label;
  ctx.r6 = guest::sign_extend(value);
  sub_824F2520(ctx, base);
}

uint32_t label_text(const uint8_t* base, int32_t id) {
  return ui_text::localized_text(base, id,
                                 ui_text::language_column(base, ui_text::kCurrentLanguage));
}

void draw_payout_panel(PPCContext& ctx, uint8_t* base, const PayoutPanelRow& row) {
  const uint32_t address = static_cast<uint32_t>(ctx.r4);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t item = frame.local(0x50);
  const auto& record = guest::at<PayoutRecord>(base, address);
  const int32_t count = record.amount_count;
  const int32_t shown = record.shown_money;
  const int32_t base_money = record.base_money;
  int32_t amounts[4];
  for (int i = 0; i < 4; ++i) amounts[i] = record.amounts[i];
  const uint32_t label_table = record.label_table;
  const int32_t minigame = record.minigame;

  // The backdrop.
  guest::fill_guest(base, item, 0, kLineItemSize);
  const float left = image_float(base, kPanelX);
  set_float(base, item, 0, left);
  set_float(base, item, 4, left + static_cast<float>(record.backdrop_offset));
  set_float(base, item, 8, image_float(base, kPanelWidth));
  const float height = row.fixed_height != 0 ? image_float(base, row.fixed_height)
                                             : image_float(base, kPanelHeightBase) +
                                                   static_cast<float>(26 * (count + 1));
  set_float(base, item, 12, height);
  guest::store_u32(base, item + 16, 0xB4505050);
  guest::store_u32(base, item + 20, 0xFFFFFFFF);
  guest::store_u32(base, item + 24, 0);
  guest::copy_to_guest(base, item + 28, std::array<uint8_t, 7>{2, 1, 0xAA, 0xFF, 0xFF, 0, 0}.data(),
                       7);
  ctx.r3 = item;
  ctx.r4 = 1;
  sub_824E48C0(ctx, base);

  // The text item of the lines.
  ctx.r3 = item;
  ctx.r4 = ui_text::kEmptyText;
  ctx.r5 = 0;
  ctx.r6 = 800;
  ctx.r7 = guest::sign_extend(row.fixed_height != 0 ? row.fixed_text_y : 614 - 26 * count);
  ctx.r8 = 2;
  ctx.r10 = 1;  // bit 0 of the element's +22 set
  sub_82432818(ctx, base);
  guest::store_u8(base, item + kItemFlags,
                  static_cast<uint8_t>((guest::load_u8(base, item + kItemFlags) & 0x9F) | 0x40));
  set_float(base, item, kItemMaxWidth, image_float(base, kMaxWidth));

  auto next_line = [&](uint32_t field, uint32_t step) {
    set_float(base, item, field, guest::load_f32(base, item + field) + image_float(base, step));
  };
  if (row.lines == AmountLines::kListed) {
    // Each line shows what of its amount has not reached the money yet; a
    // later line counts only the amount just above it as already moved.
    int32_t prev = 0;
    for (int32_t i = 0; i < count; ++i) {
      const int32_t a = amounts[i];
      int32_t v =
          static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(shown) +
                               static_cast<uint32_t>(prev) + static_cast<uint32_t>(base_money));
      if (v > a) v = a;
      if (v < 0) v = 0;
      const auto id = static_cast<int32_t>(guest::load_u32(base, label_table + 4 * i));
      draw_line(ctx, base, item, label_text(base, id), v);
      next_line(kItemY, kLineStep);
      prev = a;
    }
  } else {
    const uint32_t left_over = static_cast<uint32_t>(amounts[0]) - static_cast<uint32_t>(shown);
    draw_line(ctx, base, item, label_text(base, row.labels[0]),
              static_cast<int32_t>(left_over + static_cast<uint32_t>(base_money)));
    next_line(kItemY, kLineStep);
    int32_t second = static_cast<int32_t>(left_over + static_cast<uint32_t>(amounts[1]) +
                                          static_cast<uint32_t>(base_money));
    if (second > amounts[1]) second = amounts[1];
    draw_line(ctx, base, item, label_text(base, row.labels[1]), second);
    next_line(kItemY, kLineStep);
  }

  // The money line.
  next_line(kItemY, kMoneyGap);
  guest::store_u32(base, item + kItemColour, 0xFF00FF88);
  set_float(base, item, kItemMaxWidth, image_float(base, ui::kRestProgress));
  guest::store_u8(base, item + kItemFlags,
                  static_cast<uint8_t>(guest::load_u8(base, item + kItemFlags) | 0x20));
  const int32_t money = clamp_shown(shown);
  const bool with_label = row.money == MoneyLine::kAlwaysWithLabel ||
                          (row.money == MoneyLine::kRaceWithLabel && minigame == kRaceMinigame);
  if (with_label) {
    ctx.r3 = item;
    ctx.r4 = 16;
    ctx.r5 = guest::sign_extend(money);
    sub_824F25F0(ctx, base);
  } else {
    draw_plain_money(ctx, base, item, money);
  }
  ctx.r3 = 1;
}

constexpr PayoutPanelRow kListedPanel{AmountLines::kListed, MoneyLine::kRaceWithLabel};
constexpr PayoutPanelRow kPlainPanel{AmountLines::kListed, MoneyLine::kPlain};
constexpr PayoutPanelRow kVolleyballPanel{
    AmountLines::kVolleyball, MoneyLine::kAlwaysWithLabel, 0x821CE484, 562, {1196, 1197}};

}  // namespace

// Payout panel of the minigames 1, 2, 3, 5 and 6: r3 = window (not read),
// r4 = PayoutRecord; one labelled line per amount; the watercraft race shows
// its money with the money-line routine. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824F1D40) { draw_payout_panel(ctx, base, kListedPanel); }

// Payout panel of minigame 4: the same lines, the money always as the plain
// balance. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824F2018) { draw_payout_panel(ctx, base, kPlainPanel); }

// Payout panel of volleyball: a fixed-size backdrop, two lines with fixed
// labels (the second counts down only after the first has), the money with
// the money-line routine. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824F22C8) { draw_payout_panel(ctx, base, kVolleyballPanel); }

// One label-and-number line: r3 = the line item, r5 = the label text, r6 =
// the number (shown clamped to 0..99,999,999). The label is drawn left in the
// label column, the number right-aligned in the number column.
PPC_FUNC_IMPL(__imp__sub_824F2520) {
  const uint32_t item = static_cast<uint32_t>(ctx.r3);
  const uint32_t label = static_cast<uint32_t>(ctx.r5);
  const int32_t value = clamp_shown(static_cast<int32_t>(ctx.r6));
  const float scale = image_float(base, kLineScale);
  set_float(base, item, kItemX, image_float(base, kLabelColumn));
  set_float(base, item, kItemScaleX, scale);
  set_float(base, item, kItemScaleY, scale);
  guest::store_u8(base, item + kItemPlacement, kPlaceLeft);
  format_into_item(ctx, base, item, kLabelFormat, label);
  draw_text(ctx, base, item);
  format_into_item(ctx, base, item, kNumberFormat, guest::sign_extend(value));
  set_float(base, item, kItemScaleX, scale);
  set_float(base, item, kItemScaleY, scale);
  set_float(base, item, kItemX, image_float(base, kNumberColumn));
  guest::store_u8(base, item + kItemPlacement, kPlaceRight);
  draw_text(ctx, base, item);
}

// The money line: r3 = the line item, r5 = the balance (shown clamped to
// 0..99,999,999). Offline the balance alone; online with the session's label
// (ranked or not) as a label-and-number line.
PPC_FUNC_IMPL(__imp__sub_824F25F0) {
  const uint32_t item = static_cast<uint32_t>(ctx.r3);
  const int32_t value = clamp_shown(static_cast<int32_t>(ctx.r5));
  if (guest::load_u32(base, kOnlineMode) == 0) {
    draw_plain_money(ctx, base, item, value);
    return;
  }
  // Without a session record the session counts as unranked.
  const uint32_t session = guest::load_u32(base, kOnlineSession);
  const bool ranked = session != 0 && guest::load_u32(base, session + kSessionRanked) != 0;
  draw_line(ctx, base, item, ranked ? kRankedLabel : kUnrankedLabel, value);
}
