// The place panel of the vacation map, drawn once per frame for the place
// under the cursor: the faces of the current girl and her partner (which pop
// in and swap on springs), up to three faces of the other girls at that place,
// the day and time-of-day label, the place's name, the notice marker, two panel
// boxes with a fixed sprite and, on the first night at place 11, a blinking
// hint marker. It also keeps the 60-frame blink clock that other drawing reads
// and rebuilds the schedule markers while the partner-talk flag is set.
// Persistent elements and the panel origin are laid out on first use. Main
// thread only.
#include <cstdint>

#include "guest.h"
#include "ppc/records/game_state_block.h"
#include "ui/drawing_2d/draw_list.h"
#include "ui/window_manager/ui_text.h"
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_records/frame_panel.h"
#include "vacation/vacation_records/indicator_images.h"
#include "vacation/vacation_records/vacation_menu_window.h"
#include "velra_pch.h"

using namespace velra::game;

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_f32;
using guest::store_u16;
using guest::store_u32;
using guest::store_u8;

// Image constants.
constexpr uint32_t kOne = 0x82063DE0, kZero = 0x823E9434;
constexpr uint32_t kLargeScale = 0x821CE820, kPlainScale = 0x82064468;
constexpr uint32_t kSpringStep = 0x82064494;
constexpr uint32_t kByteFactor = 0x82003290;
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kBlinkRate = 0x821CE8EC, kBlinkFall = 0x8228B9B0;
constexpr uint32_t kNarrowScale = 0x821CD814;

// Layout sheet elements (pointer words of the sheet's array).
constexpr uint32_t kOthersGroup = 0x150, kCurrentFace = 0x15C, kPartnerFace = 0x160;
constexpr uint32_t kElementX = 0x0C, kElementLayer = 0x14, kGroupCount = 0x1A;
constexpr uint32_t kFaceRowY = 0x82E71F1C;     // words: low halfword = y of row 0, 1
constexpr uint32_t kThreeFacesX = 0x82E71F24;  // words: low halfword = x of face 0-2
constexpr int16_t kOthersY = 612, kOneFaceX = 1140, kTwoFacesX0 = 1018;

// Per-frame scratch.
constexpr uint32_t kOthersList = 0x83DCB190;
constexpr uint32_t kSavedOthersGroup = 0x83DCB188, kSavedCurrentFace = 0x83DCB18C;
constexpr uint32_t kDayLabel = 0x83973CD8;

// Texts.
constexpr uint32_t kTimeOfDayIds = 0x82AB09D4;  // s32 message id per time slot, -1 none
constexpr int32_t kDayText = 788, kLastDayText = 789;
constexpr uint32_t kDayFormat = 0x823E746C, kLastDayFormat = 0x823BCEBC;
constexpr uint32_t kPlaceNames = 0x8206434C;  // 14 text pointers
constexpr uint32_t kNightNames = 0x82064384;  // 5 text pointers of place 11 at night
constexpr uint32_t kNoGirlNightName = 4;
constexpr int32_t kPlaceCount = 14, kNightPlace = 11, kLastOthersPlace = 5;
constexpr int32_t kLastDayOfTheDayText = 15;

// Label and marker positions and sizes.
constexpr uint32_t kLabelX = 0x82E53F74, kLabelY = 0x823EB9E4, kLabelWidth = 0x822002B8;
constexpr uint32_t kNoticeFlags = 0x83974F50;  // byte per place
constexpr uint32_t kNotice = 0x83DCB164, kNoticeText = 0x823E7480;
constexpr uint32_t kNoticeX = 0x823EC4CC, kNoticeY = 0x821E2F5C;
constexpr uint32_t kSprite = 0x83DCB13C;
constexpr uint32_t kSpriteX = 0x8206434C, kSpriteY = 0x821E3008;
constexpr uint32_t kUpperBox = 0x83DCB118, kLowerBox = 0x83DCB0E8;
constexpr uint32_t kUpperY = 0x823EC8DC, kUpperWidth = 0x823EC8E0, kUpperHeight = 0x82194E68;
constexpr uint32_t kLowerY = 0x82E53F78, kLowerHeight = 0x823EC8D8;
constexpr uint32_t kOriginX = 0x83DCB110, kOriginY = 0x83DCB10C, kOriginGuard = 0x83DCB114;
constexpr uint32_t kNameWidth = 0x8219478C;
constexpr uint32_t kHintOffset = 0x82200B94;

