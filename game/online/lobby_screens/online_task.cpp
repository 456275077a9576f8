// The online mode task and the routines every online screen shares: the pad
// tests, the message box and status message by text id, the wait for the
// secondary script fiber, the end-of-online reset and the local player's
// lobby profile that goes to the peers.
#include <algorithm>

#include "core/game_flow/game_flow.h"
#include "online/lobby_screens/online_screen.h"
#include "online/network/network_root.h"
#include "ppc/records/game_state_block.h"
#include "ui/text_messages/display_items.h"
#include "velra_pch.h"

namespace velra::game::online {

void pad_test(PPCContext& ctx, uint8_t* base, const PadTestRow& row) {
  const auto& pad = guest::at<PadState>(base, active_pad_address(base));
  ctx.r3 = (pad.pressed.get() & row.mask) != 0 ? 1 : 0;
}

void end_online_mode(PPCContext& ctx, uint8_t* base) {
  guest::fill_guest(base, network_root_address(base) + offsetof(NetworkRoot, invite), 0,
                    sizeof(NetworkRoot::invite));
  guest::store_u32(base, kOnlineModeStatus, 2);
  if (guest::load_u8(base, kSecondaryRunning) != 0) return;
  guest::store_u8(base, kSecondaryRunning + 1, 0);
  guest::store_u8(base, kSecondaryRunning + 3, 255);
  guest::store_u8(base, kSecondaryRunning, 1);
  guest::store_u8(base, kSecondaryRunning + 2, 0);
  guest::store_u8(base, kSecondaryRunning + 7, 0);
  ctx.r3 = kSecondarySlot;
  ctx.r4 = kSecondaryEntry;
  sub_8258CD58(ctx, base);
}

void update_local_marker(PPCContext& ctx, uint8_t* base) {
  uint32_t actor = kLobbyActorCount;
  for (uint32_t i = 0; i < kLobbyActorCount; ++i) {
    guest::call_indirect(ctx, base, guest::load_u32(base, kMarkerUserId));
    if (guest::load_u64(base, kLobbyActors + kLobbyActorSize * i + kLobbyActorId) == ctx.r3) {
      actor = i;
      break;
    }
  }
  if (actor == kLobbyActorCount) return;
  const uint32_t marker = kLobbyMarkers + 30 * actor + 4;
  ctx.r3 = kSessionBlock + kSessionMemberList;
  ctx.r4 = network_root(base).user.player_id;
  sub_8251F1B8(ctx, base);
  const uint32_t stage = guest::load_u32(base, kSessionBlock + kSessionStage);
  const bool absent = guest::r32(ctx.r3) == 0 || stage == 0 || stage == 1;
  const uint8_t bits = guest::load_u8(base, marker);
  if (absent && (bits & 2) == 0) {
    guest::store_u8(base, marker, bits | 3);
  } else if (!absent && (bits & 2) != 0) {
    guest::store_u8(base, marker, (bits & ~2) | 1);
  } else {
    return;
  }
  ctx.r3 = kLobbyScene;
  sub_82577938(ctx, base);
}

void online_task_frame(PPCContext& ctx, uint8_t* base) {
  flow::wait_one_frame(ctx, base, false);
  ctx.r3 = kScreenStack;
  sub_8255ABE8(ctx, base);
  if (guest::r32(ctx.r3) != 0) end_online_mode(ctx, base);
  if (network_root(base).matchmaker.joined != 0) update_local_marker(ctx, base);
}

}  // namespace velra::game::online

using namespace velra::game;
using namespace velra::game::online;

// Entry of the online task fiber (script fiber slot 1); never returns. Sets
// the online mode up once, then each frame yields, runs the online screen
// stack (ending the online mode once no screen is left) and keeps the local
// player's lobby marker current while the user is in a session.
PPC_FUNC_IMPL(__imp__sub_8255A9A8) {
  sub_82559C20(ctx, base);
  for (;;) online_task_frame(ctx, base);
}

// Runs the secondary script fiber to its end: starts it when it is not
// running, then waits frame by frame while it is busy.
PPC_FUNC_IMPL(__imp__sub_8255B4B0) {
  if (guest::load_u8(base, kSecondaryRunning) == 0) sub_824C1AD8(ctx, base);
  for (;;) {
    sub_824C1B30(ctx, base);
    if (guest::r32(ctx.r3) == 0) return;
    flow::wait_one_frame(ctx, base, false);
  }
}

