// The display records of the vacation shop window (UI window 19) and the
// globals its callbacks keep: fixed guest addresses and the fields the open
// and per-frame callbacks set. The row, panel and bar records are laid out by
// their own drawers; only the fields the window fills in each frame are named
// here. Main thread only.
#pragma once

#include <cstdint>

namespace velra::game::vacation {

// Display records.
inline constexpr uint32_t kShopInfoPanel = 0x83974E78;
inline constexpr uint32_t kShopListPageRecord = 0x83974678;
inline constexpr uint32_t kShopRowRecords = 0x839746A8;
inline constexpr uint32_t kShopRowRecordSize = 260;
inline constexpr uint32_t kShopRowCount = 6;
inline constexpr uint32_t kShopCursorBar = 0x83974DE8;
inline constexpr uint32_t kShopSpecialPanel = 0x83974D10;
inline constexpr uint32_t kShopNumberPanel = 0x83974DB4;
inline constexpr uint32_t kShopPreviousPage = 0x83974CC0;
inline constexpr uint32_t kShopNextPage = 0x83974F00;

// `ShopRowRecord` fields the window sets before the row drawer runs.
inline constexpr uint32_t kRowNameText = 44, kRowNameColour = 56, kRowPriceText = 80;
inline constexpr uint32_t kRowPriceColour = 92, kRowX = 228, kRowY = 232;
inline constexpr uint32_t kRowScaleX = 236, kRowScaleY = 240, kRowOpacity = 244, kRowSlide = 248;

// `ShopInfoPanel` fields: frame x and y, the name text pointer, slide offset.
inline constexpr uint32_t kInfoFrameX = 0, kInfoFrameY = 4, kInfoNameText = 40, kInfoSlide = 116;
// `ShopCursorBar` fields: bar y and slide offset.
inline constexpr uint32_t kBarY = 124, kBarSlide = 132;
// `ShopSpecialPanel` fields: the first sprite's x and y, the third's x and y.
inline constexpr uint32_t kSpecialFirstX = 12, kSpecialFirstY = 16;
inline constexpr uint32_t kSpecialThirdX = 92, kSpecialThirdY = 96;
// x offset of the list-and-page record and of the number panel.
inline constexpr uint32_t kPanelSlide = 36;

// Globals of the window.
inline constexpr uint32_t kShopLastPosition = 0x8397266C;  // u16 selected position last frame
inline constexpr uint32_t kShopRestCounter = 0x83972BEC;   // u32 frames since it changed, 0-4
inline constexpr uint32_t kShopRestFull = 4;
inline constexpr uint32_t kShopRowPosition = 0x83DCBC00;  // u32 item position of the drawn row
inline constexpr uint32_t kShopRowPositionCopy = 0x83DCBC18;
inline constexpr uint32_t kShopRowWord = 0x83DCBC1C;
inline constexpr uint32_t kShopPriceText = 0x83DCBC20;  // wide price text of the drawn row

// Window modes (`VacationVisitState` +52).
inline constexpr uint32_t kShopModeNoPages = 0, kShopModeNoPagesToo = 6;
inline constexpr uint32_t kShopModePanelsOnly = 7, kShopModeRested = 8, kShopModeHidden = 10;

}  // namespace velra::game::vacation
