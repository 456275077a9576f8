// The side selection screen: up to four players fill four positions on two
// sides with characters (and, in the one-position mode, items), then one of
// them picks an entry of the closing menu. The enter routine rebuilds the
// state and blocks until the script side is ready; the update runs the three
// phases with their countdowns and leaves through the screen manager.
#include "ppc/guest.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/screen_manager/side_select.h"
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::side_select;
namespace screens = velra::game::screens;
namespace ui = velra::game::ui;
using guest::r32;

constexpr uint32_t kResetRows = 0x82E71D14;
constexpr uint32_t kOverrideDefaults = 0x833B7458;
constexpr uint32_t kDefaultItems = 0x823BD13C;
constexpr uint32_t kEntryTemplates = 0x82B844A0;     // 63 x 32 bytes
constexpr uint32_t kClosingTemplates1 = 0x82B84C80;  // 10 x 24 bytes, two-position mode
constexpr uint32_t kClosingTemplates2 = 0x82B84D70;
constexpr uint32_t kItemBlocks = 0x834AA418;      // 2016 bytes per (widget, character)
constexpr uint32_t kRememberedRows = 0x834BC5E0;  // word per (widget, character)
constexpr uint32_t kDisplayTable = 0x834A9BF0;    // 36-byte entries, 108 bytes per side
constexpr uint32_t kTextItem = 0x83DC9300;
constexpr uint32_t kSprings = 0x83C0ED30;
constexpr uint32_t kTimeStep = 0x82064494;

constexpr uint32_t kClosingRowPitch = 0x82200B4C;
constexpr uint32_t kItemRowPitch = 0x823E9438;
constexpr uint32_t kCarouselPitch = 0x821CE848;
constexpr uint32_t kSpringKick = 0x82064468;

constexpr uint32_t kOnlineFeed = 0x834AA414;
constexpr uint32_t kSession = 0x8342D6D8;
constexpr uint32_t kSessionLeftBlock = 0x82E27BD8;
constexpr uint32_t kPlaceMap = 0x821E23B0;
constexpr uint32_t kCastRecords = 0x834A3508;
constexpr uint32_t kScreenWindowSlot = 17;

screens::ScreenManager& mgr(uint8_t* base) { return screens::manager(base); }

void call1(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint64_t r3) {
  ctx.r3 = r3;
  fn(ctx, base);
}
void call3(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint64_t r3, uint64_t r4, uint64_t r5) {
  ctx.r3 = r3;
  ctx.r4 = r4;
  ctx.r5 = r5;
  fn(ctx, base);
}

void leave_to(PPCContext& ctx, uint8_t* base, int32_t argument) {
  mgr(base).redirect_argument = argument;
  mgr(base).history_mode = 4;
  call1(ctx, base, sub_825A15D8, screens::kNoScreen);
}

void draw(PPCContext& ctx, uint8_t* base) {
  call3(ctx, base, sub_82595968, screens::kScreenManager, kSideSelectState, 0);
}

bool online(uint8_t* base) { return screens::kOnlineFlag(base) != 0; }

float image_f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

void layout_list(PPCContext& ctx, uint8_t* base, uint32_t widget, uint32_t pitch, uint32_t first) {
  ctx.r3 = widget;
  ctx.r4 = 1;
  ctx.f1 = image_f32(base, pitch);
  ctx.r5 = first;
  ctx.r6 = 0;
  sub_8259C100(ctx, base);
}

void kick_closing_row(uint8_t* base, int32_t row) {
  ui::UiSpring& spring = guest::at<ui::UiSpring>(base, kSprings + 16 * static_cast<uint32_t>(row));
  spring.acceleration = screens::fade_low(base);
  spring.velocity = screens::fade_low(base);
  spring.position = image_f32(base, kSpringKick);
  spring.target = screens::fade_high(base);
}

bool screen_window_waits(uint8_t* base) {
  const uint32_t id = ui::slot_window(base, kScreenWindowSlot);
  return id != ui::kNoWindow && ui::window(base, id).state == ui::kWindowOpenDelay;
}

