// Globals of the game-flow screens: the settings screen's page, sub-state and
// per-page cursors, the music choices it keeps in step with its panel, and
// the user that controls the menu while the flow hands it to one user alone.
// Everything here runs on the main guest thread, so nothing is locked.
#pragma once

#include <cstdint>

#include "guest.h"
#include "velra_pch.h"

namespace velra::game::screens {

using guest::be;
using guest::Global;

// State of the game-flow screens. On the settings screen: 1 sound page, 2
// music page, 3 display page (on page 1), 5 after the switch to screen 7 (on
// page 4), 0 elsewhere. 17, 18 and 38 mean that `FlowUser` alone controls the
// menus.
constexpr Global<be<uint32_t>> kFlowState{0x83984F50};
// Index (0-3) of the user that controls the menu.
constexpr Global<be<int16_t>> kFlowUser{0x83984F54};

constexpr uint32_t kFlowSoundPage = 1;
constexpr uint32_t kFlowMusicPage = 2;
constexpr uint32_t kFlowDisplayPage = 3;
constexpr uint32_t kFlowAfterSwitch = 5;

inline bool flow_single_user(uint32_t state) { return state == 17 || state == 18 || state == 38; }

// Settings screen pages: 0 top menu, 1 a settings page (named by the flow
// state), 2-6 the data-reset dialogue, 4 also after the switch to screen 7.
constexpr Global<be<int16_t>> kFlowPage{0x83984F4C};
// Cursor of page p at +2p.
constexpr uint32_t kFlowCursors = 0x834A3930;
constexpr int kFlowCursorCount = 7;
inline constexpr uint32_t flow_cursor(int page) {
  return kFlowCursors + 2u * static_cast<uint32_t>(page);
}

constexpr Global<be<int16_t>> kFlowTrack{0x83984F58};        // music-test track of the sound page
constexpr Global<be<int16_t>> kMusicSetCurrent{0x83984F5C};  // music set chosen on the music page
constexpr Global<be<int16_t>> kMusicSetShown{0x83984F60};    // music set last shown by the panel
constexpr Global<be<int16_t>> kMusicSetAtEntry{
    0x83984F64};  // music set when the screen was entered
constexpr Global<be<uint32_t>> kVoicePick{
    0x83984F68};  // voice test drawn when the sound page opens
constexpr Global<be<uint32_t>> kFlowFrames{
    0x83984F6C};  // frames of the reset dialogue's first/last page
constexpr Global<be<int16_t>> kSettingsWait{0x83DC8A80};  // frames left of the save pause
// Custom track chosen on the music page: 0 none, else track + 1.
constexpr Global<be<int16_t>> kCustomTrackCurrent{0x82B84EDC};
constexpr Global<be<int16_t>> kCustomTrackShown{
    0x82B84F58};  // custom track last shown by the panel

}  // namespace velra::game::screens
