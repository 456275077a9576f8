// The race head-up display of one racer, drawn each time the race's 2D layer
// is drawn: counter icons, the seven-segment gauge, the banner, the racer
// column, the course map, the running time, the lap-time list, the speed
// read-out and dial, the lap counter, the race messages, the markers over
// racers with a result and the count number. Every piece is an item template
// of the image (position, size, colour, font, layer); the display only picks
// images, offsets, scales, colours and texts, and what is drawn.
#include "minigames/watercraft_physics/craft_math.h"
#include "minigames/watercraft_race/race_records.h"
#include "ui/drawing_2d/draw_list.h"
#include "velra_pch.h"

namespace {

namespace race = velra::game::watercraft;
namespace cm = velra::game::watercraft::craft_math;
namespace d2 = velra::game::drawing_2d;
using cm::k;

// `JetHudState` fields.
constexpr uint32_t kHud = 0x834D8BE0;
constexpr uint32_t kHudMessageB = kHud + 24;
constexpr uint32_t kHudMode = kHud + 40;
constexpr uint32_t kHudTextGate = kHud + 48;
constexpr uint32_t kHudGaugeFull = kHud + 64;
constexpr uint32_t kHudBanner = kHud + 68;
constexpr uint32_t kHudLapFade = kHud + 76;
constexpr uint32_t kHudHeight = kHud + 100;
constexpr uint32_t kSpecialMode = 2;

// Per-racer records and fields read here.
constexpr uint32_t kRacerChoiceRow = 4, kRacerChoiceColumn = 8, kRacerFilled = 720;
constexpr uint32_t kRaceTimes = 0x834E6CB0;  // `JetRaceTimes`, 56 bytes per racer
constexpr uint32_t kTimesLaps = 4, kTimesRunning = 16, kTimesMessage = 24;
constexpr uint32_t kProgressState = 4, kProgressLapWord = 52, kProgressLap = 56;
constexpr uint32_t kProgressCountsA = 68, kProgressGauge = 92;
constexpr uint32_t kProgressCountA = 236, kProgressCountB = 248, kProgressCountC = 256;
constexpr int32_t kOverlayState = 5;
constexpr uint32_t kSlotResult = 8;
constexpr uint32_t kBodySpeed = 60, kBodyPosition = 208;
constexpr uint32_t kInfoLaps = race::kRaceStatus + 16;
constexpr uint32_t kInfoColumn = race::kRaceStatus + 44;
constexpr uint32_t kCharacters = 0x833B8520;  // `CharacterState`, 152 bytes each
constexpr uint32_t kPortraits = 0x82BFC800;
constexpr uint32_t kPortraitCount = 18;
constexpr uint32_t kSaveDataWord = 0x82E95C64;

// Tables of the image.
constexpr uint32_t kIconCounts = 0x82B5EDB8;   // 44-byte rows, 3 x choice one + choice two
constexpr uint32_t kDialSteps = 0x82B49850;    // 27 image ids
constexpr uint32_t kMarkerTexts = 0x82E60698;  // a text address per language
constexpr uint32_t kFontHeights = 0x833BE2D0;  // 12 bytes per font, +8 the height
constexpr int32_t kLastDialStep = 26;
constexpr uint32_t kNoStep = 0xFFFFFFFFu;

// Texts and formats.
constexpr uint32_t kBannerText = 0x823C1680;
constexpr uint32_t kMessageA = 0x823910D0, kMessageB = 0x823C16AC;
constexpr uint32_t kTimeFormat = 0x823C16DC;
constexpr uint32_t kNumberFormat = 0x822A362C;
constexpr uint32_t kSpeedFormat = 0x823BCE3C;
constexpr uint32_t kLapCounterFormat = 0x823C16A0;
constexpr uint32_t kLapCounterText = 0x833DE328;

// The 2D layer's presentation block.
constexpr uint32_t kParams = d2::kUiLayoutFrame;
constexpr uint32_t kParamsOpacity = kParams + 20;
constexpr uint32_t kParamsLayer = kParams + 33;
constexpr uint8_t kBaseLayer = 5;

// Sheet 11 holds every HUD image.
constexpr uint32_t sheet11(uint32_t entry) { return 0x000B0000u | entry; }

// Item fields (sprite items and text items).
constexpr uint32_t kImage = 4, kSpriteX = 12, kSpriteY = 16, kLayer = 20, kMode = 22;
constexpr uint32_t kScaleX = 24, kScaleY = 28;
// A sprite item's second texture, which item kind 6 draws through; the
// colour (+36) stays the template's.
constexpr uint32_t kSecondTexture = offsetof(d2::DisplayItem2D, second_texture);
static_assert(kSecondTexture == 32);
constexpr uint32_t kText = 4, kTextX = 8, kTextY = 12, kTextColour = 16;
constexpr uint8_t kTextSecondPass = 0x08;

// The HUD's pieces: the item template each is drawn from, and how many bytes
// of it are copied into the frame first (0: the template itself is used and
// keeps what is set on it).
enum Piece : uint32_t {
  kCounterIcon,
  kGaugeSegment,
  kBanner,
  kColumnRow,
  kColumnOverlay,
  kRunningTime,
  kLapPlate,
  kLapNumber,
  kLapTime,
  kSpeedUnit,
  kSpeedValue,
  kDialFrame,
  kDialStep,
  kDialOverlay,
  kDialTopMark,
  kLapCounter,
  kResultMarker,
};
struct HudPiece {
  uint32_t item;
  uint32_t copied;
};
constexpr HudPiece kPieces[] = {
    {0x82E71470, 0},   // counter icon
    {0x82E7157C, 0},   // gauge segment
    {0x82E7128C, 0},   // banner (text)
    {0x82E715A4, 40},  // racer-column row
    {0x82E71340, 40},  // racer-column overlay
    {0x82E71268, 36},  // running time (text)
    {0x82E71240, 0},   // lap-list row plate
    {0x82E711F8, 0},   // lap number (text)
    {0x82E713B4, 0},   // lap time (text)
    {0x82E71530, 0},   // speed unit
    {0x82E7131C, 0},   // speed value (text)
    {0x82E71424, 0},   // dial frame
    {0x82E714C0, 40},  // dial step
    {0x82E7138C, 40},  // dial overlay
    {0x82E715F0, 40},  // dial top mark
    {0x82E714E8, 0},   // lap counter (text)
    {0x82E7121C, 36},  // result marker (text)
};
constexpr uint32_t templ(Piece p) { return kPieces[p].item; }

// The frame of the display: text buffers and the copied pieces.
constexpr uint32_t kFrameSize = 0x200;
constexpr uint32_t kTimeBuffer = 0x50, kSpeedBuffer = 0x90, kCountBuffer = 0xB0;
constexpr uint32_t kCopyA = 0xD0, kCopyB = 0x100, kCopyC = 0x130, kMessageItem = 0x160;

uint32_t u32(const uint8_t* base, uint32_t a) { return guest::load_u32(base, a); }
int32_t s32(const uint8_t* base, uint32_t a) { return static_cast<int32_t>(u32(base, a)); }
float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

class HudDraw {
 public:
  HudDraw(PPCContext& ctx, uint8_t* base, const guest::Frame& frame)
      : ctx_(ctx), base_(base), sp_(frame.sp()) {}