void start_closing_phase(PPCContext& ctx, uint8_t* base) {
  SideSelectState& s = state(base);
  s.previous_phase = 1;
  s.phase = 2;
  call1(ctx, base, sub_82596A50, kSideSelectState);
}

}  // namespace

// Enter routine of the side selection screen: r3 = ScreenManager; r3 = 1.
// Binds the state to the screen's table entry, refills the item rows when
// asked to, lays out the closing menu and every position, prepares the
// joined players, starts the secondary script fiber and waits (yielding a
// frame at a time) until the script side is ready, then opens the screen's
// window (slot 17).
PPC_FUNC_IMPL(__imp__sub_82594C50) {
  {
    screens::ScreenManager& m = mgr(base);
    const uint32_t entry = m.table + 36u * static_cast<uint8_t>(m.current);
    guest::at<screens::ScreenEntry>(base, entry).argument = kSideSelectState;
  }
  if (guest::load_u8(base, kResetRows) != 0) {
    for (uint32_t c = 0; c < 9; ++c) {
      int32_t id = -1;
      if (guest::load_u32(base, kOverrideDefaults) == 0) {
        call1(ctx, base, sub_82504A78, c);
        id = static_cast<int32_t>(r32(ctx.r3));
      }
      if (id == -1)
        id = static_cast<int32_t>(guest::load_u32(base, kDefaultItems + 4 * c) & 0xFFFF);
      state(base).rows[0].items[c] = static_cast<uint16_t>(id);
      state(base).rows[1].items[c] = static_cast<uint16_t>(id);
    }
    for (auto& position : state(base).positions) position.byte9 = 1;
    guest::store_u8(base, kResetRows, 0);
  }
  state(base).frames = 0;
  state(base).countdown = 1800;
  call1(ctx, base, sub_82507FC8, 16);
  for (uint32_t i = 0; i < 63; ++i) guest::store_u32(base, kEntryTemplates + 32 * i, i);
  for (uint32_t i = 0; i < 10; ++i) guest::store_u32(base, kClosingTemplates1 + 24 * i, i);

  const uint32_t templates =
      selection_mode(ctx, base) == 1 ? kClosingTemplates1 : kClosingTemplates2;
  guest::store_u32(base, kClosingDescriptor, templates);
  guest::store_u32(base, kClosingDescriptor + 4, 10);
  guest::store_u32(base, templates + 20, 3);
  guest::store_u32(base, kClosingWidget, 1);
  guest::store_u16(base, kClosingWidget + 52, 10);
  guest::store_u8(base, kClosingWidget + 20, 5);
  layout_list(ctx, base, kClosingWidget, kClosingRowPitch, 0);
  guest::store_u8(base, kClosingWidget + 80, guest::load_u8(base, kClosingWidget + 80) & ~0x0Au);

  const uint32_t mode = selection_mode(ctx, base);
  for (uint32_t n = 0; n < 4; ++n) {
    const uint32_t address = position_address(n);
    SideSelectPosition& r = guest::at<SideSelectPosition>(base, address);
    if (mode == 1) r.active = 1;
    if (mode == 2) r.active = slot_joined(base, n) ? 1 : 0;
    if (r.active == 0) continue;
    r.byte7 = 0;
    r.byte8 = 0;
    r.watched = -1;
    r.watched_previous = -1;
    r.watched_frames = 0;
    r.list_ptr = address + 52;
    r.current_item = kSideSelectState + 864 + 28 * (n % 2);
    r.layer.half0 = 24;
    r.layer.half2 = 1026;
    r.layer.word4 = 0;
    r.layer.word8 = 0;
    r.layer.float12 = image_f32(base, kClosingRowPitch);
    r.layer.float16 = screens::fade_low(base);
    r.layer.byte20 = 0;
    r.layer.byte21 = r.layer.byte22 = r.layer.page_size = 1;
    r.list.mode = 1;
    r.list.element = address + 28;
    r.list.flag28 = 1;
    r.list.byte33 = 0;
    r.list.count = 3;
    call1(ctx, base, sub_824C6AF0, address + 52);
    SideSelectPosition& after = guest::at<SideSelectPosition>(base, address);
    after.layer.float12 = image_f32(base, kCarouselPitch);
    after.list.value = 48;
    for (uint32_t i = 0; i < 3; ++i) motion_rest(base, address + 140 + 16 * i, 12);
  }
  motion_rest(base, kSideSelectState + 1024, 15);
  {
    SideSelectState& s = state(base);
    s.byte1021 = 0;
    s.phase = 0;
    s.previous_phase = 0;
    s.half932 = 0;
  }
  sub_8259EBD0(ctx, base);
  for (uint32_t i = 0; i < 9; ++i) set_strip_entry(ctx, base, i, 0);
  for (uint8_t& taken : state(base).taken) taken = 0;
  for (uint32_t n = 0; n < 4; ++n) {
    SideSelectPosition& r = state(base).positions[n];
    r.index = static_cast<uint8_t>(n);
    r.character = guest::load_u8(base, kDefaultCharacters + n);
    r.item = 0xFFFF;
    r.item_row = kSideSelectState + 864 + 28 * (n % 2);
    for (uint8_t& cursor : state(base).rows[n % 2].cursors) cursor = 0;
  }
  for (uint32_t n = 0; n < 4; ++n) state(base).positions[n].joined = slot_joined(base, n) ? 1 : 0;
  for (uint32_t k = 0; k < 4; ++k) {
    SideSelectPlayer& p = state(base).players[k];
    p.highlighted = selector_index_of(base, guest::load_u8(base, kDefaultCharacters + k));
    p.filled = 0;
    p.position = static_cast<uint8_t>(k);
    p.side_key = static_cast<uint8_t>(k);
    p.previous = uint32_t{p.state};
    if (!slot_joined(base, k)) {
      p.to_fill = 0;
      p.state = kPlayerAbsent;
      continue;
    }
    ctx.r4 = k;
    sub_82595DD8(ctx, base);
    bind_item_widget(ctx, base, state(base).players[k].side_key, 0);
  }
  sub_824C5890(ctx, base);
  call1(ctx, base, sub_825A2A40, screens::kScreenManager);

  guest::store_f32(base, kTextItem + 0, image_f32(base, 0x823EBDD0));
  guest::store_f32(base, kTextItem + 4, image_f32(base, 0x821CE840));
  guest::store_u8(base, kTextItem + 8, 0);
  guest::store_u8(base, kTextItem + 9, 170);
  guest::store_u8(base, kTextItem + 10, 2);
  for (uint32_t b = 11; b <= 15; ++b) guest::store_u8(base, kTextItem + b, 0);
  guest::store_u32(base, kTextItem + 16, 0);
  guest::store_u16(base, kTextItem + 20, 0xFFFF);
  guest::store_f32(base, kTextItem + 24, screens::fade_low(base));
  guest::store_f32(base, kTextItem + 28, image_f32(base, 0x8228BBA8));
  guest::store_f32(base, kTextItem + 32, screens::fade_low(base));
  guest::store_u32(base, kTextItem + 36, 0);
  ctx.r3 = kTextItem;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = 0;
  sub_824EFF48(ctx, base);

  guest::store_u8(base, 0x833B8DE9, 0);
  guest::store_u8(base, 0x833B8DEB, 0xFF);
  if (guest::load_u8(base, 0x833B8DE8) != 0) guest::store_u8(base, 0x833B8514, 0);
  guest::store_u8(base, 0x833B8DE8, 1);
  guest::store_u8(base, 0x833B8DEA, 0);
  guest::store_u8(base, 0x833B8DEF, 0);
  ctx.r3 = 4;
  ctx.r4 = 0x824C1548;
  sub_8258CD58(ctx, base);

  {
    guest::Frame frame(ctx, base, 0x80);
    const uint32_t ready = frame.local(0x50);
    for (uint32_t i = 0; i < 9; ++i) guest::store_u32(base, ready + 4 * i, 1);
    ctx.r3 = ready;
    sub_824C2680(ctx, base);
  }
  sub_824C3E08(ctx, base);
  for (;;) {
    sub_824C4018(ctx, base);
    if (r32(ctx.r3) != 0) break;
    screens::wait_frame(ctx, base);
  }
  sub_824C39E0(ctx, base);
  call1(ctx, base, sub_824F02D8, 0);
  const uint32_t draw_mode = selection_mode(ctx, base);
  if (draw_mode == 1) call1(ctx, base, sub_825992E0, kSideSelectState);
  if (draw_mode == 2) call1(ctx, base, sub_82599D38, kSideSelectState);
  const uint32_t id = ui::slot_window(base, kScreenWindowSlot);
  if (id != ui::kNoWindow) ui::window_callbacks(base, id).argument = kSideSelectState;
  call3(ctx, base, sub_824C4258, kScreenWindowSlot, 8, 0);
  guest::store_u32(base, 0x833DE530, 0);
  ctx.r3 = 1;
}