// Message box by text id: r4 = style, r5 = message id, r7 = passed on (r3 is
// not read). Ids below 2778 are localized texts of the current language; the
// others show the fixed text.
PPC_FUNC_IMPL(__imp__sub_8255B5E8) {
  const uint32_t style = guest::r32(ctx.r4);
  const uint32_t id = guest::r32(ctx.r5);
  const uint64_t fifth = ctx.r7;
  uint32_t text = kFixedText;
  if (id < kFirstFixedTextId) {
    ctx.r3 = id;
    ctx.r4 = 0xFF;
    sub_824C4818(ctx, base);
    text = guest::r32(ctx.r3);
  }
  ctx.r3 = 1;
  ctx.r4 = style;
  ctx.r5 = text;
  ctx.r6 = kTextSource;
  ctx.r7 = fifth;
  sub_8255B538(ctx, base);
}

// Status message r3: starts the UI's text item (item 0 of the message
// record) fading in over 8 frames with the status id as its message.
PPC_FUNC_IMPL(__imp__sub_8255C220) {
  const uint8_t id = static_cast<uint8_t>(ctx.r3);
  ui_text::start_display_item(ctx, base, 0, [&](ui_text::DisplayItemTemplate& t) {
    t.variant = 1;
    t.stay = 1;
    t.curve = 1;
    t.fade_in = 8;
    t.fade_mode = id;
  });
}

// Leave handler shared by screens: r3 = screen. The children's leave, then the
// end of the online mode when no next screen is pending.
PPC_FUNC_IMPL(__imp__sub_8255C1A8) {
  sub_825632A8(ctx, base);
  if (screen_stack(base).pending_next == 0) end_online_mode(ctx, base);
}

// Builds the local player's 94-byte lobby profile (save-data words, session
// values, play time, counters, region) and, in online phase 10, stores it in
// the local peer and sends it. Bits the profile leaves unwritten are 0.
PPC_FUNC_IMPL(__imp__sub_8255B668) {
  guest::Frame frame(ctx, base, 0xC0);
  const uint32_t p = frame.local(0x50);
  guest::fill_guest(base, p, 0, kLobbyProfileSize);
  const uint32_t save = guest::load_u32(base, kSaveData);
  auto word = [&](uint32_t offset) { return uint64_t{guest::load_u32(base, save + offset)}; };
  for (uint32_t i = 0; i < 4; ++i) guest::store_u64(base, p + 8 * i, word(8046 + 4 * i));
  guest::store_u64(base, p + 32, guest::load_u64(base, kSessionBlock + 1504));
  guest::store_u64(base, p + 40, word(8062));
  guest::store_u64(base, p + 48, word(8066));
  guest::store_u64(base, p + 56, word(8070));
  guest::store_u64(base, p + 64, word(8074));
  guest::store_u64(base, p + 72, guest::load_u64(base, kSessionBlock + 1520));

  const auto& state = records::game_state(base);
  const uint32_t minutes = std::min<uint32_t>(state.play_time.get() / 3600, kMaxPlayMinutes);
  guest::store_u32(base, p + 80, minutes << 12);
  guest::store_u32(base, p + 84, state.word13772.get() & 0xFFFF8000u);
  uint32_t count = state.repeat_count.get();
  const uint8_t code = state.girl_code;
  if (code != 254 && code != 255) {
    const uint32_t index = code <= 24 ? code : 0;
    if (guest::load_u8(base, kCodeProfiles + index) < 9) ++count;
  }
  count = std::min<uint32_t>(count, kMaxProfileCount);
  guest::store_u16(base, p + 90, static_cast<uint16_t>(count << 6));
  sub_8255A3C0(ctx, base);
  guest::store_u8(base, p + 93, static_cast<uint8_t>((guest::r32(ctx.r3) << 2) | 2));

  if (network_root(base).phase != kPhaseSharingProfile) return;
  ctx.r3 = kPeerTableRecord;
  ctx.r4 = p;
  sub_8251C4C8(ctx, base);
}
