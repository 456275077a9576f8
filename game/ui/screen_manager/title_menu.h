// The title menu's records: the block just below the screen manager with
// its two lists, and the 28-byte entries of both lists.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ui/screen_manager/screen_manager.h"

namespace velra::game::screens {

// One entry of the title menu's lists.
struct TitleMenuItem {
  be<int32_t> kind;   // selection mode (main list) or script id (second list)
  be<int32_t> sound;  // 0: the decide sound; else the confirm sound (4 also shows the marker)
  uint8_t target;     // screen of a confirm; 255 hands over to the online screens
  uint8_t pad9[3];
  be<uint32_t> text;  // literal text used when text_id is -1
  be<int32_t> text_id;
  be<uint32_t> word20;
  be<int32_t> state;  // 3 enabled, 0 hidden; any non-zero value is present
};
static_assert(sizeof(TitleMenuItem) == 28);

// Header of an entry array: the entries and their count.
struct TitleMenuItems {
  be<uint32_t> entries;
  be<int32_t> count;
};

struct TitleMenuBlock {
  be<int32_t> selection;      // cursor among the enabled entries
  be<int32_t> second_cursor;  // cursor of the second list
  be<float> float8;
  be<float> float12;
  be<int32_t> phase;  // 0 main list, 1 second list
  TitleMenuItems main_items;
  uint8_t main_list[84];  // `MenuList` of the main list (its geometry)
  TitleMenuItems second_items;
  uint8_t second_list[84];  // `MenuList` of the second list
  be<uint32_t> first_player_input;
};
static_assert(sizeof(TitleMenuBlock) == 208);
static_assert(offsetof(TitleMenuBlock, main_items) == 20 &&
              offsetof(TitleMenuBlock, main_list) == 28);
static_assert(offsetof(TitleMenuBlock, second_items) == 112 &&
              offsetof(TitleMenuBlock, second_list) == 120);

constexpr uint32_t kTitleMenu = 0x834BCF10;
static_assert(kTitleMenu + sizeof(TitleMenuBlock) == kScreenManager);
constexpr Global<TitleMenuBlock> kTitleMenuBlock{kTitleMenu};
constexpr uint32_t kTitleMainItems = kTitleMenu + offsetof(TitleMenuBlock, main_items);
constexpr uint32_t kTitleMainList = kTitleMenu + offsetof(TitleMenuBlock, main_list);
constexpr uint32_t kTitleSecondItems = kTitleMenu + offsetof(TitleMenuBlock, second_items);
constexpr uint32_t kTitleSecondList = kTitleMenu + offsetof(TitleMenuBlock, second_list);
constexpr uint32_t kTitleSecondCursor = kTitleMenu + offsetof(TitleMenuBlock, second_cursor);
constexpr uint32_t kTitleEntries = 0x82B83F50;  // the main list's five entries
constexpr int32_t kTitleEntryCount = 5;
constexpr uint32_t kTitleLayerList = 0x833B93D8;  // `UiList` of UI window layer 0
constexpr int32_t kEntryEnabled = 3;
constexpr int32_t kKindShownWithSave = 5;
constexpr int32_t kSoundShowsMarker = 4;
constexpr uint32_t kScriptId = 0x83985090;      // script of the script screen (upper halfword)
constexpr uint32_t kPlayerActive = 0x83426238;  // four words, one per player slot

// The n-th present entry of an entry array, or its first entry.
uint32_t title_entry(const uint8_t* base, uint32_t items, int32_t n);

}  // namespace velra::game::screens