// Prepares player r4 (low two bits) and the position of the same number: the
// highlighted character on the position, its item list opened, the number of
// positions to fill by mode and the slot's cast index.
PPC_FUNC_IMPL(__imp__sub_82595DD8) {
  const uint32_t k = r32(ctx.r4) & 3;
  const uint32_t position = position_address(k);
  {
    SideSelectPlayer& p = state(base).players[k];
    guest::at<SideSelectPosition>(base, position).character = selector_code(base, p.highlighted);
  }
  ctx.r4 = position;
  sub_82596EC0(ctx, base);
  const uint8_t to_fill = selection_mode(ctx, base) == 1 ? 2 : 1;
  SideSelectState& s = state(base);
  SideSelectPlayer& p = s.players[k];
  p.to_fill = to_fill;
  const uint8_t g = static_cast<uint8_t>(guest::load_u32(base, kCastIndices + 4 * k) >> 24);
  p.cast_top = g;
  s.positions[k].cast_index = g;
  // Players 2 and 3 have no position k + 2 to share their cast index with.
  if (k < 2) s.positions[k + 2].cast_index = g;
  p.state = kPlayerChooseCharacter;
  place_strip_choice(ctx, base, p.side_key, s.positions[k].character);
}

// Opens the item carousel of position r4 on the current character's item,
// at the cursor remembered for that character.
PPC_FUNC_IMPL(__imp__sub_82596EC0) {
  const uint32_t position = r32(ctx.r4);
  SideSelectPosition& r = guest::at<SideSelectPosition>(base, position);
  ui::UiList& list = guest::at<ui::UiList>(base, r.list_ptr);
  const uint8_t c = r.character;
  list.first = guest::load_u8(base, r.item_row + 18 + c);
  list.position = 0;
  r.current_item = r.item_row + 2u * c;
  const uint32_t centre = static_cast<uint32_t>(ui::list_current_item(list));
  ctx.r3 = position;
  ctx.r4 = 0;
  ctx.r5 = centre;
  ctx.r6 = 0;
  sub_82596D80(ctx, base);
  ui::UiList& after =
      guest::at<ui::UiList>(base, guest::at<SideSelectPosition>(base, position).list_ptr);
  after.timing64 = 10;
  after.timing66 = 6;
  after.timing68 = 14;
}

