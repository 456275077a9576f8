// Session member sync of the lobby characters: every running frame the 16
// remote slots follow the session's peers. A peer that shows itself in the
// lobby gets a slot, its character takes the state the peer last published
// (ActorStateRecord, in the peer's NetPeer +62), and a slot whose peer has
// gone is released. Loaded characters are placed and named, and the local
// player's own slot is found for the render root.
//
// Everything a peer publishes is untrusted: the peer records are read only
// below both counts and never past the four records, animation requests
// outside 0 to 10 are not taken, an appearance the character catalogue does
// not list gives the local default outfit, and only the low 16 bits of a
// peer's yaw are taken.
#include <algorithm>

#include "guest.h"
#include "online/lobby_scene/lobby_actor.h"
#include "online/lobby_scene/lobby_loading.h"
#include "online/session/net_records.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::load_u32;
using guest::r32;

constexpr uint32_t kLocalIdRoutine = 0x821E3260;    // word: routine returning the local id
constexpr uint32_t kPeerCountRoutine = 0x821E3268;  // word: routine returning the peer count
constexpr uint32_t kPeerCountWord = 0x83C11C70;     // NetPeerTable count
constexpr uint32_t kMemberCount = 0x83C13C16;       // session member list: entry count
constexpr uint32_t kPositionScale = 0x823EB994;     // float XS: published units to world units
constexpr uint32_t kMenuFlagBlock = 0x8349E1D4;
constexpr uint32_t kProfileWord = 0x8349E0F8;  // word: the LobbyProfile

// LobbyProfile: the current outfit index, then 255 OutfitEntries of 12 bytes.
constexpr uint32_t kOutfitEntries = 4;
constexpr uint32_t kOutfitEntryBytes = 12;
constexpr uint32_t kOutfitCount = 255;
constexpr uint32_t kDefaultOutfit = 20;

// LobbyScene words written here.
constexpr uint32_t kScenePublishRequest = 60;
constexpr uint32_t kSceneLocalShown = 104;
constexpr uint32_t kSceneLocalSlot = 108;

constexpr uint8_t kHighestRequest = 10;  // gesture codes end at 10
constexpr uint16_t kCounterStop = 540;   // the unchanged-frames counter stops above this
constexpr uint32_t kPartItems = 10;

uint32_t peer_state_address(uint32_t i) {
  return kPeerTable + sizeof(NetPeer) * i + offsetof(NetPeer, state);
}

uint64_t call_interface(PPCContext& ctx, uint8_t* base, uint32_t word) {
  guest::call_indirect(ctx, base, load_u32(base, word));
  return ctx.r3;
}

// Whether the catalogue lists the appearance: its body id, and each item's
// byte inside the id table of the body's kind of that number (a kind the
// body has no table for picks nothing, so any byte passes there).
bool appearance_listed(const uint8_t* base, const uint8_t (&look)[11]) {
  const uint32_t catalogue = load_u32(base, kCharacterCatalogueWord);
  if (catalogue == 0) return false;
  const uint32_t entry = catalogue_body_entry(base, catalogue, look[0]);
  if (entry == 0) return false;
  const uint32_t kinds_offset = load_u32(base, entry + 52);
  if (kinds_offset == 0) return true;
  const uint32_t kinds = catalogue + kinds_offset;
  const uint32_t kind_count = load_u32(base, kinds);
  for (uint32_t c = 0; c < kPartItems && c < kind_count; ++c) {
    const uint32_t ids_offset = load_u32(base, kinds + 4 + 4 * c);
    if (ids_offset == 0) continue;
    if (look[1 + c] >= load_u32(base, catalogue + ids_offset)) return false;
  }
  return true;
}

// Bytes 0 to 10 of the local profile's current outfit (the default outfit
// for an index outside the 255 entries).
void local_outfit(const uint8_t* base, uint8_t (&look)[11]) {
  std::fill(std::begin(look), std::end(look), 0);
  const uint32_t profile = load_u32(base, kProfileWord);
  if (profile == 0) return;
  uint32_t v = guest::load_u16(base, profile);
  if (v >= kOutfitCount) v = kDefaultOutfit;
  const uint32_t outfit = profile + kOutfitEntries + kOutfitEntryBytes * v;
  for (uint32_t i = 0; i < 11; ++i) look[i] = guest::load_u8(base, outfit + i);
}

