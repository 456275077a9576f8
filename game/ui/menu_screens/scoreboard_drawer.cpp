// The volleyball scoreboard's drawing, every frame while its window is
// shown: changed scores are taken over digit by digit, each changed digit
// pops in on its screen spring while the digit it replaces fades out over 16
// frames, and the separator, the four players' pictures and the digits are
// drawn faded with the window. The two digit routines are one glyph engine
// with a row each saying where their arguments are.
#include "ui/menu_screens/result_screens.h"
#include "ui/window_manager/ui_text.h"
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace {

using namespace velra::game;
using namespace velra::game::result_screens;

// Guest globals.
constexpr uint32_t kScores = 0x839528B6;      // team 0, team 1 (volleyball match state)
constexpr uint32_t kWideScreen = 0x834A3250;  // bit 0: widescreen display
constexpr uint32_t kPresentationFlag = 0x833BB6AE;
constexpr uint32_t kCharacterStates = 0x833B8520;  // 152-byte records, character code at +1
constexpr uint32_t kGirlCodes = 0x82BE4B58;
constexpr uint32_t kGlyphLookUp = 0x82BF6DA4;  // the font's character mapper
constexpr uint32_t kGlyphPages = 0x82C04090;

// Constants of the image.
constexpr uint32_t kFrameStep = 0x821CD7C4;
constexpr uint32_t kScoreboardAlpha = 0x82003290;
constexpr uint32_t kFlipStep = 0x823EB9D8;
constexpr uint32_t kFadeFrom = 0x82BF6DE0;
constexpr uint32_t kFadeTo = 0x82BF6DE4;
constexpr uint32_t kPopStart = 0x821CE85C;
constexpr uint32_t kWidePictures = 0x82BF6B20;
constexpr uint32_t kNarrowPictures = 0x82BF6B30;
constexpr uint32_t kGlyphY = 0x823EC94C;
constexpr uint32_t kGlyphScale = 0x82194838;
constexpr uint32_t kTeam0Tens = 0x822002D4;
constexpr uint32_t kTeam0OneShift = 0x82289380;
constexpr uint32_t kTeam0Units = 0x821E28D0;
constexpr uint32_t kTeam1Tens = 0x821CE848;
constexpr uint32_t kTeam1OneShift = 0x821E2CE4;
constexpr uint32_t kPictureScale = 0x82200B40;
constexpr int32_t kUnitsAfterTens = 85;
constexpr int32_t kUnitsAlone = 48;
constexpr int32_t kPictureOffset = 640;
constexpr uint16_t kFlipFrames = 16;

float image_float(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// One glyph item on the stack: the wide character at `text` (already
// written), font 2, centred on (x, y), drawn through the presentation block.
void submit_glyph(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t text, float x,
                  uint32_t colour, float scale) {
  guest::store_u16(base, item + 0, 36);
  guest::store_u16(base, item + 2, 265);
  guest::store_u32(base, item + 4, text);
  guest::store_f32(base, item + 8, x);
  guest::store_f32(base, item + 12, image_float(base, kGlyphY));
  guest::store_u32(base, item + 16, colour);
  guest::store_u32(base, item + 20, 0);
  guest::store_u8(base, item + 20, 0x55);
  guest::store_u8(base, item + 21, 4);
  const uint8_t font = guest::load_u8(base, item + 22);
  guest::store_u8(base, item + 22, static_cast<uint8_t>((font & 0x0E) | 0x21));
  guest::store_u8(base, item + 23, guest::load_u8(base, item + 23) | 0xB0);
  guest::store_f32(base, item + 24, ui::rest_progress(base));
  guest::store_f32(base, item + 28, scale);
  guest::store_f32(base, item + 32, scale);
  ctx.r3 = item;
  ctx.r4 = 1;
  sub_824DF368(ctx, base);
}

// Where a digit routine finds its arguments (argument slots: 0 = r3, 1 = r4, ...).
struct DigitGlyphRow {
  uint8_t entry;    // the ScoreDigitEntry
  int8_t digit;     // the digit; -1: the entry's own digit
  uint8_t side;     // 0: the glyph stands left of x, else right of it
  uint8_t colour;   // colour word; its alpha is scaled by the fade
  bool fading_out;  // alpha factor one - fade instead of the fade
  bool sprung;      // scale f3 times the glyph scale instead of the glyph scale
};

constexpr DigitGlyphRow kNewDigit{1, -1, 4, 6, false, true};  // r4, its digit, r7, r9
constexpr DigitGlyphRow kOldDigit{0, 1, 3, 4, true, false};   // r3, r4, r6, r7

void draw_digit_glyph(PPCContext& ctx, uint8_t* base, const DigitGlyphRow& row) {
  const uint32_t entry = static_cast<uint32_t>(guest::call_argument(ctx, base, row.entry));
  const auto& digit_entry = guest::at<ScoreDigitEntry>(base, entry);
  const int32_t digit = row.digit < 0
                            ? digit_entry.digit
                            : static_cast<int32_t>(guest::call_argument(ctx, base, row.digit));
  const bool right = static_cast<uint32_t>(guest::call_argument(ctx, base, row.side)) != 0;
  const uint32_t colour = static_cast<uint32_t>(guest::call_argument(ctx, base, row.colour));
  const float x = static_cast<float>(ctx.f1);
  const float glyph_scale = image_float(base, kGlyphScale);
  const float scale = row.sprung ? static_cast<float>(ctx.f3) * glyph_scale : glyph_scale;
  const float fade = digit_entry.fade;
  const float factor = row.fading_out ? ui::full_progress(base) - fade : fade;

  guest::Frame frame(ctx, base, 0x90);
  const uint32_t item = frame.local(0x50);
  const uint32_t text = frame.local(0x80);
  const auto character = static_cast<uint16_t>(digit + 0x30);
  guest::store_u16(base, text, character);
  guest::store_u16(base, text + 2, 0);
  guest::fill_guest(base, item, 0, 36);

  ctx.r3 = character;
  ctx.r4 = 0;
  guest::call_indirect(ctx, base, guest::load_u32(base, kGlyphLookUp));
  const uint32_t glyph = static_cast<uint32_t>(ctx.r3);
  const uint32_t record =
      guest::load_u32(base, kGlyphPages + 4 * (glyph >> 16)) + 12 * (glyph & 0xFFFF);
  const int32_t width = static_cast<int16_t>(guest::load_u16(base, record + 4)) -
                        static_cast<int16_t>(guest::load_u16(base, record));
  const int32_t half = guest::divw(guest::to_s32(static_cast<float>(width) * glyph_scale), 2);
  const float placed = right ? x + static_cast<float>(half) : x - static_cast<float>(half);
  const float alpha = static_cast<float>(colour >> 24) * factor;
  const uint32_t faded =
      (colour & 0x00FFFFFF) | ((static_cast<uint32_t>(guest::to_s32(alpha)) & 0xFF) << 24);
  submit_glyph(ctx, base, item, text, placed, faded, scale);
}

// One spring step of a digit's pop: r = the new scale.
float step_spring(uint8_t* base, uint32_t index, float dt) {
  return ui::advance_spring(base, guest::at<ui::UiSpring>(base, ui::kScreenSprings + 16 * index),
                            dt);
}

void draw_new_digit(PPCContext& ctx, uint8_t* base, uint32_t entry, float x, float scale,
                    uint32_t side, uint32_t colour) {
  ctx.r4 = entry;
  ctx.f1 = x;
  ctx.f2 = image_float(base, kGlyphY);
  ctx.f3 = scale;
  ctx.r7 = side;
  ctx.r9 = colour;
  sub_824F11D8(ctx, base);
}

void draw_old_digit(PPCContext& ctx, uint8_t* base, uint32_t entry, int32_t digit, float x,
                    uint32_t side, uint32_t colour) {
  ctx.r3 = entry;
  ctx.r4 = guest::sign_extend(digit);
  ctx.f1 = x;
  ctx.r6 = side;
  ctx.r7 = colour;
  sub_824F13A0(ctx, base);
}

void draw_player(PPCContext& ctx, uint8_t* base, uint32_t player, int32_t x, uint32_t alpha) {
  ctx.r4 = player;
  ctx.r5 = static_cast<uint32_t>(x) & 0xFFFF;
  ctx.r6 = 136;
  ctx.r8 = alpha;
  sub_824F1560(ctx, base);
}

// Takes a team's new score over into its two digit entries: a digit that
// changes keeps its predecessor, restarts its flip and pops from the small
// scale on its spring.
void take_over(uint8_t* base, ScoreboardRecord& record, uint32_t team, int8_t score) {
  record.previous_score[team] = record.score[team];
  record.score[team] = score;
  const int32_t digits[2] = {score % 10, score / 10};
  for (uint32_t d = 0; d < 2; ++d) {
    ScoreDigitEntry& entry = record.digits[2 * team + d];
    if (digits[d] == entry.digit) continue;
    entry.previous = entry.digit;
    entry.digit = static_cast<int8_t>(digits[d]);
    entry.counter = 0;
    auto& spring = guest::at<ui::UiSpring>(base, ui::kScreenSprings + 16 * (2 * team + d + 1));
    spring.acceleration = ui::rest_progress(base);
    spring.velocity = ui::rest_progress(base);
    spring.position = image_float(base, kPopStart);
    spring.target = ui::full_progress(base);
  }
}

// Counts a digit's flip on and sets its fade along the flip.
void count_flip(const uint8_t* base, ScoreDigitEntry& entry) {
  const uint16_t c = entry.counter;
  if (c >= kFlipFrames) return;
  entry.counter = static_cast<uint16_t>(c + 1);
  float v = static_cast<float>(c) * image_float(base, kFlipStep);
  if (v > ui::full_progress(base)) v = ui::full_progress(base);
  if (v < ui::rest_progress(base)) v = ui::rest_progress(base);
  const float a = image_float(base, kFadeFrom);
  const float b = image_float(base, kFadeTo);
  entry.fade = guest::fma(b - a, v, a);
}

}  // namespace

// Per-frame callback of the scoreboard window: r3 = its UiWindow, r4 = the
// ScoreboardRecord. Draws in a 1280 x 720 virtual screen and with its own
// spring gains, and puts the virtual screen and the gains back. The intro
// ends once the window is fully faded in; until then no score is taken over.
// While paused the pops stand still but the flips go on. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824F0A60) {
  const uint32_t window = static_cast<uint32_t>(ctx.r3);
  const uint32_t address = static_cast<uint32_t>(ctx.r4);
  auto* record = &guest::at<ScoreboardRecord>(base, address);
  record->presentation = ui_text::kPresentationBlock;
  const float zero = ui::rest_progress(base);
  const float one = ui::full_progress(base);
  float dt = guest::load_u8(base, ui::kPauseByte) == 1 ? zero : image_float(base, kFrameStep);

  const uint32_t alpha = ui_text::fade_alpha(base, guest::at<ui::UiWindow>(base, window).progress);
  const float faded = image_float(base, kScoreboardAlpha) * static_cast<float>(alpha);
  const uint32_t colour = (ui_text::fade_alpha(base, faded) << 24) | 0x00FFFFFF;

  const bool swapped = record->side_swap != 0;
  int8_t scores[2] = {static_cast<int8_t>(guest::load_u8(base, kScores)),
                      static_cast<int8_t>(guest::load_u8(base, kScores + 1))};
  if (swapped) std::swap(scores[0], scores[1]);
  // The pictures: team 0 first and second, team 1 first and second.
  static constexpr uint32_t kPlayers[2][4] = {{0, 2, 3, 1}, {1, 3, 2, 0}};
  const uint32_t* players = kPlayers[swapped ? 1 : 0];

  if (record->intro != 0 && alpha >= 255) record->intro = 0;
  if (record->intro != 0) {
    dt = zero;
  } else {
    for (uint32_t t = 0; t < 2; ++t) {
      if (scores[t] != record->score[t]) take_over(base, *record, t, scores[t]);
      for (uint32_t d = 0; d < 2; ++d) count_flip(base, record->digits[2 * t + d]);
    }
  }
  const bool nine_to_ten = record->score[1] == 10 && record->previous_score[1] == 9;

  ctx.r3 = 1280;
  ctx.r4 = 720;
  sub_824E3FC8(ctx, base);
  sub_82460E68(ctx, base);
  record = &guest::at<ScoreboardRecord>(base, address);
  record->alpha = faded;
  guest::store_u32(base, ui::kDamping, guest::load_u32(base, address + 52));
  guest::store_u32(base, ui::kStiffness, guest::load_u32(base, address + 56));
  const uint32_t pictures =
      (guest::load_u32(base, kWideScreen) & 1) != 0 ? kWidePictures : kNarrowPictures;
  auto picture_x = [&](uint32_t word) {
    return static_cast<int32_t>(guest::load_u32(base, pictures + 4 * word)) + kPictureOffset;
  };

  // The separator.
  {
    guest::Frame frame(ctx, base, 0x90);
    const uint32_t item = frame.local(0x50);
    const uint32_t text = frame.local(0x80);
    guest::store_u16(base, text, 0x2D);
    guest::store_u16(base, text + 2, 0);
    guest::fill_guest(base, item, 0, 36);
    submit_glyph(ctx, base, item, text, zero, colour, image_float(base, kGlyphScale));
  }

  auto entry_address = [&](uint32_t i) { return address + 4 + 8 * i; };
  auto entry = [&](uint32_t i) -> ScoreDigitEntry& {
    return guest::at<ScoreboardRecord>(base, address).digits[i];
  };

  // Team 0: pictures, tens (only above 0), units (always).
  draw_player(ctx, base, players[0], picture_x(0), alpha);
  draw_player(ctx, base, players[1], picture_x(2), alpha);
  if (entry(1).digit > 0) {
    const float scale = step_spring(base, 2, dt);
    const float x = image_float(base, kTeam0Tens);
    draw_new_digit(ctx, base, entry_address(1), x, scale, 0, colour);
    if (entry(1).previous > 0 && float{entry(1).fade} < one) {
      draw_old_digit(ctx, base, entry_address(1), entry(1).previous, x, 0, colour);
    }
  }
  {
    const float scale = step_spring(base, 1, dt);
    auto units_x = [&](int32_t digit) {
      return (digit == 1 ? image_float(base, kTeam0OneShift) : zero) -
             image_float(base, kTeam0Units);
    };
    draw_new_digit(ctx, base, entry_address(0), units_x(entry(0).digit), scale, 0, colour);
    if (float{entry(0).fade} < one) {
      draw_old_digit(ctx, base, entry_address(0), entry(0).previous, units_x(entry(0).previous), 0,
                     colour);
    }
  }

  // Team 1: pictures, tens, units; the units move right of a shown tens digit.
  draw_player(ctx, base, players[2], picture_x(3), alpha);
  draw_player(ctx, base, players[3], picture_x(1), alpha);
  int32_t units_offset = kUnitsAlone;
  if (entry(3).digit > 0) {
    const float scale = step_spring(base, 4, dt);
    const ScoreboardRecord& r = guest::at<ScoreboardRecord>(base, address);
    const float tens = image_float(base, kTeam1Tens);
    const float shift = image_float(base, kTeam1OneShift);
    const float x = tens + (r.score[1] < 10 && entry(3).digit == 1 ? shift : zero);
    draw_new_digit(ctx, base, entry_address(3), x, scale, 1, colour);
    if (float{entry(3).fade} < one) {
      // Reaching 10 from 9, the 9 that leaves the units fades out where the
      // new tens digit stands.
      const int32_t old = nine_to_ten ? entry(2).previous : entry(3).previous;
      const float old_x =
          tens + (guest::at<ScoreboardRecord>(base, address).previous_score[1] < 10 && old == 1
                      ? shift
                      : zero);
      draw_old_digit(ctx, base, entry_address(3), old, old_x, 1, colour);
    }
    units_offset = kUnitsAfterTens;
  }
  {
    const float scale = step_spring(base, 3, dt);
    auto units_x = [&](int32_t digit) {
      return (digit == 1 ? image_float(base, kTeam1OneShift) : zero) +
             static_cast<float>(units_offset);
    };
    draw_new_digit(ctx, base, entry_address(2), units_x(entry(2).digit), scale, 1, colour);
    if (!nine_to_ten && float{entry(2).fade} < one) {
      draw_old_digit(ctx, base, entry_address(2), entry(2).previous, units_x(entry(2).previous), 1,
                     colour);
    }
  }

  guest::store_u32(base, ui::kDamping, guest::load_u32(base, ui::kDampingValue));
  guest::store_u32(base, ui::kStiffness, guest::load_u32(base, ui::kStiffnessValue));
  guest::store_u8(base, kPresentationFlag, 0);
  ctx.r3 = guest::load_u32(base, ui_text::kDisplayWidth);
  ctx.r4 = guest::load_u32(base, ui_text::kDisplayHeight);
  sub_824E3FC8(ctx, base);
  ctx.r3 = 1;
}

