// Records of the selection screens' panels: the selection strip of nine
// entry pictures with the players' cursors, the caption panel and the
// picture / name-plate / profile panel. Each screen owns its records (static
// or inside its screen block); the panels only draw from them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::menu_screens {

using guest::be;

constexpr int kStripEntries = 9;
constexpr int kStripPlayers = 4;
constexpr int32_t kStripNoEntry = 9;  // cursor word of a player on no entry

// Selection strip: nine entry pictures in frames, up to four cursors.
struct MenuStripRecord {
  uint8_t item[40];                        // scratch sprite item, rebuilt before every submission
  be<float> opacity;                       // the screen's fade value, written before each draw
  be<int32_t> last_cursor[kStripPlayers];  // a change starts the entry's pop
  be<int32_t> picture[kStripEntries];      // picture index k shows (k + 2) << 16
  be<int32_t> player_count;                // 1 to 4
  be<float> level[kStripEntries];          // brightness of each entry
  uint8_t unused136[12];
};
static_assert(sizeof(MenuStripRecord) == 148);
static_assert(offsetof(MenuStripRecord, opacity) == 40);
static_assert(offsetof(MenuStripRecord, last_cursor) == 44);
static_assert(offsetof(MenuStripRecord, picture) == 60);
static_assert(offsetof(MenuStripRecord, player_count) == 96);
static_assert(offsetof(MenuStripRecord, level) == 100);

// Caption panel: one text in the player's language, chosen by its kind.
struct MenuCaptionRecord {
  uint8_t unused0[40];
  uint8_t text_item[36];  // type-36 text item, initialised on every call
  be<float> opacity;      // written by the screen before each draw
  be<int32_t> kind;       // 0 to 3, the last kind drawn
};
static_assert(sizeof(MenuCaptionRecord) == 84);
static_assert(offsetof(MenuCaptionRecord, text_item) == 40);
static_assert(offsetof(MenuCaptionRecord, opacity) == 76);
static_assert(offsetof(MenuCaptionRecord, kind) == 80);

// Picture panel (all 104 bytes) or name-plate / profile panel (the first 80).
struct MenuPanelRecord {
  uint8_t item[40];      // sprite item, rebuilt before every submission
  uint8_t box[36];       // rectangle record of the backdrop
  be<float> opacity;     // written by the screen before each draw
  be<float> fade_in;     // level of the current picture
  be<float> fade_out;    // level of the previous picture
  be<int32_t> current;   // current entry, 9 = none
  be<int32_t> previous;  // previous entry, 9 = none
  uint8_t unused96[8];
};
static_assert(sizeof(MenuPanelRecord) == 104);
static_assert(offsetof(MenuPanelRecord, box) == 40);
static_assert(offsetof(MenuPanelRecord, opacity) == 76);
static_assert(offsetof(MenuPanelRecord, fade_in) == 80);
static_assert(offsetof(MenuPanelRecord, current) == 88);
static_assert(offsetof(MenuPanelRecord, previous) == 92);
constexpr uint32_t kNamePlatePanelSize = 80;

// Records of the vacation selection screen with the name plate (static).
constexpr uint32_t kVacationStrip = 0x83973C40;
constexpr uint32_t kVacationCaption = 0x83973ED8;
constexpr uint32_t kVacationNamePlate = 0x83973F30;
constexpr uint32_t kVacationPicture = 0x83973F80;

// Offsets of the records inside the block of the vacation selection screen
// with the profile panel.
constexpr uint32_t kProfileScreenStrip = 0x15C44;
constexpr uint32_t kProfileScreenPicture = 0x15CD8;
constexpr uint32_t kProfileScreenProfile = 0x15D40;
constexpr uint32_t kProfileScreenCaption = 0x15D90;

}  // namespace velra::game::menu_screens