// Clocks and flags of other code.
constexpr uint32_t kBlinkCounter = 0x83986CBC, kBlinkValue = 0x83986CC0;
constexpr int32_t kBlinkPeriod = 60, kBlinkHalf = 30;
constexpr uint32_t kLabelFlag = 0x833BB6AE;
constexpr uint32_t kFrameWord = 0x834A3250;  // bit 0: wide display
constexpr uint32_t kScheduleOwner = 0x834A3AC7;
constexpr uint32_t kOverlayWord = 0x82E2DD24, kOverlayByte = 0x834BC968, kShowWord = 0x82E2DDCC;

constexpr uint8_t kNoPartner = 254;

// Guest frame: the stack text element, the face description and the hint
// marker.
constexpr uint32_t kFrameSize = 0x140;
constexpr uint32_t kStackText = 0x50, kStackIcon = 0x78, kStackHint = 0x90;

// Text element fields as the panel writes them.
constexpr uint32_t kTextPtr = 4, kTextX = 8, kTextY = 12, kTextColour = 16, kTextLayer = 20;
constexpr uint32_t kTextStyle = 21, kTextBits = 22, kTextFlags = 23, kTextWidth = 24;
constexpr uint32_t kTextScaleX = 28, kTextScaleY = 32;

float f32(const uint8_t* base, uint32_t a) { return load_f32(base, a); }

// The face description the icon drawer takes.
struct SheetIcon {
  guest::be<int16_t> x, y;
  uint8_t column;
  uint8_t zero;
  uint8_t alpha;
  uint8_t layer;
  uint8_t row;
  uint8_t visible;
  uint8_t pad10[2];
  guest::be<float> scale;
};
static_assert(sizeof(SheetIcon) == 16);

// The low byte of trunc(a x the byte factor x b).
uint8_t alpha_product(const uint8_t* base, uint8_t a, uint8_t b) {
  const float p = static_cast<float>(a) * f32(base, kByteFactor) * static_cast<float>(b);
  return static_cast<uint8_t>(guest::to_s32(p));
}

float step_spring(uint8_t* base, uint32_t k) {
  auto& spring = guest::at<ui::UiSpring>(base, ui::kScreenSprings + 16 * k);
  return ui::advance_spring(base, spring, f32(base, kSpringStep));
}

void draw_icon(PPCContext& ctx, uint8_t* base, uint32_t at, int16_t x, int16_t y, uint8_t column,
               uint8_t alpha, uint8_t layer, float scale) {
  auto& icon = guest::at<SheetIcon>(base, at);
  icon.x = x;
  icon.y = y;
  icon.column = column;
  icon.zero = 0;
  icon.alpha = alpha;
  icon.layer = layer;
  icon.row = 0;
  icon.visible = 1;
  icon.scale = scale;
  ctx.r3 = at;
  sub_824E55E0(ctx, base);
}

// One of the two main faces: at the element's x and the row's y, on the
// element's layer plus the row (and the presentation's base layer when it has
// one).
void draw_main_face(PPCContext& ctx, uint8_t* base, uint32_t icon, uint32_t element, uint8_t column,
                    uint32_t row, uint8_t alpha, float scale) {
  const auto& frame = drawing_2d::layout_frame(base);
  const uint8_t base_layer = frame.own_layers != 0 ? frame.layer : 0;
  const auto x = static_cast<int16_t>(guest::to_s32(f32(base, element + kElementX)));
  const auto y = static_cast<int16_t>(load_u32(base, kFaceRowY + 4 * row));
  const auto layer =
      static_cast<uint8_t>(base_layer + load_u8(base, element + kElementLayer) + row);
  draw_icon(ctx, base, icon, x, y, column, alpha, layer, scale);
}

