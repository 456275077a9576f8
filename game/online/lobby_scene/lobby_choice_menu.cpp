// The lobby's choice menu record: which items it lists, its fade and
// highlight countdown, and the entry of its drawing. The lobby flow's menu
// steps and the member menu's controller run these three each frame, in this
// order: items, step, draw.
#include "online/lobby_scene/lobby_choice_menu.h"

#include <cmath>

#include "online/session/net_records.h"
#include "velra_pch.h"

namespace velra::game::online {

using guest::r32;

namespace {

constexpr uint32_t kSessionFourItems = 272;      // word of the online session state: 1 = four items
constexpr uint32_t kHighlightStep = 0x820021F0;  // f32: highlight progress per frame of the pop
constexpr int32_t kHighlightFrames = 8;

LobbyChoiceMenu& menu_at(uint8_t* base, uint32_t menu) {
  return guest::at<LobbyChoiceMenu>(base, menu);
}

}  // namespace

ChoiceMenuItems choice_menu_items(const uint8_t* base) {
  const uint32_t state = guest::load_u32(base, kNetStatePointer);
  const bool four = state != 0 && guest::load_u32(base, state + kSessionFourItems) == 1;
  return four ? ChoiceMenuItems{kChoiceItemsFour, 4} : ChoiceMenuItems{kChoiceItemsThree, 3};
}

void start_choice_menu(uint8_t* base) {
  LobbyChoiceMenu& menu = menu_at(base, kLobbyMenu);
  menu.fade.open.value = guest::load_f32(base, kFadeZero);
  open_start(base, kLobbyMenu);
  menu.cursor = 0;
  const ChoiceMenuItems now = choice_menu_items(base);
  menu.items = now.items;
  menu.item_count = now.count;
}

void choice_menu_step(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kLobbyMenu;
  sub_82589B38(ctx, base);
  ctx.r3 = kLobbyMenu;
  sub_82589C08(ctx, base);
}

}  // namespace velra::game::online

using namespace velra::game::online;

// Item rule of the choice menu: r3 = the menu. Stores the item list and count
// the session asks for; when either changed, the cursor goes back to the first
// item and a menu that is opening (not closing) starts its opening again.
PPC_FUNC_IMPL(__imp__sub_82589B38) {
  LobbyChoiceMenu& menu = menu_at(base, r32(ctx.r3));
  const uint32_t old_items = menu.items;
  const int32_t old_count = menu.item_count;
  const ChoiceMenuItems now = choice_menu_items(base);
  menu.items = now.items;
  menu.item_count = now.count;
  if (now.items == old_items && now.count == old_count) return;
  const float rest = guest::load_f32(base, kFadeZero);
  if (static_cast<float>(menu.fade.open.step) > rest &&
      !(static_cast<float>(menu.fade.close.step) > rest)) {
    menu.fade.open.value = rest;
    open_start(base, r32(ctx.r3));
  }
  menu.cursor = 0;
}

// Fade and highlight step of the choice menu: r3 = the menu. The panel fade
// step, in which a sum that is unordered also falls to the low clamp value;
// the highlight countdown one lower, not below 0.
PPC_FUNC_IMPL(__imp__sub_82589C08) {
  const uint32_t at = r32(ctx.r3);
  LobbyChoiceMenu& menu = menu_at(base, at);
  FadePair& fade = menu.fade;
  const float shown = static_cast<float>(fade.open.value) + static_cast<float>(fade.open.step);
  const float hidden = static_cast<float>(fade.close.value) + static_cast<float>(fade.close.step);
  fade_step(base, at);
  if (std::isnan(shown) || std::isnan(hidden)) {
    fade.close.value = choice_clamp(base, hidden);
    fade.open.value = choice_clamp(base, shown);
    if (!(static_cast<float>(fade.close.value) < guest::load_f32(base, kFadeUnit)))
      fade.open.value = guest::load_f32(base, kFadeZero);
  }
  const int32_t countdown = menu.highlight_countdown;
  menu.highlight_countdown = countdown > 1 ? countdown - 1 : 0;
}

// Draw entry of the choice menu: r3 = the menu. Draws it (sub_82589DB8) while
// its opacity shown x (full - hidden) is above the rest value, with the
// highlight progress of the cursor row's pop (8 - countdown steps).
PPC_FUNC_IMPL(__imp__sub_82589C88) {
  const LobbyChoiceMenu& menu = menu_at(base, r32(ctx.r3));
  const float shown = menu.fade.open.value, hidden = menu.fade.close.value;
  const float opacity = (guest::load_f32(base, kFadeUnit) - hidden) * shown;
  if (!(opacity > guest::load_f32(base, kFadeZero))) return;
  const auto frames = static_cast<float>(int64_t{kHighlightFrames} - menu.highlight_countdown);
  ctx.r3 = menu.items;
  ctx.r4 = static_cast<uint32_t>(static_cast<int32_t>(menu.item_count));
  ctx.r7 = static_cast<uint32_t>(static_cast<int32_t>(menu.cursor));
  ctx.f1 = shown;
  ctx.f2 = hidden;
  ctx.f3 = guest::load_f32(base, kHighlightStep) * frames;
  sub_82589DB8(ctx, base);
}