  uint32_t local(uint32_t offset) const { return sp_ + offset; }

  // The item to fill for a piece: the template itself, or its copy at the
  // frame offset given.
  uint32_t piece(Piece p, uint32_t frame_offset = 0) {
    if (kPieces[p].copied == 0) return kPieces[p].item;
    const uint32_t copy = local(frame_offset);
    guest::copy_guest(base_, copy, kPieces[p].item, kPieces[p].copied);
    return copy;
  }

  void submit(uint32_t item) {
    ctx_.r3 = item;
    sub_824DF1C8(ctx_, base_);
  }
  void submit(uint32_t item, uint32_t image) {
    guest::store_u32(base_, item + kImage, image);
    submit(item);
  }
  void shadow(uint32_t item) {
    ctx_.r3 = item;
    sub_824DF2D0(ctx_, base_);
  }
  void text(uint32_t item) {
    ctx_.r3 = item;
    ctx_.r4 = 1;
    sub_824DF368(ctx_, base_);
  }
  void format(uint32_t buffer, uint32_t fmt, int32_t a, int32_t b = 0) {
    ctx_.r3 = buffer;
    ctx_.r4 = fmt;
    ctx_.r5 = guest::sign_extend(a);
    ctx_.r6 = guest::sign_extend(b);
    sub_82781950(ctx_, base_);
  }
  void format_time(uint32_t buffer, int32_t ms) {
    ctx_.r3 = buffer;
    ctx_.r4 = static_cast<uint32_t>(ms);
    sub_82646920(ctx_, base_);
  }