void draw_text(PPCContext& ctx, uint8_t* base, uint32_t text, uint32_t r4) {
  ctx.r3 = text;
  ctx.r4 = r4;
  sub_824DF368(ctx, base);
}

void text_header(uint8_t* base, uint32_t e, uint32_t text, float x, float y, uint8_t alpha) {
  store_u16(base, e + 0, 36);
  store_u16(base, e + 2, 265);
  store_u32(base, e + kTextPtr, text);
  store_f32(base, e + kTextX, x);
  store_f32(base, e + kTextY, y);
  store_u32(base, e + kTextColour, uint32_t{alpha} << 24 | 0x00FFFFFF);
  store_u8(base, e + kTextLayer, 80);
}

void text_scales(uint8_t* base, uint32_t e, float width, float scale) {
  store_f32(base, e + kTextWidth, width);
  store_f32(base, e + kTextScaleX, scale);
  store_f32(base, e + kTextScaleY, scale);
}

// Faces: partner and current girl, then the others at the place.
void draw_faces(PPCContext& ctx, uint8_t* base, uint32_t icon, int32_t place, uint32_t others) {
  auto& w = vacation::menu_window(base);
  float s1 = f32(base, kLargeScale);
  float s2 = f32(base, kPlainScale);
  uint32_t current_row = 0, partner_row = 1;
  if (others == 0 && w.menu_state == 2) {
    ctx.r3 = guest::sign_extend(place);
    sub_826D1D30(ctx, base);
    if (r32(ctx.r3) != 0) {
      s1 = step_spring(base, 0);
      step_spring(base, 1);
      if (w.second_highlight != 0) {
        s2 = s1 * f32(base, kLargeScale);
        current_row = 1;
        partner_row = 0;
      } else {
        s2 = s1 * f32(base, kPlainScale);
      }
    }
  }

  sub_826CA900(ctx, base);
  if (static_cast<uint8_t>(ctx.r3) != kNoPartner) {
    sub_826CA900(ctx, base);
    const auto partner = static_cast<uint8_t>(ctx.r3);
    const uint32_t element = vacation::vacation_sheet_element(base, kPartnerFace);
    draw_main_face(ctx, base, icon, element, partner, partner_row, w.opacity2, s1);
  }

  const uint32_t element = vacation::vacation_sheet_element(base, kCurrentFace);
  store_u32(base, kSavedCurrentFace, element);
  sub_826CA8B0(ctx, base);
  const auto current = static_cast<uint8_t>(ctx.r3);
  draw_main_face(ctx, base, icon, element, current, current_row, w.opacity2, s2);

  const uint32_t group = vacation::vacation_sheet_element(base, kOthersGroup);
  store_u32(base, kSavedOthersGroup, group);
  const uint32_t n = place >= 0 && place <= kLastOthersPlace ? (others < 3 ? others : 3) : 0;
  if (group != 0) store_u8(base, group + kGroupCount, static_cast<uint8_t>(n));
  const uint8_t alpha = alpha_product(base, w.pulse_value, w.opacity2);
  const bool enlarge = w.menu_state == 2 || w.menu_state == 4;
  for (uint32_t i = 0; i < n; ++i) {
    int16_t x = kOneFaceX;
    if (n == 2) x = i == 0 ? kTwoFacesX0 : kOneFaceX;
    if (n == 3) x = static_cast<int16_t>(load_u32(base, kThreeFacesX + 4 * i));
    const float v = step_spring(base, 2 + i);
    const bool selected = enlarge && i == w.second_highlight;
    const float scale = v * f32(base, selected ? kPlainScale : kLargeScale);
    draw_icon(ctx, base, icon, x, kOthersY, load_u8(base, kOthersList + i), alpha, selected ? 1 : 2,
              scale);
  }
}