// Validates the current character's item of position r3 stepping by r4, and
// shows it with its neighbours around carousel slot r5; r6 set stores r5 in
// the display table. An item the character cannot use is stepped past the
// other way, then replaced by the worn item.
PPC_FUNC_IMPL(__imp__sub_82596D80) {
  const uint32_t position = r32(ctx.r3);
  const int32_t d = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t centre = r32(ctx.r5), store = r32(ctx.r6);
  SideSelectPosition& r = guest::at<SideSelectPosition>(base, position);
  const uint8_t c = r.character;
  uint16_t slot = step_item(base, c, guest::load_u16(base, row_item_address(r)), d);
  if (!item_available(base, slot, c)) slot = step_item(base, c, slot, d < 0 ? 1 : -1);
  if (!item_available(base, slot, c)) {
    call1(ctx, base, sub_82503680, c);
    slot = static_cast<uint16_t>(ctx.r3);
  }
  ctx.r3 = c;
  ctx.r4 = slot;
  ctx.r5 = position + 16;
  ctx.r6 = centre;
  ctx.r7 = 3;
  sub_825972A8(ctx, base);
  const SideSelectPosition& after = guest::at<SideSelectPosition>(base, position);
  const uint32_t side = kDisplayTable + 108u * (after.index & 1u);
  for (uint32_t n = 0; n < 3; ++n) guest::store_u16(base, side + 36 * n + 6, after.shown[n]);
  guest::store_u8(base, side + 5, after.shown[1] == 0xFFFF ? 1 : 0);
  if (store != 0) guest::store_u32(base, side + 32, centre);
}