  // Sets the high nibble of an item's +22 (the draw mode), keeping the low.
  void set_mode(uint32_t item, uint8_t mode) {
    guest::store_u8(base_, item + kMode,
                    static_cast<uint8_t>((guest::load_u8(base_, item + kMode) & 0x0F) | mode << 4));
  }

  void offsets(float x, float y) {
    guest::store_f32(base_, kParams + 0, x);
    guest::store_f32(base_, kParams + 4, y);
  }
  void neutral_offsets() { offsets(zero(), zero()); }
  void move_x(float dx) { guest::store_f32(base_, kParams + 0, f32(base_, kParams + 0) + dx); }
  void move_y(float dy) { guest::store_f32(base_, kParams + 4, f32(base_, kParams + 4) + dy); }

  float zero() const { return k(base_, cm::kZero); }
  float one() const { return k(base_, cm::kOne); }
  float half() const { return k(base_, 0x820BD90C); }

  // Width and height of a sprite image of the sheets.
  uint32_t rect(uint32_t image) const {
    return u32(base_, d2::kSpriteBanks + 4 * (image >> 16)) + 12 * (image & 0xFFFF);
  }
  float extent(uint32_t image, uint32_t low) const {
    const uint32_t r = rect(image);
    const auto a = static_cast<int16_t>(guest::load_u16(base_, r + low));
    const auto b = static_cast<int16_t>(guest::load_u16(base_, r + low + 4));
    return static_cast<float>(b - a);
  }
  float width(uint32_t image) const { return extent(image, 0); }
  float height(uint32_t image) const { return extent(image, 2); }

 private:
  PPCContext& ctx_;
  uint8_t* base_;
  uint32_t sp_;
};

uint32_t racer_progress(uint32_t i) { return race::kRacerProgress + 288 * i; }
uint32_t race_times(uint32_t i) { return kRaceTimes + 56 * i; }
uint32_t slot_result(uint32_t i) { return race::kRaceSlots + 44 * i + kSlotResult; }

// The language byte of the save data; no save data reads as language 0.
uint32_t language(const uint8_t* base) {
  const uint32_t save = u32(base, kSaveDataWord);
  return save == 0 ? 0 : guest::load_u8(base, save + 4);
}

// The column picture of racer i's character, false for a character number
// past the 18 pictures of the table (the words after it are other tables).
bool portrait(const uint8_t* base, uint32_t i, uint32_t& image) {
  const uint8_t code = guest::load_u8(base, kCharacters + 152 * i + 1);
  const uint8_t number = guest::load_u8(base, race::kCharacterNumbers + code);
  if (number >= kPortraitCount) return false;
  image = u32(base, kPortraits + 4 * number);
  return true;
}

// The number of counter icons of the racer's two set-up choices; a choice
// outside 0..2 has no row of the table and shows none.
int32_t icon_count(const uint8_t* base, uint32_t racer) {
  const int32_t a = s32(base, racer + kRacerChoiceRow);
  const int32_t b = s32(base, racer + kRacerChoiceColumn);
  if (a < 0 || a > 2 || b < 0 || b > 2) return 0;
  return s32(base, kIconCounts + 44 * static_cast<uint32_t>(3 * a + b));
}

// Low byte of the 64-bit truncation, as an alpha byte is formed.
uint8_t alpha_byte(float v) { return static_cast<uint8_t>(guest::to_s64(v)); }

// Text item of a race message or the count number, built in the frame.
void message_item(uint8_t* base, uint32_t item, uint32_t text, float y, uint8_t flags) {
  const float zero = k(base, cm::kZero), half = k(base, 0x820BD90C);
  guest::store_u16(base, item + 0, 36);
  guest::store_u16(base, item + 2, 265);
  guest::store_u32(base, item + kText, text);
  guest::store_f32(base, item + kTextX, zero);
  guest::store_f32(base, item + kTextY, y);
  guest::store_u32(base, item + kTextColour, 0xFFFFFFFFu);
  guest::store_u8(base, item + 20, 85);
  guest::store_u8(base, item + 21, 0);
  guest::store_u8(base, item + 22, 0x21);
  guest::store_u8(base, item + 23, flags);
  guest::store_f32(base, item + 24, zero);
  guest::store_f32(base, item + 28, half);
  guest::store_f32(base, item + 32, half);
}

// A count value of 1 to 5 that is below the count so far replaces it.
void take_count(int32_t c, int32_t& count) {
  if (c >= 1 && c <= 5 && c < count) count = c;
}

}  // namespace

