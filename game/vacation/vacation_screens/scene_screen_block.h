// The scene playlist screens' working record (SceneScreenBlock, guest
// 0x83DA3D98): the nine girls' scene catalogues, the working copies of their
// playlists, the girl choice screen's and the playlist editor's states and
// cursors, the panels of the girl choice screen, the per-girl item slots and
// item categories. Every screen routine of these screens is handed the
// block's address and reaches its fields from there. Beside it: the editor's
// display record, the girl position table and the menu sound offsets that
// both screens use. Main thread only.
//
// Per-girl arrays are indexed by a girl value 0 to 8; 9 means "none" and is
// never used as an index.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/ppc_memory.h"
#include "ui/menu_screens/menu_panel_records.h"
#include "vacation/vacation_records/playlist_save_block.h"

namespace velra::game::vacation {

constexpr uint32_t kSceneScreenBlock = 0x83DA3D98;
constexpr uint32_t kCatalogueEntries = 200;
constexpr uint32_t kGirlItemSlots = 312;
constexpr uint32_t kSceneGirls = 9;
constexpr uint32_t kNoGirlValue = 9;  // girl value of "none"
constexpr uint32_t kNoCategory = 9;   // empty category word and slot category

// The scenes one girl may put in her playlist, in girl position order; the
// entries of one group (+28) follow each other.
struct SceneCatalogue {
  SceneEntry entries[kCatalogueEntries];  // +44 n
  guest::be<int32_t> count;               // +8800 entries listed
  guest::be<int32_t> available;           // +8804 entries available
};
static_assert(sizeof(SceneCatalogue) == 8808);
static_assert(offsetof(SceneCatalogue, count) == 8800);
static_assert(offsetof(SceneCatalogue, available) == 8804);

// One slot of a girl's item table.
struct GirlItemSlot {
  guest::be<uint32_t> item;      // +0 item key, 0 = empty
  guest::be<uint32_t> category;  // +4 9 = none
  guest::be<int32_t> index;      // +8 -1 = none
  guest::be<uint32_t> word12;    // +12
};
static_assert(sizeof(GirlItemSlot) == 16);
static_assert(offsetof(GirlItemSlot, category) == 4);
static_assert(offsetof(GirlItemSlot, index) == 8);

struct SceneScreenBlock {
  guest::be<uint32_t> save_block;                    // +0 the PlaylistSaveBlock
  SceneCatalogue catalogues[kSceneGirls];            // +4 + 8808 g
  GirlPlaylist playlists[kSceneGirls];               // +79276 + 1096 g, the working copies
  guest::be<uint32_t> preview_entry;                 // +89140 SceneEntry being previewed
  FloatCountdown removal;                            // +89144 steps 15.., removed position, value
  menu_screens::MenuStripRecord strip;               // +89156 the nine girl positions
  menu_screens::MenuPanelRecord side_panel;          // +89304
  uint8_t profile_panel[80];                         // +89408
  menu_screens::MenuCaptionRecord info_panel;        // +89488 its opacity is the panel's level
  guest::be<int32_t> carousel[5];                    // +89572 keys two back .. two on, -1 = none
  uint8_t pad89592[20];                              //
  guest::be<uint32_t> item_key[kSceneGirls];         // +89612 + 4g current item of girl g
  guest::be<int32_t> fade;                           // +89648 0 to 15
  uint8_t playback;                                  // +89652 1 while a playback or preview runs
  uint8_t pad89653[3];                               //
  guest::be<uint32_t> choice_state;                  // +89656 girl choice screen, 0 to 6
  guest::be<int32_t> choice_cursor;                  // +89660 position 0 to 8
  guest::be<uint32_t> girl;                          // +89664 girl value shown, 9 = none
  uint8_t pad89668[72];                              //
  guest::be<float> share[kSceneGirls];               // +89740 + 4g available / listed
  uint8_t position_flags[kSceneGirls];               // +89776 + p 1 = can be chosen and played
  uint8_t pad89785[3];                               //
  guest::be<uint32_t> editor_state;                  // +89788 0 to 11
  guest::be<uint32_t> saved_editor_state;            // +89792
  guest::be<int32_t> playlist_cursor[kSceneGirls];   // +89796 + 4g -1 to count - 1
  guest::be<int32_t> catalogue_cursor[kSceneGirls];  // +89832 + 4g selected entry, -1 = none
  uint8_t preview_voice;                             // +89868
  uint8_t pad89869[3];                               //
  GirlItemSlot item_slots[kSceneGirls][kGirlItemSlots];  // +89872 + 4992 g
  uint8_t pad134800[324];                                //
  guest::be<uint32_t> categories[kSceneGirls][9];        // +135124 + 36 g, 9 = empty
};
static_assert(offsetof(SceneScreenBlock, catalogues) == 4);
static_assert(offsetof(SceneScreenBlock, playlists) == 79276);
static_assert(offsetof(SceneScreenBlock, preview_entry) == 0x15C34);
static_assert(offsetof(SceneScreenBlock, removal) == 0x15C38);
static_assert(offsetof(SceneScreenBlock, strip) == 0x15C44);
static_assert(offsetof(SceneScreenBlock, side_panel) == 0x15CD8);
static_assert(offsetof(SceneScreenBlock, profile_panel) == 0x15D40);
static_assert(offsetof(SceneScreenBlock, info_panel) == 0x15D90);
static_assert(offsetof(SceneScreenBlock, info_panel) +
                  offsetof(menu_screens::MenuCaptionRecord, opacity) ==
              89564);
static_assert(offsetof(SceneScreenBlock, carousel) == 0x15DE4);
static_assert(offsetof(SceneScreenBlock, item_key) == 0x15E0C);
static_assert(offsetof(SceneScreenBlock, fade) == 0x15E30);
static_assert(offsetof(SceneScreenBlock, playback) == 0x15E34);
static_assert(offsetof(SceneScreenBlock, choice_state) == 0x15E38);
static_assert(offsetof(SceneScreenBlock, choice_cursor) == 0x15E3C);
static_assert(offsetof(SceneScreenBlock, girl) == 0x15E40);
static_assert(offsetof(SceneScreenBlock, share) == 89740);
static_assert(offsetof(SceneScreenBlock, position_flags) == 0x15EB0);
static_assert(offsetof(SceneScreenBlock, editor_state) == 0x15EBC);
static_assert(offsetof(SceneScreenBlock, saved_editor_state) == 0x15EC0);
static_assert(offsetof(SceneScreenBlock, playlist_cursor) == 0x15EC4);
static_assert(offsetof(SceneScreenBlock, catalogue_cursor) == 0x15EE8);
static_assert(offsetof(SceneScreenBlock, preview_voice) == 0x15F0C);
static_assert(offsetof(SceneScreenBlock, item_slots) == 0x15F10);
static_assert(offsetof(SceneScreenBlock, categories) == 0x20FD4);
static_assert(sizeof(SceneScreenBlock) == 135448);

// The playlist editor's display record, read by its draw routine.
struct SceneScreenDisplay {
  uint8_t pad0[0x50];
  guest::be<float> fade;               // +0x50 fade counter x the fade unit
  guest::be<float> level54;            // +0x54
  guest::be<float> level58;            // +0x58
  uint8_t pad5c[4];                    //
  guest::be<uint32_t> word60;          // +0x60 cleared on every return to row 1
  guest::be<uint32_t> word64;          // +0x64 cleared when the carousel opens
  guest::be<float> row1_scroll;        // +0x68
  uint8_t pad6c[4];                    //
  guest::be<float> row2_scroll;        // +0x70
  uint8_t pad74[4];                    //
  guest::be<float> level78;            // +0x78
  guest::be<float> carousel_slide;     // +0x7C
  uint8_t pad80[4];                    //
  guest::be<uint32_t> texture_memory;  // +0x84 where the carousel textures were built
  uint8_t texture_headers[5][52];      // +0x88 + 52 i
  uint8_t render_textures[5][44];      // +0x18C + 44 i
  guest::be<uint32_t> words268[5];     // +0x268 cleared when the carousel opens
};
static_assert(offsetof(SceneScreenDisplay, fade) == 0x50);
static_assert(offsetof(SceneScreenDisplay, level58) == 0x58);
static_assert(offsetof(SceneScreenDisplay, word60) == 0x60);
static_assert(offsetof(SceneScreenDisplay, row1_scroll) == 0x68);
static_assert(offsetof(SceneScreenDisplay, row2_scroll) == 0x70);
static_assert(offsetof(SceneScreenDisplay, level78) == 0x78);
static_assert(offsetof(SceneScreenDisplay, carousel_slide) == 0x7C);
static_assert(offsetof(SceneScreenDisplay, texture_memory) == 0x84);
static_assert(offsetof(SceneScreenDisplay, texture_headers) == 0x88);
static_assert(offsetof(SceneScreenDisplay, render_textures) == 0x18C);
static_assert(offsetof(SceneScreenDisplay, words268) == 0x268);
static_assert(sizeof(SceneScreenDisplay) == 0x27C);
constexpr uint32_t kSceneScreenDisplay = 0x82E25B58;

// Girl position table of the girl choice screen: nine 12-byte rows, word +0
// of row p the girl value shown at position p.
constexpr uint32_t kGirlPositionTable = 0x82AAA178;
constexpr uint32_t kGirlPositionRow = 12;
constexpr uint32_t kGirlPositions = 9;

// The girl value at position p; 9 for a position past the table.
inline uint32_t position_girl(const uint8_t* base, uint32_t p) {
  return p < kGirlPositions ? guest::load_u32(base, kGirlPositionTable + kGirlPositionRow * p)
                            : kNoGirlValue;
}

// Byte offsets of the menu sound events in the table that the word at
// 0x839866A0 points to.
enum : uint32_t {
  kSceneSoundBack = 0x08,
  kSceneSoundCursor = 0x18,
  kSceneSoundCarouselStep = 0x1C,
  kSceneSoundCarouselOpen = 0x20,
  kSceneSoundInserted = 0x24,
  kSceneSoundRemoved = 0x28,
  kSceneSoundConfirm = 0x2C,
};
constexpr uint32_t kGirlRefusalSounds = 0x82194460;  // one event id per girl

inline SceneScreenBlock& scene_block(uint8_t* base, uint32_t address) {
  return guest::at<SceneScreenBlock>(base, address);
}

}  // namespace velra::game::vacation