// Day and time-of-day label, drawn twice (style 8, then style 7 over it).
void draw_day_label(PPCContext& ctx, uint8_t* base, uint32_t text, int32_t day, int32_t slot) {
  auto& frame = drawing_2d::layout_frame(base);
  frame.alpha_factor = f32(base, kOne);
  store_u8(base, kLabelFlag, 1);
  uint8_t language = ui_text::player_language(base);
  if (language >= ui_text::kLanguageColumns) language = 0;
  const auto id =
      static_cast<int32_t>(load_u32(base, kTimeOfDayIds + 4 * static_cast<uint32_t>(slot)));
  const uint32_t time_of_day = ui_text::localized_text(base, id, language);
  ctx.r3 = kDayLabel;
  if (day < kLastDayOfTheDayText) {
    ctx.r4 = kDayFormat;
    ctx.r5 = ui_text::localized_text(base, kDayText, language);
    ctx.r6 = guest::sign_extend(day);
    ctx.r7 = time_of_day;
  } else {
    ctx.r4 = kLastDayFormat;
    ctx.r5 = ui_text::localized_text(base, kLastDayText, language);
    ctx.r6 = time_of_day;
  }
  sub_82781950(ctx, base);

  const uint8_t alpha = vacation::menu_window(base).opacity2;
  text_header(base, text, kDayLabel, static_cast<float>(guest::to_s32(f32(base, kLabelX))),
              f32(base, kLabelY), alpha);
  store_u8(base, text + kTextStyle, 8);
  store_u8(base, text + kTextBits, (load_u8(base, text + kTextBits) & 0x0E) | 0x41);
  store_u8(base, text + kTextFlags, load_u8(base, text + kTextFlags) | 0xB0);
  text_scales(base, text, f32(base, kLabelWidth), f32(base, kOne));
  draw_text(ctx, base, text, 1);
  store_u8(base, text + kTextStyle, 7);
  store_u8(base, text + kTextBits, load_u8(base, text + kTextBits) | 0x08);
  draw_text(ctx, base, text, 0);
}

// The 60-frame blink clock: rising over the first half, falling over the
// second.
void step_blink(uint8_t* base) {
  int32_t counter = static_cast<int32_t>(load_u32(base, kBlinkCounter) + 1u) % kBlinkPeriod;
  store_u32(base, kBlinkCounter, static_cast<uint32_t>(counter));
  store_u8(base, kLabelFlag, 0);
  const float lo = f32(base, kZero), hi = f32(base, kOne);
  auto clamp = [&](float v) { return v < lo ? lo : (v > hi ? hi : v); };
  float value;
  if (counter < kBlinkHalf) {
    value = clamp(f32(base, kBlinkRate) * static_cast<float>(counter));
  } else {
    const float rise = clamp(f32(base, kBlinkRate) * static_cast<float>(counter - kBlinkHalf));
    value = guest::fma(rise, f32(base, kBlinkFall), hi);
  }
  store_f32(base, kBlinkValue, value);
}

void draw_notice(PPCContext& ctx, uint8_t* base, uint8_t alpha) {
  text_header(base, kNotice, kNoticeText, f32(base, kNoticeX), f32(base, kNoticeY), alpha);
  store_u8(base, kNotice + kTextStyle, 0);
  store_u8(base, kNotice + kTextBits,
           static_cast<uint8_t>((load_u8(base, kNotice + kTextBits) & 0x0E) + 1));
  store_u8(base, kNotice + kTextFlags, (load_u8(base, kNotice + kTextFlags) & 0xCF) | 0xB0);
  text_scales(base, kNotice, f32(base, kZero), f32(base, kOne));
  draw_text(ctx, base, kNotice, 0);
}