// r3 = the calling 2D layer's record (+16 its opacity). Draws the HUD of the
// racer in `JetHudState` +0; an index outside the four racers draws nothing.
// r3 = 1. Leaves the presentation block with neutral offsets, the caller's
// opacity and base layer 5.
PPC_FUNC_IMPL(__imp__sub_8263DB38) {
  const uint32_t caller = guest::r32(ctx.r3);
  const uint32_t r = u32(base, kHud);
  const int32_t mode = int32_t{race::kPlayMode(base)};
  sub_82460E68(ctx, base);
  guest::store_u8(base, kParamsLayer, kBaseLayer);
  const float opacity = f32(base, caller + 16);
  guest::store_f32(base, kParamsOpacity, opacity);

  guest::Frame frame(ctx, base, kFrameSize);
  HudDraw hud(ctx, base, frame);
  hud.neutral_offsets();
  if (r >= race::kRacerCount) {
    ctx.r3 = 1;
    return;
  }
  const uint32_t racer = race::racer_address(r);
  const uint32_t progress = racer_progress(r);
  const uint32_t times = race_times(r);
  const bool has_result = u32(base, slot_result(r)) != 0;
  const float zero = hud.zero(), one = hud.one();
  const float height_scale = f32(base, kHudHeight);

  // Counter icons: filled ones carry a second image at an offset.
  {
    const uint32_t icon = hud.piece(kCounterIcon);
    const int32_t n = icon_count(base, racer);
    const int32_t filled = s32(base, racer + kRacerFilled);
    const float step = hud.width(sheet11(0xCC)) * f32(base, icon + kScaleX) + one;
    for (int32_t i = 0; i < n; ++i) {
      if (i < filled) {
        hud.submit(icon, sheet11(0xCC));
        const uint32_t x = u32(base, icon + kSpriteX), y = u32(base, icon + kSpriteY);
        const uint8_t m = guest::load_u8(base, icon + kMode);
        guest::store_f32(base, icon + kSpriteX, f32(base, icon + kSpriteX) + k(base, 0x82B497AC));
        guest::store_f32(base, icon + kSpriteY, f32(base, icon + kSpriteY) + k(base, 0x82B497B0));
        hud.set_mode(icon, 4);
        hud.submit(icon, sheet11(0xCD));
        guest::store_u32(base, icon + kSpriteX, x);
        guest::store_u32(base, icon + kSpriteY, y);
        guest::store_u8(base, icon + kMode, m);
      } else {
        hud.submit(icon, sheet11(0xCB));
      }
      hud.move_x(step);
    }
    hud.neutral_offsets();
  }

  // The seven-segment gauge, scaled in height for this step only.
  {
    const uint32_t segment = hud.piece(kGaugeSegment);
    const int32_t level = s32(base, kHudGaugeFull) > 0 ? 7 : s32(base, progress + kProgressGauge);
    const uint32_t scale_y = u32(base, segment + kScaleY);
    guest::store_f32(base, segment + kScaleY, f32(base, segment + kScaleY) * height_scale);
    const float step =
        guest::fma(hud.width(sheet11(0xD1)), f32(base, segment + kScaleX), -k(base, 0x821CD584));
    // The back segments are kind 6 with the texture of sheet 11's entry 0xD0
    // as their second texture; the front ones have none.
    const uint32_t back_texture = u32(base, hud.rect(sheet11(0xD0)) + 8);
    for (int32_t s = 0; s < 7; ++s) {
      hud.set_mode(segment, 6);
      guest::store_u32(base, segment + kSecondTexture, back_texture);
      hud.submit(segment, sheet11(0xD1));
      hud.set_mode(segment, 0);
      guest::store_u32(base, segment + kSecondTexture, 0xFFFFFFFFu);
      hud.submit(segment, sheet11(s < level ? 0xCF : 0xCE));
      hud.move_x(step);
    }
    guest::store_u32(base, segment + kScaleY, scale_y);
    hud.neutral_offsets();
  }

  // The banner, fading in with its timer, drawn twice (the second pass with
  // bit 3 of +22).
  if (const float t = f32(base, kHudBanner); t > zero) {
    const uint32_t banner = hud.piece(kBanner);
    const float f = t > k(base, 0x8228BBA8) ? one : t * k(base, 0x823EBE1C);
    const uint8_t alpha = alpha_byte(f * k(base, 0x82289470));
    guest::store_u32(base, banner + kTextColour, uint32_t{alpha} << 24 | 0x00FFFFFFu);
    guest::store_u32(base, banner + kText, kBannerText);
    hud.text(banner);
    guest::store_u8(base, banner + 22, guest::load_u8(base, banner + 22) | kTextSecondPass);
    hud.text(banner);
    guest::store_u8(base, banner + 22, guest::load_u8(base, banner + 22) & ~kTextSecondPass);
  }

  // The racer column in standings order, the HUD racer's row enlarged.
  {
    const uint32_t row = hud.piece(kColumnRow, kCopyA);
    const uint32_t overlay = hud.piece(kColumnOverlay, kCopyB);
    const uint32_t row_t = templ(kColumnRow), overlay_t = templ(kColumnOverlay);
    guest::store_u32(base, overlay + kImage, sheet11(0xD2));
    const float dx = f32(base, row_t + kSpriteX), dy = f32(base, row_t + kSpriteY);
    const float enlarge = k(base, 0x821CE5A8);
    // Rows step by the height of racer 0's picture (none: no height).
    uint32_t first = 0;
    const float first_height = portrait(base, 0, first) ? hud.height(first) : 0.0f;
    const float row_step =
        first_height * height_scale * f32(base, row + kScaleY) + k(base, 0x839865B8);
    for (uint32_t c = 0; c < 4; ++c) {
      // A column word outside the four racers names no racer: skipped. A
      // racer whose character has no picture keeps its row, left empty.
      const uint32_t idx = u32(base, kInfoColumn + 4 * c);
      if (idx >= race::kRacerCount || u32(base, race::kRacerPresent + 4 * idx) == 0) continue;
      uint32_t image = 0;
      if (!portrait(base, idx, image)) {
        hud.move_y(row_step);
        continue;
      }
      guest::store_u32(base, row + kImage, image);
      const uint8_t layer = guest::load_u8(base, row_t + kLayer);
      float sx = f32(base, row_t + kScaleX), sy = f32(base, row_t + kScaleY);
      if (idx == r) {
        sx = sx * enlarge;
        sy = sy * enlarge;
        guest::store_u8(base, row + kLayer, layer);
      } else {
        guest::store_u8(base, row + kLayer, static_cast<uint8_t>(layer + 1));
      }
      guest::store_f32(base, row + kScaleX, sx);
      guest::store_f32(base, row + kScaleY, sy * height_scale);
      hud.submit(row);
      if (s32(base, racer_progress(idx) + kProgressState) == kOverlayState) {
        guest::store_u8(base, overlay + kLayer, guest::load_u8(base, row + kLayer));
        guest::store_f32(base, overlay + kSpriteX, f32(base, overlay_t + kSpriteX) + dx);
        guest::store_f32(base, overlay + kSpriteY, f32(base, overlay_t + kSpriteY) + dy);
        guest::store_f32(base, overlay + kScaleX, f32(base, overlay_t + kScaleX) * enlarge);
        guest::store_f32(base, overlay + kScaleY,
                         enlarge * (height_scale * f32(base, overlay_t + kScaleY)));
        hud.submit(overlay);
      }
      hud.move_y(row_step);
    }
    hud.neutral_offsets();
  }

  // The course map.
  ctx.r3 = caller;
  ctx.r4 = kHud;
  sub_8263EA98(ctx, base);

  // The running time; its font's row height also spaces the lap list.
  const uint32_t time_buffer = hud.local(kTimeBuffer);
  float list_step;
  {
    const uint32_t running = hud.piece(kRunningTime, kCopyC);
    guest::store_u32(base, running + kText, time_buffer);
    const int32_t ms = guest::to_s32(f32(base, times + kTimesRunning) + hud.half());
    const uint32_t font = guest::load_u8(base, running + 22) >> 4;
    const auto font_height = static_cast<float>(s32(base, kFontHeights + 12 * font + 8));
    const int32_t row_height = guest::to_s32(k(base, 0x82BF6D94) * font_height);
    list_step = k(base, 0x839865B4) + static_cast<float>(row_height);
    hud.format_time(time_buffer, ms);
    if (u32(base, kHudTextGate) != 0 && !has_result) hud.text(running);
  }

  // The finished lap times, faded by the list's fade.
  if (const float fade = f32(base, kHudLapFade); fade > zero) {
    hud.offsets(k(base, 0x82B497C0), k(base, 0x82B497C4));
    guest::store_f32(base, kParamsOpacity, opacity * fade);
    const uint32_t plate = hud.piece(kLapPlate);
    const uint32_t number = hud.piece(kLapNumber), lap_time = hud.piece(kLapTime);
    guest::store_u32(base, plate + kImage, sheet11(0x13));
    guest::store_u32(base, number + kText, time_buffer);
    guest::store_u32(base, lap_time + kText, time_buffer);
    for (int32_t n = 0; n < 3; ++n) {
      const int32_t t = s32(base, times + kTimesLaps + 4 * static_cast<uint32_t>(n));
      if (t > 0) {
        hud.shadow(plate);
        hud.submit(plate);
        hud.format(time_buffer, kNumberFormat, n + 1);
        hud.text(number);
        hud.format_time(time_buffer, t);
        hud.text(lap_time);
      }
      hud.move_y(list_step);
    }
    guest::store_f32(base, kParamsOpacity, opacity);
  }

  // The speed read-out, in the unit of the language.
  const float speed = f32(base, race::rig_address(r) + kBodySpeed);
  {
    hud.offsets(k(base, 0x82B497C8), k(base, 0x82B497CC));
    const bool first_unit = language(base) == 1;
    const uint32_t unit = hud.piece(kSpeedUnit), value = hud.piece(kSpeedValue);
    const float factor = first_unit ? k(base, 0x823EC728) : one;
    guest::store_u32(base, unit + kImage, sheet11(first_unit ? 0x14 : 0x15));
    const uint32_t speed_buffer = hud.local(kSpeedBuffer);
    guest::store_u32(base, value + kText, speed_buffer);
    hud.format(speed_buffer, kSpeedFormat, guest::to_s32(speed * factor));
    if (u32(base, kHudTextGate) != 0) {
      hud.text(value);
      hud.shadow(unit);
      hud.submit(unit);
    }
  }

  // The speed dial: frame, then the step's pieces at the frame's position.
  {
    hud.neutral_offsets();
    const float x = cm::unit_clamp(base, (speed - k(base, 0x821CE7D4)) * k(base, 0x823EC610));
    const int32_t s =
        std::clamp(guest::to_s32(x * k(base, 0x823EBDFC) + hud.half()), 0, kLastDialStep);
    const uint32_t dial = hud.piece(kDialFrame);
    const uint32_t fx = u32(base, dial + kSpriteX), fy = u32(base, dial + kSpriteY);
    const uint8_t m = guest::load_u8(base, dial + kMode);
    const float back = k(base, 0x821E2CE4);
    guest::store_f32(base, dial + kSpriteX, f32(base, dial + kSpriteX) - back);
    guest::store_f32(base, dial + kSpriteY, f32(base, dial + kSpriteY) - back);
    hud.set_mode(dial, 4);
    hud.submit(dial, sheet11(0xC3));
    guest::store_u32(base, dial + kSpriteX, fx);
    guest::store_u32(base, dial + kSpriteY, fy);
    guest::store_u8(base, dial + kMode, m);
    hud.submit(dial, sheet11(0xA6));

    const uint32_t step_image = u32(base, kDialSteps + 4 * static_cast<uint32_t>(s));
    if (step_image != kNoStep) {
      const struct {
        Piece piece;
        uint32_t image;
      } rows[] = {
          {kDialStep, step_image}, {kDialOverlay, sheet11(0xA7)}, {kDialTopMark, sheet11(0xA8)}};
      const size_t count = s == kLastDialStep ? 3 : 2;
      for (size_t i = 0; i < count; ++i) {
        const uint32_t item = hud.piece(rows[i].piece, kCopyA);
        guest::store_u32(base, item + kImage, rows[i].image);
        guest::store_f32(base, item + kSpriteX,
                         f32(base, item + kSpriteX) + f32(base, dial + kSpriteX));
        guest::store_f32(base, item + kSpriteY,
                         f32(base, item + kSpriteY) + f32(base, dial + kSpriteY));
        hud.submit(item);
      }
    }
  }

  // The lap counter, "lap of laps", while the racer has no result.
  if (!has_result) {
    const int32_t laps = s32(base, kInfoLaps);
    const int32_t v =
        s32(base, progress + kProgressLapWord) < laps ? s32(base, progress + kProgressLap) : laps;
    const int32_t n =
        std::min(std::max(static_cast<int32_t>(static_cast<uint32_t>(v) + 1u), 1), laps);
    hud.format(kLapCounterText, kLapCounterFormat, n, laps);
    const uint32_t counter = hud.piece(kLapCounter);
    guest::store_u32(base, counter + kText, kLapCounterText);
    hud.text(counter);
  }

  // The race messages; message A may also give the count number.
  int32_t count = 0x7FFFFFFF;
  const uint32_t message = hud.local(kMessageItem);
  if (has_result ||
      (u32(base, kHudTextGate) == kSpecialMode && u32(base, kHudMode) == kSpecialMode)) {
    if (u32(base, times + kTimesMessage) != 0) {
      const int32_t c = s32(base, progress + kProgressCountA);
      if (c >= 1 && c <= 5) {
        if (u32(base, progress + kProgressCountsA) != 0) count = c;
        message_item(base, message, kMessageA, k(base, 0x821CE47C), 0xB0);
        hud.text(message);
      }
    } else if (u32(base, kHudMessageB) != 0) {
      message_item(base, message, kMessageB, k(base, 0x821CE47C), 0xB0);
      hud.text(message);
    }
  }

  // Markers over the racers with a result, faded by their projected depth.
  // Every marker fades from the template's alpha.
  {
    hud.neutral_offsets();
    const uint32_t marker_t = templ(kResultMarker);
    const uint32_t marker = hud.piece(kResultMarker, kCopyB);
    guest::store_u32(base, marker + kText, u32(base, kMarkerTexts + 4 * language(base)));
    const float fade = k(base, 0x823EC8F0);
    const float alpha = guest::load_u8(base, marker_t + kTextColour);
    for (uint32_t i = 0; i < race::kRacerCount; ++i) {
      if (u32(base, slot_result(i)) == 0) continue;
      cm::Vec4 v = velra::game::engine::load_vec4(base, race::rig_address(i) + kBodyPosition);
      v[1] = v[1] + f32(base, marker_t + kTextY);
      ctx.r3 = marker + kTextX;
      ctx.r4 = marker + kTextY;
      velra::game::engine::set_vreg(ctx, 1, v);
      sub_82640268(ctx, base);
      const auto d = static_cast<float>(ctx.f1);
      if (!(d > zero)) continue;
      const float a = cm::unit_clamp(base, (d - k(base, 0x821CE30C)) * fade);
      guest::store_u8(base, marker + kTextColour, alpha_byte(a * alpha));
      hud.text(marker);
    }
  }

  // The count number: the smallest of the sources of this race mode.
  if (mode == 0 || mode == 3) take_count(s32(base, progress + kProgressCountB), count);
  if (mode == 4 && u32(base, kHudMode) == kSpecialMode)
    take_count(s32(base, progress + kProgressCountC), count);
  if (count != 0x7FFFFFFF) {
    hud.neutral_offsets();
    const uint32_t buffer = hud.local(kCountBuffer);
    message_item(base, message, buffer, k(base, 0x823EB98C), 0xF0);
    hud.format(buffer, kNumberFormat, count);
    hud.text(message);
  }
  ctx.r3 = 1;
}
