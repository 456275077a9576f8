// The finish of an online volleyball match or watercraft race: both machines
// leave the network session in step before the result shows. The finish
// state (session +0x44) and sub-state (+0x48) are stepped once per frame,
// or in a script task by the blocking forms, which wait frames.
#include "core/game_flow/game_flow.h"
#include "ui/photo_mode/minigame_session.h"
#include "velra_pch.h"

using namespace velra::game::minigame;

namespace {

constexpr uint32_t kOutcomeOnline = 3;
constexpr uint32_t kFinishDone = 3;
constexpr uint32_t kCloseDone = 5;
constexpr uint32_t kProgressDone = 16;

bool session_stopped(uint8_t* base) { return (kSessionFlags(base).get() & kSessionStopBits) != 0; }

// The finish holds while a session word is set, unless the session stops.
bool holds(uint8_t* base, uint32_t word) { return word != 0 && !session_stopped(base); }

void wait_frame(PPCContext& ctx, uint8_t* base) {
  velra::game::flow::wait_one_frame(ctx, base, false);
}

int32_t host_test(PPCContext& ctx, uint8_t* base) {
  sub_82522070(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3));
}

// The host's close: a fresh session object, the closing message to the
// peers, and the session's request and presence words brought up to date.
void host_close(PPCContext& ctx, uint8_t* base) {
  constexpr uint32_t b = kNetworkSession;
  if (const uint32_t old = kSessionObject(base).get()) {
    ctx.r3 = old;
    sub_829EE200(ctx, base);
    kSessionObject(base) = 0;
  }
  ctx.r3 = 56;
  sub_829A5078(ctx, base);
  uint32_t object = guest::r32(ctx.r3);
  if (object != 0) {
    sub_8251EC40(ctx, base);
    object = guest::r32(ctx.r3);
  }
  kSessionObject(base) = object;
  ctx.r3 = object;
  ctx.r4 = 4;
  sub_8251EE88(ctx, base);
  // The online session record; without one there is nothing to update.
  const uint32_t w = kOnlineSessionRecord(base).get();
  if (w != 0) {
    const uint32_t requests = guest::load_u32(base, w + 108);
    if (requests & 1) {
      guest::store_u32(base, w + 108, requests & ~1u);
      if ((requests & ~1u) == 0) {
        ctx.r3 = w + 32;
        sub_8252A358(ctx, base);
      }
    }
  }
  const uint8_t announced = guest::load_u8(base, b + 1306);
  if ((announced & 0x80) == 0) {
    guest::store_u8(base, b + 1306, announced | 0x80);
    guest::fill_guest(base, b + 1345, 0, 8);
    for (uint32_t offset : {1343u, 1344u, 1353u}) guest::store_u8(base, b + offset, 0);
    const uint32_t sequence = guest::load_u32(base, b + 1300) + 1;
    guest::store_u32(base, b + 1300, sequence);
    guest::Frame frame(ctx, base, 0xC0);
    const uint32_t message = frame.local(0x50);  // 75-byte message
    ctx.r3 = message;
    ctx.r4 = b + 1300;
    sub_8251AB50(ctx, base);
    ctx.r3 = b + 648;
    ctx.r4 = message;
    ctx.r5 = sequence;
    sub_8251E988(ctx, base);
    if (w != 0 && guest::load_u32(base, w + 272) != 0) sub_8252C2C0(ctx, base);
  }
  if (guest::load_u8(base, b + 1373) & 0x20) {
    ctx.r3 = b;
    sub_825211C8(ctx, base);
    sub_82520F78(ctx, base);
  }
  kSessionMode(base) = 5;
  kSessionSecondMode(base) = 5;
}

}  // namespace

// One frame of the finish: r3 = 1 once it is complete. Announce (the first
// player sends the session state), choose the close path, close; each waits
// for the session exchange it depends on, and the outcome byte becomes 3.
PPC_FUNC_IMPL(__imp__sub_824FF930) {
  MinigameSession& session = kSession(base);
  const uint32_t entered = session.finish_state;
  uint32_t s = entered;
  if (s == 0 && !holds(base, kMessageActive(base).get())) {
    sub_82522B98(ctx, base);
    if (guest::r32(ctx.r3) != 0) {
      ctx.r3 = kMessageBlock;
      sub_8251DEF0(ctx, base);
    }
    s = 1;
  }
  if (s == 1 && !holds(base, kMessageState(base).get())) {
    sub_824FF6B8(ctx, base);
    s = 2;
  }
  if (s == 2) {
    sub_824FF740(ctx, base);
    if (guest::r32(ctx.r3) != 0) {
      s = kFinishDone;
      kOutcome(base) = kOutcomeOnline;
    }
  }
  if (s != entered) session.finish_state = s;
  ctx.r3 = s == kFinishDone ? 1 : 0;
}