// Binds item widget r3 (0-3) to the item entries of character r4 (0-8):
// shows as many rows as present entries, at most three.
PPC_FUNC_IMPL(__imp__sub_825966D8) {
  const uint32_t m = r32(ctx.r3) & 0xFF, g = r32(ctx.r4) & 0xFF;
  const uint32_t block = kItemBlocks + 2016 * (9 * m + g);
  guest::store_u32(base, kItemDescriptors + 8 * m, block);
  guest::store_u32(base, kItemDescriptors + 8 * m + 4, 63);
  uint16_t present = 0;
  for (uint32_t i = 0; i < 63; ++i) {
    if (guest::load_u32(base, block + 32 * i + 28) != 0) ++present;
  }
  const uint32_t widget = kItemWidgets + 84 * m;
  guest::store_u16(base, widget + 52, present);
  guest::store_u32(base, widget, 1);
  guest::store_u8(base, widget + 20, static_cast<uint8_t>(present < 3 ? present : 3));
  layout_list(ctx, base, widget, kItemRowPitch,
              guest::load_u32(base, kRememberedRows + 4 * (9 * m + g)));
}

// Update routine of the side selection screen: r3 = ScreenManager, r4 = its
// state; r3 = 1. Watches the session, animates the panels, runs the phases
// (0 wait for the window, 1 players choose, 2 closing menu) with their
// countdowns while input is open, and draws.
PPC_FUNC_IMPL(__imp__sub_82595378) {
  call1(ctx, base, sub_825A3A80, screens::kScreenManager);
  if (r32(ctx.r3) != 0) {
    mgr(base).redirect_argument = 16;
    mgr(base).history_mode = 4;
    call1(ctx, base, sub_825A1428, 1);
    draw(ctx, base);
    ctx.r3 = 1;
    return;
  }
  if (guest::load_u64(base, guest::load_u32(base, kSessionLeftBlock) + 7320) != 0) {
    const screens::ScreenManager& m = mgr(base);
    if (!(m.state == screens::kStateChanging && m.redirect_argument == 32 && m.history_mode == 4)) {
      leave_to(ctx, base, 32);
    }
    draw(ctx, base);
    ctx.r3 = 1;
    return;
  }
  const uint32_t start_phase = state(base).phase;
  if (online(base)) {
    guest::store_u32(base, kOnlineFeed, 0);
    sub_82522070(ctx, base);
    const int32_t place = static_cast<int32_t>(r32(ctx.r3));
    if (place != -1) {
      ctx.r3 = guest::sign_extend(place);
      guest::call_indirect(ctx, base, guest::load_u32(base, kPlaceMap));
      const uint32_t cast = kCastRecords + 44 * r32(ctx.r3);
      if (mgr(base).state == screens::kStateIdle) {
        if (guest::load_u32(base, kSession + 16588) == 0) {
          guest::store_u32(base, kOnlineFeed, 1);
          call1(ctx, base, sub_825A1AA0, guest::load_u32(base, kSession));
        }
      } else {
        guest::fill_guest(base, cast, 0, 44);
      }
      call3(ctx, base, sub_8251CFE8, kSession, guest::load_u32(base, cast), cast + 20);
    }
  }
  state(base).frames = state(base).frames + 1;

  const float k1 = image_f32(base, 0x821E277C), k2 = image_f32(base, 0x82194828);
  const float k3 = image_f32(base, 0x823BD024), k4 = image_f32(base, 0x821CE610);
  const float k5 = image_f32(base, 0x821CE7D4), k6 = image_f32(base, kTimeStep);
  for (uint32_t n = 0; n < 4; ++n) {
    const uint32_t position = position_address(n);
    if (guest::load_u8(base, position) == 0) continue;
    call1(ctx, base, sub_82594B98, position + 140);
    const float v = static_cast<float>(ctx.f1);
    const float x = k6 * guest::fma(k5, -guest::fma(v, k3, -k2), k4);
    const float y = k6 * guest::fma(k5, v * k1, k4);
    guest::store_u16(base, position + 136, static_cast<uint16_t>(guest::to_s32(x)));
    guest::store_u16(base, position + 138, static_cast<uint16_t>(guest::to_s32(y)));
    call1(ctx, base, sub_82594B98, position + 156);
    call1(ctx, base, sub_82594B98, position + 172);
    call1(ctx, base, sub_8259C220, kItemWidgets + 84 * n);
  }
  call1(ctx, base, sub_82594B98, kSideSelectState + 1024);
  call1(ctx, base, sub_8259C220, kClosingWidget);

  const int32_t manager_state = mgr(base).state;
  const bool session_ready = guest::load_u32(base, kSession) != 0 &&
                             guest::load_u32(base, kSession + 16588) == 0 &&
                             static_cast<int32_t>(guest::load_u32(base, kSession + 64)) >= 10;
  const bool input =
      (!online(base) || session_ready) &&
      (manager_state == screens::kStateEntering || manager_state == screens::kStateIdle);
  if (input) {
    SideSelectState& s = state(base);
    if (s.phase == 0) {
      if (!screen_window_waits(base)) s.phase = 1;
    } else if (s.phase == 1) {
      if (s.countdown <= 0) {
        call1(ctx, base, sub_825959D0, kSideSelectState);
        start_closing_phase(ctx, base);
        screens::play_menu_sound(ctx, base, screens::kSoundPhaseEnd);
      } else {
        s.countdown = s.countdown - 1;
        for (uint32_t k = 0; k < 4; ++k) {
          if (mgr(base).state == screens::kStateReturning) continue;
          const uint32_t user = screens::menu_input_user(k);
          if (!slot_joined(base, guest::load_u8(base, user))) continue;
          call3(ctx, base, sub_82595F20, kSideSelectState, player_address(k), user);
          if (r32(ctx.r3) == kStepBackedOut && !online(base)) {
            call1(ctx, base, sub_825A1428, 1);
            break;
          }
        }
        bool all_done = true;
        for (const SideSelectPlayer& p : state(base).players) {
          if (p.state != kPlayerDone && p.state != kPlayerAbsent) all_done = false;
        }
        if (all_done) start_closing_phase(ctx, base);
      }
    } else if (s.phase == 2) {
      if (s.countdown <= 0) {
        screens::play_menu_sound(ctx, base, screens::kSoundPhaseEnd);
        leave_to(ctx, base, 32);
      } else {
        s.countdown = s.countdown - 1;
        const uint32_t c = s.closing_player;
        call3(ctx, base, sub_82596AF0, kSideSelectState, player_address(c),
              screens::menu_input_user(c));
      }
    }
  }
  SideSelectState& s = state(base);
  if (s.phase != start_phase) s.previous_phase = start_phase;
  if (s.phase == 2) {
    for (uint32_t i = 0; i < 10; ++i) {
      ui::UiSpring& spring = guest::at<ui::UiSpring>(base, kSprings + 16 * i);
      s.closing_rows[i] = ui::advance_spring(base, spring, k6);
    }
  }
  draw(ctx, base);
  for (SideSelectPosition& r : state(base).positions) {
    const int32_t old = r.watched;
    if (r.character == 254) r.watched = -1;
    if (r.watched == old) {
      r.watched_frames = r.watched_frames + 1;
    } else {
      r.watched_previous = old;
      r.watched_frames = 0;
    }
  }
  ctx.r3 = 1;
}