// The peer's appearance and look bytes into slot a; an appearance the
// catalogue does not list gives the local outfit with both look values 0.
void take_appearance(uint8_t* base, LobbyActor& a, const ActorStateRecord& p) {
  uint8_t look[11];
  std::copy(std::begin(p.appearance), std::end(p.appearance), look);
  uint8_t high = p.look >> 4, low = p.look & 15;
  if (!appearance_listed(base, look)) {
    local_outfit(base, look);
    high = low = 0;
  }
  a.body_id = look[0];
  std::copy(look + 1, look + 11, a.part_ids);
  a.colour_index = high;
  a.option_b = low;
}

// World coordinate of a published one: the integer's single times XS in
// double precision, stored as single.
float world_coordinate(int16_t units, float scale) {
  return static_cast<float>(static_cast<double>(static_cast<float>(units)) *
                            static_cast<double>(scale));
}

bool valid_slot(int64_t k) { return k >= 0 && k < static_cast<int64_t>(kLobbyActorRecords); }

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// ---- Sync of the remote slots: r3 = the LobbyScene. For each session peer
// i (the count asked of the online interface again after each peer, i also
// below the peer table's count and its four records) whose state word is
// non-zero and whose flags carry 0x80, other than the local player: its slot
// among 1 to 16 (by id), or the first free one it is assigned, is updated
// from its record. Slots assigned before that got no peer this frame are
// released and their menu flag cleared. A peer left without a free slot gets
// nothing.
PPC_FUNC_IMPL(__imp__sub_82577C10) {
  const uint32_t scene = r32(ctx.r3);
  bool was[kLobbyActorRecords] = {};
  for (uint32_t k = 1; k < kLobbyActorRecords; ++k) was[k] = lobby_actor(base, k).slot_in_use != 0;

  for (uint32_t i = 0;; ++i) {
    const int32_t n = static_cast<int32_t>(call_interface(ctx, base, kPeerCountRoutine));
    if (static_cast<int64_t>(i) >= n || i >= kMaxPeers) break;
    const int32_t listed = static_cast<int32_t>(load_u32(base, kPeerCountWord));
    const uint32_t p = peer_state_address(i);
    const ActorStateRecord& state = guest::at<ActorStateRecord>(base, p);
    if (static_cast<int64_t>(i) >= listed || state.built == 0 ||
        (state.status & kStatusPresent) == 0)
      continue;
    const uint64_t id = peer_table(base).peers[i].id;
    if (id == call_interface(ctx, base, kLocalIdRoutine)) continue;

    uint32_t k = 1;
    while (k < kLobbyActorRecords &&
           !(lobby_actor(base, k).slot_in_use != 0 && lobby_actor(base, k).player_id == id))
      ++k;
    if (k == kLobbyActorRecords) {
      k = 1;
      while (k < kLobbyActorRecords && lobby_actor(base, k).slot_in_use != 0) ++k;
      if (k == kLobbyActorRecords) continue;
      ctx.r4 = id;
      ctx.r5 = p;
      ctx.r6 = k;
      sub_82578050(ctx, base);
    }
    ctx.r3 = scene;
    ctx.r4 = p;
    ctx.r5 = k;
    sub_82577E50(ctx, base);
    was[k] = false;
  }

  for (uint32_t k = 1; k < kLobbyActorRecords; ++k) {
    if (!was[k]) continue;
    ctx.r3 = k;
    sub_825781E8(ctx, base);
    ctx.r3 = kMenuFlagBlock;
    ctx.r4 = k;
    ctx.r5 = 0;
    sub_8258B808(ctx, base);
  }
}