// Chooses the close path from the session mode: 5 is closed already, 7 closes
// as host (2) or as the other machine (4), any other mode closes plainly (0).
PPC_FUNC_IMPL(__imp__sub_824FF6B8) {
  const uint32_t mode = kSessionMode(base).get();
  uint32_t t = 0;
  if (mode == 5) {
    t = kCloseDone;
  } else if (mode == 7) {
    t = host_test(ctx, base) == 1 ? 2 : 4;
  }
  kSession(base).finish_sub_state = t;
}

// One step of the session close: r3 = 1 once it is closed (sub-state 5).
PPC_FUNC_IMPL(__imp__sub_824FF740) {
  MinigameSession& session = kSession(base);
  const uint32_t entered = session.finish_sub_state;
  uint32_t t = entered;
  if (t == 0) {
    ctx.r3 = kNetworkSession;
    sub_82520CE8(ctx, base);
    if (guest::r32(ctx.r3) == 0) t = 1;
  }
  if (t == 1) {
    ctx.r3 = kNetworkSession;
    ctx.r4 = 4;
    sub_82520B10(ctx, base);
    if (guest::r32(ctx.r3) != 0) t = kCloseDone;
  }
  if (t == 2) {
    host_close(ctx, base);
    t = 3;
  }
  if (t == 3) {
    ctx.r3 = kNetworkSession;
    sub_8251FD88(ctx, base);
    if (guest::r32(ctx.r3) != 0) t = kCloseDone;
  }
  if (t == 4) {
    const uint32_t mode = kSessionMode(base).get();
    const uint32_t second = kSessionSecondMode(base).get();
    if (mode == 5) {
      t = kCloseDone;
    } else if (second == mode) {
      ctx.r3 = 0;
      return;
    } else {
      ctx.r3 = kNetworkSession;
      ctx.r4 = second;
      sub_8251FBB8(ctx, base);
    }
  }
  if (t != entered) session.finish_sub_state = t;
  ctx.r3 = t == kCloseDone ? 1 : 0;
}

// The finish inside a script task: unless the result is shown already or the
// other machine has closed, steps the close once per frame until it is done,
// then sets the outcome 3 and waits one more frame.
PPC_FUNC_IMPL(__imp__sub_824FFC80) {
  if (kResultState(base).get() == 5) return;
  const uint32_t mode = kSessionMode(base).get();
  const uint32_t second = kSessionSecondMode(base).get();
  if ((mode == 4 || mode == 7) && (second == mode || second == 4 || second == 7)) return;
  sub_824FF6B8(ctx, base);
  for (;;) {
    sub_824FF740(ctx, base);
    if (guest::r32(ctx.r3) != 0) break;
    wait_frame(ctx, base);
  }
  kOutcome(base) = kOutcomeOnline;
  wait_frame(ctx, base);
}

// The online end of a match, inside a script task: r3 = 0 when the finish
// completed (or this machine is not in the session's list), -1 when the game
// is not online or the session stopped. The listed tasks are suspended for
// the exchange and resumed on every path that suspended them.
PPC_FUNC_IMPL(__imp__sub_824FF558) {
  if (kOnlineMode(base).get() == 0) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  if (host_test(ctx, base) == -1) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = 1;
  ctx.r4 = kPausableTasks;
  sub_8250B6D0(ctx, base);
  const auto resume = [&](int32_t result) {
    ctx.r3 = 1;
    sub_8250B810(ctx, base);
    ctx.r3 = guest::sign_extend(result);
  };
  const auto exchange = [&]() {
    ctx.r3 = kMessageBlock;
    sub_8251E018(ctx, base);
    return guest::r32(ctx.r3);
  };
  while (exchange() == 0) {
    if (session_stopped(base)) return resume(-1);
    sub_824FFC80(ctx, base);
    wait_frame(ctx, base);
  }
  if (host_test(ctx, base) == 1) {
    sub_82522B98(ctx, base);
    if (guest::r32(ctx.r3) != 0) {
      ctx.r3 = kMessageBlock;
      ctx.r4 = 0;
      sub_8251DBF8(ctx, base);
    }
  }
  do {
    if (session_stopped(base)) return resume(-1);
    wait_frame(ctx, base);
  } while (kMessageProgress(base).get() < kProgressDone);
  resume(0);
}
