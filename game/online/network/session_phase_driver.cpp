// The session's phase driver between two rounds of play (phase word of the
// session block +1284): wait until every member is ready, start a round,
// wait until every peer has the newest member list and settings, then move
// the stage on. A member whose host was lost takes over here, and a member
// follows the stage the host announced. The minigame finish and the online
// screens call it every frame until it reports progress.
#include "guest.h"
#include "online/network/network_root.h"
#include "online/network/session_queries.h"
#include "velra_pch.h"

using namespace velra::game::online;

namespace {

constexpr uint32_t kFlagParticipantLost = 0x00000001;
constexpr uint32_t kFlagActingHost = 0x00000008;

enum : uint32_t {
  kPhaseIdle = 0,
  kPhaseAwaitReady = 1,
  kPhaseClosing = 3,
  kPhaseClosed = 7,
  kPhaseAwaitAcks = 9,
};

constexpr uint32_t kHostStage = 4;
constexpr uint32_t kNextStage = 5;

// The member-list host test or the successor test.
bool host_or_successor(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kSessionBlock;
  sub_825221C8(ctx, base);
  if (guest::r32(ctx.r3) == 1) return true;
  return successor(ctx, base);
}

bool play_flag(uint8_t* base, uint32_t flag) {
  return (guest::load_u32(base, kPlayFlags) & flag) != 0;
}

}  // namespace

// The phase driver: r3 = 1 when this call ran a stage step or closed the
// round's network session, else 0. While a host migration runs, a listed
// member's driver changes nothing.
PPC_FUNC_IMPL(__imp__sub_82520B10) {
  uint32_t result = 0;
  if (host_position(ctx, base) != -1) {
    sub_82520CE8(ctx, base);
    if (guest::r32(ctx.r3) == 1) {
      ctx.r3 = 0;
      return;
    }
  }
  SessionRecord& session = session_record(base);
  switch (static_cast<uint32_t>(session.word1284)) {
    case kPhaseIdle:
    case kPhaseClosed:
      if (host_or_successor(ctx, base)) {
        ctx.r3 = kSessionBlock;
        sub_82520A68(ctx, base);
        session.word1284 = kPhaseAwaitAcks;
      }
      break;
    case kPhaseAwaitReady:
      ctx.r3 = kSessionBlock;
      sub_82521220(ctx, base);
      if (ctx.r3 != 0) break;  // a member is not ready yet
      sub_82520D88(ctx, base);
      if (host_or_successor(ctx, base)) {
        session.word1284 = kPhaseAwaitAcks;
      } else {
        if (play_flag(base, kFlagActingHost)) {
          const CountedIdList& list = session.members.list;
          ctx.r3 = kPeerTable;
          ctx.r4 = list.count != 0 ? static_cast<uint64_t>(list.entries[0].id) : 0;
          sub_8251C888(ctx, base);
        }
        session.word1284 = kPhaseClosed;
      }
      break;
    case kPhaseClosing:
      ctx.r3 = kSessionBlock;
      sub_8251FD88(ctx, base);
      if (guest::r32(ctx.r3) != 0) {
        session.word1284 = kPhaseClosed;
        result = 1;
      }
      break;
    case kPhaseAwaitAcks:
      sub_82520F08(ctx, base);
      if (guest::r32(ctx.r3) == 0) {
        session.word1284 = kPhaseClosing;
        ctx.r3 = kSessionBlock;
        ctx.r4 = kHostStage;
        sub_8251F978(ctx, base);
        session.applied_event = kNextStage;
        session.announced_event = kNextStage;
      }
      break;
    default: break;
  }
  if (session.applied_event != session.announced_event) {
    ctx.r3 = kSessionBlock;
    ctx.r4 = static_cast<uint32_t>(session.announced_event);
    sub_8251FBB8(ctx, base);
    result = 1;
  }
  ctx.r3 = result;
}

// r3 = 1 while a host migration runs, else 0. A successor that is listed but
// not first, while a participant is lost and the session idles, starts
// waiting for readiness (phase 1).
PPC_FUNC_IMPL(__imp__sub_82520CE8) {
  const uint32_t migrating = network_root(base).matchmaker.migration_state != 0 ? 1 : 0;
  if (play_flag(base, kFlagParticipantLost) && successor(ctx, base) &&
      host_position(ctx, base) == 0 && session_record(base).word1284 == kPhaseIdle)
    session_record(base).word1284 = kPhaseAwaitReady;
  ctx.r3 = migrating;
}

// r3 = 1 when this machine is the strict host and the member list or the
// settings still await an acknowledgement, else 0.
PPC_FUNC_IMPL(__imp__sub_82520F08) {
  ctx.r3 = kSessionBlock;
  sub_825222C0(ctx, base);
  const SessionRecord& session = session_record(base);
  ctx.r3 = guest::r32(ctx.r3) == 1 &&
                   (session.member_slot.pending != 0 || session.settings_slot.pending != 0)
               ? 1
               : 0;
}
