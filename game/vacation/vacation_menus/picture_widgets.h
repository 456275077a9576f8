// The vacation screens' picture widgets: one portrait widget and fifteen
// icon widgets, each bound to one of two display records whose off-screen
// surfaces the screen block set-up prepares once, and the globals of the
// portrait's cross-fade. All of it lives in static guest memory and is used
// on the guest main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "velra_pch.h"

namespace velra::game::vacation {

using guest::be;

// Where a widget's picture is shown: the display data word for the picture
// set-up, the surface record it renders into (0 = none) with its size and
// pixel memory, and the display parameter.
struct PictureDisplayRecord {
  be<uint32_t> display_word;
  be<uint32_t> surface;  // 0x83DA3BA8 (portrait) or 0x83DA3C08 (icons); 0 none
  be<uint16_t> width, height;
  be<uint32_t> pixels;
  be<uint16_t> parameter;
  uint8_t pad18[2];
};
static_assert(sizeof(PictureDisplayRecord) == 20);
static_assert(offsetof(PictureDisplayRecord, pixels) == 12);
static_assert(offsetof(PictureDisplayRecord, parameter) == 16);

// One picture widget (the portrait or an icon).
struct AssetWidgetRecord {
  be<uint16_t> display_index;  // 0 the portrait, 1-15 the icons
  be<uint16_t> asset;          // picture asset id, 0xFFFF none
  uint8_t state;               // 0 inactive, 1 waiting for the picture, 2 ready
  uint8_t active;
  uint8_t variant;
  uint8_t layer;        // draw layer of its queued draw
  be<uint32_t> colour;  // alpha, red, green, blue
  be<float> x, y, width, height;
  be<uint32_t> display;  // its PictureDisplayRecord
  be<uint32_t> word32;
};
static_assert(sizeof(AssetWidgetRecord) == 36);
static_assert(offsetof(AssetWidgetRecord, colour) == 8 && offsetof(AssetWidgetRecord, x) == 12);
static_assert(offsetof(AssetWidgetRecord, display) == 28);

// The vacation screens' block: set-up flag, the two display records and the
// portrait id kept across screens.
struct VacationScreenBlock {
  uint8_t set_up;
  uint8_t pad1[3];
  PictureDisplayRecord portrait;
  PictureDisplayRecord icons;
  be<uint16_t> saved_portrait;  // 0xFFFF none
};
static_assert(sizeof(VacationScreenBlock) == 46);
static_assert(offsetof(VacationScreenBlock, icons) == 24);
static_assert(offsetof(VacationScreenBlock, saved_portrait) == 44);

constexpr uint32_t kScreenBlock = 0x83971634;
constexpr uint32_t kPortraitDisplay = kScreenBlock + offsetof(VacationScreenBlock, portrait);
constexpr uint32_t kIconDisplay = kScreenBlock + offsetof(VacationScreenBlock, icons);
constexpr uint32_t kPortraitWidget = 0x83971378;
constexpr uint32_t kIconWidgets = 0x8397139C;  // 15 widgets
constexpr uint32_t kIconWidgetCount = 15;
constexpr uint32_t kNoPicture = 0xFFFF;

// The portrait's cross-fade: the picture faded out, the frames counted
// against the duration and the {start, end} alpha pair.
constexpr uint32_t kFadePicture = 0x839715EC;  // u16, 0xFFFF none
constexpr uint32_t kFadeElapsed = 0x839715B8;
constexpr uint32_t kFadeDuration = 0x83971630;
constexpr uint32_t kFadeAlphas = 0x83971374;  // start byte, end byte

inline uint32_t icon_widget(uint32_t k) { return kIconWidgets + 36 * k; }
inline AssetWidgetRecord& widget(uint8_t* base, uint32_t address) {
  return guest::at<AssetWidgetRecord>(base, address);
}
inline VacationScreenBlock& screen_block(uint8_t* base) {
  return guest::at<VacationScreenBlock>(base, kScreenBlock);
}

}  // namespace velra::game::vacation