// ---- Assignment of a slot: r4 = the member's 64-bit id, r5 = its
// ActorStateRecord or 0, r6 = the wanted slot (outside 0 to 16: the first
// slot of 1 to 16 neither assigned nor loaded). r3 = the slot, or -1 when
// there is none or it is taken. The slot takes the id, the record's
// appearance (slot 0, or no record: the local profile's current outfit) and
// a stand request; its covered flags are cleared.
PPC_FUNC_IMPL(__imp__sub_82578050) {
  const uint64_t id = ctx.r4;
  const uint32_t p = r32(ctx.r5);
  int32_t slot = static_cast<int32_t>(r32(ctx.r6));
  if (!valid_slot(slot)) {
    slot = -1;
    for (uint32_t j = 1; j < kLobbyActorRecords && slot < 0; ++j) {
      const LobbyActor& a = lobby_actor(base, j);
      if (a.slot_in_use == 0 && a.model_loaded == 0) slot = static_cast<int32_t>(j);
    }
    if (slot < 0) {
      ctx.r3 = guest::sign_extend(-1);
      return;
    }
  }
  LobbyActor& a = lobby_actor(base, static_cast<uint32_t>(slot));
  if (a.slot_in_use != 0) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  a.slot_in_use = 1;
  a.body_requested = 0;
  a.model_loaded = 0;
  a.body_built = 0;
  a.player_id = id;
  if (p != 0 && slot != 0) {
    take_appearance(base, a, guest::at<ActorStateRecord>(base, p));
  } else {
    uint8_t look[11];
    local_outfit(base, look);
    a.body_id = look[0];
    std::copy(look + 1, look + 11, a.part_ids);
    a.colour_index = a.option_b = 0;
  }
  a.requested_action = 1;
  std::fill(std::begin(a.kinds_done), std::end(a.kinds_done), 0);
  ctx.r3 = static_cast<uint32_t>(slot);
}

// ---- Update of slot r5 from the peer's ActorStateRecord r4: r3 = the
// LobbyScene. R(k), the slot's record at 0x8349DEF8, holds the state last
// applied. A rise of the peer's loading bit asks for the local state to be
// published again (LobbyScene +60). Appearance, look and hidden flag follow
// the peer every frame; a new animation request (0 to 10) is taken, an
// unchanged one is cleared once the character is placed. The character is
// snapped to the published position when the loading bit rose, the request
// or the target yaw changed; otherwise an unchanged animation word and clock
// count up the unchanged-frames counter +10 (to 541). The peer's record is
// then copied to R(k).
PPC_FUNC_IMPL(__imp__sub_82577E50) {
  const uint32_t scene = r32(ctx.r3), p = r32(ctx.r4);
  const int64_t k = static_cast<int32_t>(r32(ctx.r5));
  if (!valid_slot(k)) return;
  const uint32_t slot = static_cast<uint32_t>(k);
  LobbyActor& a = lobby_actor(base, slot);
  const ActorStateRecord& peer = guest::at<ActorStateRecord>(base, p);
  const ActorStateRecord& last = actor_state(base, slot);

  bool changed = false;
  if ((peer.status & kStatusLoadingOther) != 0 && (last.status & kStatusLoadingOther) == 0) {
    changed = true;
    guest::store_u32(base, scene + kScenePublishRequest, 1);
  }
  take_appearance(base, a, peer);
  a.hidden = (peer.status & kStatusHidden) != 0 ? 1 : 0;

  if (peer.animation_request != last.animation_request) {
    if (peer.animation_request <= kHighestRequest) {
      changed = true;
      a.requested_action = peer.animation_request;
    }
  } else if (a.model_loaded != 0 && a.present != 0) {
    a.requested_action = 0;
  }

  bool snap = changed;
  if (peer.target_yaw != last.target_yaw) {
    a.target_yaw = peer.target_yaw & 0xFFFF;
    snap = true;
  }
  if (snap) {
    a.half356 = 0;
    a.skip_move = 1;
    a.action_counter = 0;
    const float scale = guest::load_f32(base, kPositionScale);
    const float x = world_coordinate(peer.x, scale), z = world_coordinate(peer.z, scale);
    a.x = a.spawn_x = a.walk_end_x = x;
    a.z = a.spawn_z = a.walk_end_z = z;
  } else if (peer.animation == last.animation && peer.clock == last.clock &&
             a.action_counter <= kCounterStop) {
    a.action_counter = static_cast<uint16_t>(a.action_counter + 1);
  }
  guest::copy_guest(base, actor_state_address(slot), p, sizeof(ActorStateRecord));
}