void draw_fixed_sprite(PPCContext& ctx, uint8_t* base, uint8_t alpha) {
  const uint32_t s = kSprite;
  store_u16(base, s + 0, 40);
  store_u16(base, s + 2, 257);
  store_u32(base, s + 4, 0x001A0001);
  store_f32(base, s + 12, f32(base, kSpriteX));
  store_f32(base, s + 16, f32(base, kSpriteY));
  store_u8(base, s + 20, 8);
  store_u8(base, s + 21, 80);
  store_u8(base, s + 23, 0x0C);
  store_f32(base, s + 24, f32(base, kOne));
  const bool wide = (load_u32(base, kFrameWord) & 1) != 0;
  store_f32(base, s + 28, f32(base, wide ? kOne : kNarrowScale));
  store_u32(base, s + 32, 0xFFFFFFFF);
  store_u32(base, s + 36, uint32_t{alpha} << 24 | 0x00FFFFFF);
  sub_82460E68(ctx, base);
  ctx.r3 = s;
  ctx.r4 = 0;
  ctx.r5 = 16;
  ctx.r6 = 0;
  sub_824DF090(ctx, base);
}

void init_box(vacation::FramePanel& box, float x, float y, float width, float height,
              uint32_t colour, uint8_t byte30) {
  box.x = x;
  box.y = y;
  box.width = width;
  box.height = height;
  box.colour = colour;
  box.second_colour = 0xFFFFFFFF;
  box.word24 = 0;
  box.byte30 = byte30;
  box.byte32 = 0xFF;
  box.byte33 = 0;
  box.byte34 = 0;
  box.byte29 = 1;
}

void draw_box(PPCContext& ctx, uint8_t* base, uint32_t box) {
  ctx.r3 = box;
  ctx.r4 = 0;
  sub_824E48C0(ctx, base);
}

// The name of the place: at night at place 11 the night name by the current
// girl's night choice (the last entry without a current girl).
uint32_t place_name(PPCContext& ctx, uint8_t* base, int32_t place, int32_t slot) {
  if (slot == 3 && place == kNightPlace) {
    sub_826CA8B0(ctx, base);
    const uint32_t girl = r32(ctx.r3);
    uint32_t entry = kNoGirlNightName;
    if (girl < records::kGirlCount) {
      entry = records::girl_profile(base, girl).status;
      if (entry > kNoGirlNightName) entry = kNoGirlNightName;
    }
    return load_u32(base, kNightNames + 4 * entry);
  }
  if (place < 0 || place >= kPlaceCount) return ui_text::kEmptyText;
  return load_u32(base, kPlaceNames + 4 * static_cast<uint32_t>(place));
}

}  // namespace