// A score digit that pops in: r4 = its ScoreDigitEntry (digit and fade), f1 =
// x, f3 = its spring scale, r7 = side (0: left of x), r9 = colour, its alpha
// scaled by the fade.
PPC_FUNC_IMPL(__imp__sub_824F11D8) { draw_digit_glyph(ctx, base, kNewDigit); }

// A score digit that fades out: r3 = the ScoreDigitEntry (its fade), r4 = the
// digit, f1 = x, r6 = side, r7 = colour, its alpha scaled by one - the fade;
// at the plain glyph scale.
PPC_FUNC_IMPL(__imp__sub_824F13A0) { draw_digit_glyph(ctx, base, kOldDigit); }

// A player's picture on the scoreboard: r4 = player 0-3, r5 = x, r8 = alpha
// byte; the picture of the player's girl in picture row 0.
PPC_FUNC_IMPL(__imp__sub_824F1560) {
  const uint32_t player = static_cast<uint32_t>(ctx.r4);
  const auto x = static_cast<uint16_t>(ctx.r5);
  const auto alpha = static_cast<uint8_t>(ctx.r8);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t picture = frame.local(0x50);
  guest::fill_guest(base, picture, 0, 16);
  const uint8_t code = guest::load_u8(base, kCharacterStates + 152 * player + 1);
  guest::store_u16(base, picture + 0, x);
  guest::store_u16(base, picture + 2, 136);
  guest::store_u8(base, picture + 4, guest::load_u8(base, kGirlCodes + code));
  guest::store_u8(base, picture + 5, 0);
  guest::store_u8(base, picture + 6, alpha);
  guest::store_u8(base, picture + 7, 4);
  guest::store_u8(base, picture + 8, 0);
  guest::store_u8(base, picture + 9, 1);
  guest::store_f32(base, picture + 12, image_float(base, kPictureScale));
  ctx.r3 = picture;
  sub_824E55E0(ctx, base);
}
