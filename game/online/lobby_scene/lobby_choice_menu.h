// The lobby's choice menu (LobbyChoiceMenu at 0x82E2AE44): a pop-up list of
// three or four commands beside a fixed point of the lobby's 3D scene. Its
// item rule, its per-frame step and its layout, shared by the menu's own
// routines, the lobby flow's menu steps and the member menu's controller.
// Big-endian guest memory; main guest thread only.
#pragma once

#include <cstdint>

#include "online/lobby_scene/lobby_windows.h"
#include "ppc/guest.h"

namespace velra::game::online {

// The two item lists of the game image (arrays of 32-bit item kinds 0 to 3).
constexpr uint32_t kChoiceItemsFour = 0x821E2888, kChoiceItemsThree = 0x821E2898;
constexpr uint32_t kChoiceKindTexts = 0x821E2878;  // text id of kind k at +4k, kinds 0 to 3
constexpr uint32_t kChoiceKinds = 4;

struct ChoiceMenuItems {
  uint32_t items;
  int32_t count;
};
// The item rule: the four items when word +272 of the online session state
// is 1, else the three (also while there is no session state).
ChoiceMenuItems choice_menu_items(const uint8_t* base);

// Opens the menu from nothing: shown and hidden at rest, the opening step
// from its opening time, no closing step, the cursor on the first of the
// items the session asks for.
void start_choice_menu(uint8_t* base);

// The menu's clamp of a fade value: below 0 or unordered the low clamp value,
// then at or past full the high one (the panel fade's clamp, which keeps an
// unordered value, otherwise).
inline float choice_clamp(const uint8_t* base, float value) {
  return fade_clamp(base,
                    value == value ? value : static_cast<float>(guest::load_f64(base, kFadeLow)));
}

// The menu's per-frame step, as the flow's steps and the member menu run it:
// the item rule (r3 = the menu), then the fade and countdown step.
void choice_menu_step(PPCContext& ctx, uint8_t* base);

// Where the menu stands on the 1280 x 720 screen: the anchor (the scene
// point's screen position) and the panel's centre at rest, held inside the
// screen margins and floored to whole pixels. (x, y) = the projected point.
struct ChoiceMenuPlace {
  float ax, ay, px, py;
};
ChoiceMenuPlace place_choice_menu(const uint8_t* base, float x, float y, int32_t item_count);

// The pop-up panel's height for `item_count` rows.
float choice_panel_height(const uint8_t* base, int32_t item_count);

// The panel's growth while it opens and closes: the centre on its way from the
// anchor to its resting place, the scale (with the opening wobble) and the
// growth factor t. The wobble's sine is the guest runtime's.
struct ChoicePanelGrowth {
  float cx, cy, scale, t;
};
ChoicePanelGrowth grow_choice_panel(PPCContext& ctx, uint8_t* base, float shown, float hidden,
                                    const ChoiceMenuPlace& at);

}  // namespace velra::game::online