// Draws the side selection screen r4 with the routine of the selection mode.
PPC_FUNC_IMPL(__imp__sub_82595968) {
  const uint64_t manager = ctx.r3, screen = ctx.r4;
  const uint32_t mode = selection_mode(ctx, base);
  ctx.r3 = manager;
  ctx.r4 = screen;
  if (mode == 1) sub_825993E8(ctx, base);
  if (mode == 2) sub_82599EC8(ctx, base);
}

// The phase-1 countdown ran out: every joined player's remaining picks are
// confirmed on the highlighted characters. In the two-position mode a second
// pick that repeats the side's first is moved one entry before it is confirmed.
PPC_FUNC_IMPL(__imp__sub_825959D0) {
  const uint32_t mode = selection_mode(ctx, base);
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t user = screens::menu_input_user(k);
    if (!slot_joined(base, guest::load_u8(base, user))) continue;
    const uint32_t player = player_address(k);
    auto confirm = [&] {
      ctx.r3 = kSideSelectState;
      ctx.r4 = player;
      ctx.r5 = user;
      sub_82596C70(ctx, base);
    };
    if (mode == 1) {
      if (state(base).players[k].filled == 0) confirm();
      SideSelectPlayer& p = state(base).players[k];
      if (p.state == kPlayerDone) continue;
      const uint8_t first = state(base).positions[p.side_key != 0 ? 1 : 0].character;
      if (selector_code(base, p.highlighted) == first) {
        p.highlighted =
            static_cast<uint8_t>(p.highlighted < 5 ? p.highlighted + 1 : p.highlighted - 1);
      }
      confirm();
    } else {
      const uint32_t player_state = state(base).players[k].state;
      if (player_state == kPlayerDone || player_state == kPlayerItemWidget) continue;
      confirm();
      const SideSelectPlayer& p = state(base).players[k];
      bind_item_widget(ctx, base, p.side_key, state(base).positions[p.position & 3].character);
    }
  }
}

