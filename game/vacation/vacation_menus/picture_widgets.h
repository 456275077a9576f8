// The vacation screens' picture widgets: one portrait widget and fifteen
// icon widgets, each bound to one of two display records whose off-screen
// surfaces the screen block set-up prepares once, and the globals of the
// portrait's cross-fade. All of it lives in static guest memory and is used
// on the guest main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/records/picture_widgets.h"
#include "velra_pch.h"

namespace velra::game::vacation {

using guest::be;

using records::AssetWidgetRecord;
using records::PictureDisplayRecord;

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
