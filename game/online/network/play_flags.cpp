// The play flags and the participant list that the game-play code reads in
// place of the session records: rebuilt once per frame from the online
// phase, the session stage, the member list and the health of the peers.
// The participant list is frozen from the member list when the session
// enters a playing stage, so that a game goes on with the players it began
// with.
#include <algorithm>

#include "guest.h"
#include "online/network/network_root.h"
#include "online/network/session_queries.h"
#include "online/session/net_message.h"
#include "velra_pch.h"

using namespace velra::game::online;

namespace {

constexpr uint32_t kFlagOffline = 0x80000000;
constexpr uint32_t kFlagPhase9 = 0x00000004;
constexpr uint32_t kFlagActingHost = 0x00000008;
constexpr uint32_t kFlagParticipantLost = 0x00000001;

constexpr uint32_t kPreviousStage = 0x8342D6B8;  // stage seen in the previous frame
constexpr uint32_t kCapturedByte = 0x8342D6BC;   // session byte +1353 taken with the list
constexpr uint32_t kParticipants = 4;

void set_flag(uint8_t* base, uint32_t flag) {
  guest::store_u32(base, kPlayFlags, guest::load_u32(base, kPlayFlags) | flag);
}

// The member ids of positions 0 .. min(count, 4) - 1 become the participants
// (later places keep theirs), with the session byte +1353.
void capture_participants(uint8_t* base) {
  const SessionRecord& session = session_record(base);
  const uint32_t count = std::min<uint32_t>(session.members.list.count, kMaxMembers);
  for (uint32_t i = 0; i < count; ++i)
    guest::store_u64(base, kParticipantIds + 8 * i, session.members.list.entries[i].id);
  guest::store_u32(base, kCapturedByte, session.settings1353);
}

void follow_stage(PPCContext& ctx, uint8_t* base) {
  const uint32_t stage = session_record(base).applied_event;
  if (stage == guest::load_u32(base, kPreviousStage) || stage >= 8) return;
  switch (stage) {
    case 2:
    case 7: capture_participants(base); break;
    case 4:
    case 6:
      if (host_position(ctx, base) == -1 && guest::load_u64(base, kParticipantIds) == 0)
        capture_participants(base);
      break;
    case 3: break;
    default:  // 0, 1, 5
      guest::fill_guest(base, kParticipantIds, 0, 8 * kParticipants);
      guest::store_u32(base, kCapturedByte, 0);
      break;
  }
  guest::store_u32(base, kPreviousStage, stage);
}

void prune_lost_members(PPCContext& ctx, uint8_t* base) { sub_82521148(ctx, base); }

// Whether a participant has no live peer or has left the member list.
bool participant_missing(PPCContext& ctx, uint8_t* base, uint64_t id) {
  const uint32_t peer = find_peer(ctx, base, id);
  if (peer == 0 || peer_lost(guest::at<NetPeer>(base, peer))) return true;
  ctx.r3 = kMemberListBlock;
  ctx.r4 = id;
  sub_8251F1B8(ctx, base);
  return guest::r32(ctx.r3) == 0;
}

}  // namespace

// Once per frame: rebuilds the play flags (0x80000000 offline, 4 online
// phase 9, 8 acting host without a platform session, 1 a participant lost)
// and follows the session stage with the participant list.
PPC_FUNC_IMPL(__imp__sub_82521BD0) {
  guest::store_u32(base, kPlayFlags, 0);
  const NetworkRoot& root = network_root(base);
  switch (static_cast<uint32_t>(root.phase)) {
    case 0:
    case 2: guest::store_u32(base, kPlayFlags, kFlagOffline); return;
    case 6: return;
    case 9: guest::store_u32(base, kPlayFlags, kFlagPhase9); return;
    default: break;
  }

  follow_stage(ctx, base);

  if (root.matchmaker.migration_state == 0) {
    if (root.matchmaker.created != 0) {
      ctx.r3 = kPeerTable;
      sub_8251C640(ctx, base);
    } else {
      const NetPeerTable& table = peer_table(base);
      const bool peers = table.count != 0;
      if (peers && peer_lost(table.peers[0]) && successor(ctx, base)) {
        set_flag(base, kFlagActingHost);
      } else {
        const uint64_t first = peers ? static_cast<uint64_t>(table.peers[0].id) : 0;
        if (first == local_player_id(ctx, base) && successor(ctx, base))
          set_flag(base, kFlagActingHost);
      }
    }
  }

  if (guest::load_u32(base, kPlayFlags) == 0 && session_record(base).applied_event == 1 &&
      host_position(ctx, base) == 1)
    prune_lost_members(ctx, base);

  uint32_t participants = 0;
  while (participants < kParticipants &&
         guest::load_u64(base, kParticipantIds + 8 * participants) != 0)
    ++participants;
  for (uint32_t i = 0; i < participants; ++i) {
    if (participant_missing(ctx, base, guest::load_u64(base, kParticipantIds + 8 * i))) {
      set_flag(base, kFlagParticipantLost);
      break;
    }
  }

  if (guest::load_u32(base, kPlayFlags) == 0 && host_position(ctx, base) != 1 &&
      successor(ctx, base))
    prune_lost_members(ctx, base);
}