// Starts the closing phase: the closing motion runs towards its end and the
// countdown is 600 frames.
PPC_FUNC_IMPL(__imp__sub_82596A50) {
  sub_824C5890(ctx, base);
  motion_start(base, kSideSelectState + 1024);
  state(base).countdown = 600;
}

// One frame of the closing menu for the player r4 with menu input user r5: a
// cursor move kicks the selected row's spring, a confirm leaves to the match.
PPC_FUNC_IMPL(__imp__sub_82596AF0) {
  const uint32_t user = r32(ctx.r5);
  ctx.r3 = kClosingWidget;
  ctx.r4 = kClosingDescriptor;
  ctx.r5 = guest::load_u8(base, user);
  ctx.r6 = 0;
  sub_82597C18(ctx, base);
  const uint32_t c = r32(ctx.r3);
  if (c == 1) {
    const int32_t count = static_cast<int16_t>(guest::load_u16(base, kClosingWidget + 52));
    int32_t row = 0;
    if (count > 0) {
      const int32_t sum = static_cast<int32_t>(guest::load_u32(base, kClosingWidget + 40) +
                                               guest::load_u32(base, kClosingWidget + 48));
      row = sum % count;
      if (row < 0) row = 0;
    }
    kick_closing_row(base, row);
  } else if (c == 2) {
    call1(ctx, base, sub_824D7528, 0);
    screens::play_menu_sound(ctx, base, screens::kSoundPhaseEnd);
    leave_to(ctx, base, 32);
  }
}

// Window callback: shows message 1 and opens the screen's window; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_82596FC8) {
  call1(ctx, base, sub_8259FCA8, 1);
  call3(ctx, base, sub_824C4258, kScreenWindowSlot, 8, 0);
  ctx.r3 = 1;
}

// Window callback: closes the screen's window; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_82596F98) {
  call3(ctx, base, sub_824C42E0, kScreenWindowSlot, 8, 0);
  ctx.r3 = 1;
}

// Window callback: makes the transition wait for the text-channel element,
// then closes the screen's window; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_82597000) {
  sub_8259FE68(ctx, base);
  call3(ctx, base, sub_824C42E0, kScreenWindowSlot, 8, 0);
  ctx.r3 = 1;
}
