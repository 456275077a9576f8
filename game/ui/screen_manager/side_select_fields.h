// Fields of the side selection screen's records and of the menu lists it
// embeds that the commit, the item exchange, the closing menu draw and the
// fades read, by their guest offsets.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::screens {

// Cast slot tables: slot k joined (nonzero) and its cast index word.
constexpr uint32_t kSlotJoined = 0x83426238;
constexpr uint32_t kSlotCast = 0x83426248;

// `MenuList` fields (84-byte record).
constexpr uint32_t kMenuListVisibleRows = 20;  // u8
constexpr uint32_t kMenuListDrawRows = 21;     // u8
constexpr uint32_t kMenuListPitch = 28;        // f32
constexpr uint32_t kMenuListHighlightRow = 40;
constexpr uint32_t kMenuListFirst = 48;
constexpr uint32_t kMenuListCount = 52;      // s16
constexpr uint32_t kMenuListHighlight = 68;  // f32
constexpr uint32_t kMenuListSoundMask = 80;

// Selected entry of a list: (highlight row + first entry) modulo the count,
// 0 when the count is 0 or below.
inline int32_t menu_list_selected(const uint8_t* base, uint32_t list) {
  const int32_t count = static_cast<int16_t>(guest::load_u16(base, list + kMenuListCount));
  if (count <= 0) return 0;
  const int32_t sum = static_cast<int32_t>(guest::load_u32(base, list + kMenuListHighlightRow) +
                                           guest::load_u32(base, list + kMenuListFirst));
  return sum % count;
}

// The four item widgets and their descriptors, and the closing menu.
constexpr uint32_t kItemLists = 0x834A7AC8;        // + 84 m
constexpr uint32_t kItemDescriptors = 0x834A9DC0;  // + 8 m
constexpr uint32_t kClosingMenuList = 0x834A7C18;
constexpr uint32_t kClosingMenuEntries = 0x834A9DB8;

// `SideSelectState` and its players and positions.
constexpr uint32_t kSideSelect = 0x83C444A0;
constexpr uint32_t kSideSelectPhase = 920;
constexpr uint32_t kSideSelectClosingMotionValue = 1032;  // f32, `UiMotion` at +1024
inline uint32_t side_select_player(uint32_t state, uint32_t k) { return state + 16 * k; }
inline uint32_t side_select_position(uint32_t state, uint32_t n) { return state + 64 + 200 * n; }

}  // namespace velra::game::screens
