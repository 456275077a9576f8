// The photo mode's heads-up display: the overlay record's words it owns, the
// game values that gate it, and the one engine its sprite drawers share. A
// drawer is a list of rows {sprite, x, y float, colour rule, x scale}; each
// row becomes one 40-byte sprite item of sheet 24 at shift + x, where digit
// rows pick sprite 6 + d from the drawer's value by the one digit rule.
#pragma once

#include <cstdint>
#include <span>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"
#include "ui/photo_mode/photo_controller.h"

namespace velra::game::photo_mode::hud {

// ---- The overlay record (kPhotoOverlay, 28 bytes) ----
constexpr uint32_t kFrameWidth = 0;    // float, screen pixels
constexpr uint32_t kFrameHeight = 4;   // float
constexpr uint32_t kLayerWord = 8;     // low byte: 2D layer of every HUD item
constexpr uint32_t kFadeLevel = 12;    // float, kept by the photo state machine
constexpr uint32_t kHintHoldOff = 16;  // non-zero: the button hint is not raised
constexpr uint32_t kHintNow = 20;      // condition of the button hint this frame
constexpr uint32_t kHintBefore = 24;   // and in the frame before

// ---- Game values ----
constexpr uint32_t kHudModeByte = 0x833B851B;  // the HUD runs only while it is 7
constexpr uint8_t kHudMode = 7;
constexpr uint32_t kGameMode = 0x833B84C8;  // the photo view runs in mode 4
constexpr uint32_t kViewMode = 4;
constexpr uint32_t kSceneOverride = 0x833B7458;  // 0 in the photo view
constexpr uint32_t kEventByte = 0x833B4C68;      // 1 in the photo view
constexpr uint32_t kCameraRaised = 0x83984904;
constexpr uint32_t kOverlaySuppressed = 0x83DC8A28;  // non-zero: no fade overlay
constexpr uint32_t kPauseByte = 0x833B8515;          // 1 while the event pause menu is up
constexpr uint32_t kDisplayFlags = 0x834A3250;       // bit 0: wide screen
constexpr uint32_t kScreenWidth = 0x834A3244;        // s32 screen pixels
constexpr uint32_t kScreenHeight = 0x834A324C;
constexpr uint32_t kDisplayWidth = 0x83DC8680;  // s32, the 2D layer's display size
constexpr uint32_t kDisplayHeight = 0x83DC8684;

// ---- Image floats ----
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kHalf = 0x820BD90C;

// ---- Sheet 24 ----
constexpr uint32_t kSheet = 24;
constexpr uint32_t kFirstDigit = 6;  // sprite 6 + d shows digit d
constexpr uint32_t kCell = 34;       // the cell behind a digit

inline bool wide_screen(const uint8_t* base) {
  return (guest::load_u32(base, kDisplayFlags) & 1) != 0;
}
// The three view words that gate the photo mode.
inline bool in_photo_view(const uint8_t* base) {
  return guest::load_u32(base, kGameMode) == kViewMode &&
         guest::load_u32(base, kSceneOverride) == 0 && guest::load_u8(base, kEventByte) == 1;
}

// Digit `place` (1, 10, 100, 1000) of v: (v mod 10 place) / place with the
// remainder of truncating division. A negative v (which the photo mode never
// makes) shows the digits of its magnitude, so that a digit row never names
// a sprite outside the ten digits.
constexpr uint32_t digit(int32_t v, int32_t place) {
  const int32_t d = (v % (10 * place)) / place;
  return static_cast<uint32_t>(d < 0 ? -d : d);
}

enum class Sprite : uint8_t {
  kFixed,            // `sprite` is the sprite
  kDigit,            // 6 + digit(value, `sprite`)
  kDigitUnlessZero,  // the same, and nothing when that digit is 0
};
enum class Colour : uint8_t {
  kWhite,  // 0xFFFFFFFF
  kFaded,  // the drawer's faded colour
};

struct Row {
  Sprite kind;
  uint32_t sprite;  // the sprite, or the place of a digit row
  int32_t x;        // added to the shift
  uint32_t y;       // guest address of the y float
  Colour colour = Colour::kWhite;
  uint32_t scale_x = kUnit;  // guest address of the x scale float
};

constexpr Row fixed(uint32_t sprite, int32_t x, uint32_t y, Colour colour = Colour::kWhite) {
  return {Sprite::kFixed, sprite, x, y, colour};
}
constexpr Row cell(int32_t x, uint32_t y) { return fixed(kCell, x, y); }
constexpr Row digit_row(int32_t place, int32_t x, uint32_t y) {
  return {Sprite::kDigit, static_cast<uint32_t>(place), x, y};
}

// One drawer's call: the item buffer in its stack frame, the shift, the
// layer of the overlay record, the value of its digit rows and the colour of
// its faded rows.
struct Painter {
  PPCContext& ctx;
  uint8_t* base;
  uint32_t item;
  int32_t shift;
  uint8_t layer;
  int32_t value = 0;
  uint32_t faded = 0xFFFFFFFF;

  void draw(const Row& row) const;
  void draw(std::span<const Row> rows) const {
    for (const Row& row : rows) draw(row);
  }
};

// The painter of a drawer called with r3 = overlay record, r4 = shift; its
// item lives at `item` in the caller's frame.
Painter painter(PPCContext& ctx, uint8_t* base, uint32_t item);

// The faded colour of fade value b: alpha = low byte of trunc(b x the image's
// alpha scale) over white.
uint32_t faded_colour(const uint8_t* base, float b);

}  // namespace velra::game::photo_mode::hud