// Place panel of the vacation map: r4 = the map's step record, whose signed
// byte +1 is the place under the cursor. Draws nothing before the first time
// slot. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826C4738) {
  const int32_t counter = records::game_state(base).time_slot;
  if (counter < 0) {
    ctx.r3 = 1;
    return;
  }
  const int32_t day = counter / 4 + 1;
  const int32_t slot = counter % 4;
  const auto place = static_cast<int8_t>(load_u8(base, r32(ctx.r4) + 1));
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t text = frame.local(kStackText);

  ctx.r3 = guest::sign_extend(int32_t{place});
  ctx.r4 = kOthersList;
  sub_826B9AF8(ctx, base);
  const uint32_t others = r32(ctx.r3);
  draw_faces(ctx, base, frame.local(kStackIcon), place, others);
  draw_day_label(ctx, base, text, day, slot);
  step_blink(base);

  auto& w = vacation::menu_window(base);
  uint8_t screen_alpha = w.opacity2;
  const bool known_place = place >= 0 && place < kPlaceCount;
  if (known_place && load_u8(base, kNoticeFlags + static_cast<uint32_t>(place)) == 1) {
    screen_alpha = alpha_product(base, w.pulse_value, w.opacity1);
    draw_notice(ctx, base, screen_alpha);
  }

  if (w.partner_speaks != 0) {
    if (w.partner_speaks != w.partner_spoke) {
      ctx.r3 = kScheduleOwner;
      sub_826BF6F8(ctx, base);
    }
    ctx.r3 = kScheduleOwner;
    sub_826BF940(ctx, base);
  }

  draw_fixed_sprite(ctx, base, screen_alpha);

  uint8_t a = alpha_product(base, w.pulse_value, screen_alpha);
  if (a == 0) {
    ctx.r3 = 1;
    return;
  }
  const bool shown = (load_u32(base, kOverlayWord) == 0 && load_u8(base, kOverlayByte) == 0xFF) ||
                     load_u32(base, kShowWord) != 0;
  if (!shown) a = 0;

  auto& upper = guest::at<vacation::FramePanel>(base, kUpperBox);
  if (upper.byte29 == 0) {
    init_box(upper, f32(base, kLabelX), f32(base, kUpperY), f32(base, kUpperWidth),
             f32(base, kUpperHeight), 0xB4505050, 0x40);
    upper.style = 8;
  }
  upper.byte31 = a;
  draw_box(ctx, base, kUpperBox);
  uint32_t guard = load_u32(base, kOriginGuard);
  if ((guard & 1) == 0) {
    store_u32(base, kOriginGuard, guard |= 1);
    store_f32(base, kOriginX, upper.x);
  }
  if ((guard & 2) == 0) {
    store_u32(base, kOriginGuard, guard | 2);
    store_f32(base, kOriginY, guest::fma(float{upper.height}, f32(base, kHalf), float{upper.y}));
  }

  text_header(base, text, place_name(ctx, base, place, slot), f32(base, kOriginX),
              f32(base, kOriginY), a);
  store_u8(base, text + kTextStyle, 8);
  store_u8(base, text + kTextBits, 0x41);
  store_u8(base, text + kTextFlags, 0xB0);
  text_scales(base, text, f32(base, kNameWidth), f32(base, kPlainScale));
  draw_text(ctx, base, text, 0);

  auto& lower = guest::at<vacation::FramePanel>(base, kLowerBox);
  if (lower.byte29 == 0) {
    init_box(lower, upper.x, f32(base, kLowerY), upper.width, f32(base, kLowerHeight), 0, 80);
  }
  lower.byte31 = a;
  const uint8_t sub_state = w.transition_mode;
  lower.style = sub_state == 2 || sub_state == 3 || sub_state == 5 ? 8 : 5;
  draw_box(ctx, base, kLowerBox);

  if (counter == 3 && place == kNightPlace) {
    const uint32_t hint = frame.local(kStackHint);
    guest::v128 rect{};
    const float y =
        guest::fma(float{upper.height}, f32(base, kHalf), f32(base, kHintOffset) + float{upper.y});
    guest::v128_set_element(rect, 0, f32(base, kLabelX));
    guest::v128_set_element(rect, 1, y);
    guest::v128_set_element(rect, 2, f32(base, kZero));
    guest::v128_set_element(rect, 3, f32(base, kZero));
    ctx.v[1] = rect;
    ctx.f1 = f32(base, kUpperWidth);
    ctx.r3 = hint;
    ctx.r5 = 0;
    ctx.r6 = 1;
    sub_826C8CB0(ctx, base);
    auto& pair = guest::at<vacation::IndicatorPair>(base, hint);
    pair.scale = f32(base, kNarrowScale);
    pair.alpha = static_cast<float>(a) * f32(base, kBlinkValue) * f32(base, kByteFactor);
    ctx.r3 = hint;
    sub_826C8E40(ctx, base);
  }
  ctx.r3 = 1;
}