// ---- Release of slot r3 (its low byte, signed; nothing for one outside 0
// to 16): the slot is no longer assigned; a placed character leaves the
// scene, a requested body stops the slot's sound channel; every pending part
// load has its loads into the hidden buffer cancelled and is no longer
// pending.
PPC_FUNC_IMPL(__imp__sub_825781E8) {
  const int32_t k = static_cast<int8_t>(ctx.r3 & 0xFF);
  if (!valid_slot(k)) return;
  LobbyActor& a = lobby_actor(base, static_cast<uint32_t>(k));
  a.slot_in_use = 0;
  if (a.present != 0) {
    a.body_requested = 0;
    a.present = 0;
  } else if (a.body_requested != 0) {
    a.body_requested = 0;
    ctx.r3 = static_cast<uint32_t>(k);
    sub_8266AE40(ctx, base);
  }
  for (uint32_t j = 0; j < 5; ++j) {
    if (a.group_b_pending[j] == 0) continue;
    const uint32_t buffer = a.group_b_buffers[2 * j + (a.group_b_selectors[j] == 0 ? 1 : 0)];
    if (buffer != 0) {
      ctx.r3 = buffer;
      sub_8266A128(ctx, base);
    }
    a.group_b_pending[j] = 0;
  }
}

// ---- Placement of the loaded remote characters (r3 not read): each
// assigned slot of 1 to 16 whose model has loaded and that is not in the
// scene yet is put in, named and flagged in the menu flag block; a character
// in the scene is shown only while its applied state carries 0x02 and not
// 0x10.
PPC_FUNC_IMPL(__imp__sub_825782A8) {
  for (uint32_t k = 1; k < kLobbyActorRecords; ++k) {
    LobbyActor& a = lobby_actor(base, k);
    if (a.slot_in_use == 0) continue;
    if (a.model_loaded != 0 && a.present == 0) {
      ctx.r3 = kLobbySceneBlock;
      ctx.r4 = k;
      sub_82569EC0(ctx, base);
      ctx.r3 = k;
      sub_8257B788(ctx, base);
      ctx.r3 = kMenuFlagBlock;
      ctx.r4 = k;
      ctx.r5 = 1;
      sub_8258B808(ctx, base);
    }
    if (a.present != 0) {
      const uint8_t f = actor_state(base, k).status;
      a.hidden = (f & kStatusShown) == 0 || (f & kStatusHidden) != 0 ? 1 : 0;
    }
  }
}

// ---- The local player's slot: r3 = the LobbyScene. +108 = the first slot
// in the scene whose id is the session member list's first entry (-1 when
// the list is empty or no slot matches); +104 = 1 when that character is
// shown, else 0 (kept when no slot matches).
PPC_FUNC_IMPL(__imp__sub_82579E60) {
  const uint32_t scene = r32(ctx.r3);
  if (load_u32(base, kMemberCount) == 0) {
    guest::store_u32(base, scene + kSceneLocalSlot, 0xFFFFFFFF);
    return;
  }
  ctx.r3 = 0;
  sub_82522F00(ctx, base);
  const uint64_t id = ctx.r3;
  for (uint32_t k = 0; k < kLobbyActorRecords; ++k) {
    const LobbyActor& a = lobby_actor(base, k);
    if (a.present == 0 || a.player_id == 0 || a.player_id != id) continue;
    guest::store_u32(base, scene + kSceneLocalSlot, k);
    guest::store_u32(base, scene + kSceneLocalShown, a.hidden == 0 ? 1 : 0);
    return;
  }
  guest::store_u32(base, scene + kSceneLocalSlot, 0xFFFFFFFF);
}
