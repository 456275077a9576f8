// Remote talkers: one for every other player of the session who can talk
// (three at most), added when the peer connects and removed when it leaves.
// The engine plays a remote talker's voice for the local user unless that
// user has the player on the console's mute list; the list is applied at
// registration and again every frame.
#include "online/network/voice_chat.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::online;

RemoteTalker& remote(uint8_t* base, uint32_t talker) {
  return guest::at<RemoteTalker>(base, talker);
}

}  // namespace

// IsValid of a remote talker r3: 1 while it holds a player id.
PPC_FUNC_IMPL(__imp__sub_8252E930) {
  ctx.r3 = remote(base, guest::r32(ctx.r3)).player_id != 0 ? 1 : 0;
}

// IsTalking of a remote talker r3: the engine's answer for its player, 0 for
// a talker that is not valid or without an engine.
PPC_FUNC_IMPL(__imp__sub_8252F880) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t talker = guest::r32(ctx.r3);
  ctx.r3 = engine_talking(ctx, base, talker, kEngineRemoteTalking, remote(base, talker).player_id);
}

// Remote muted flag of the talker r3 to r4 (1 muted) for the local talker
// r5's user: when the talker's state (one that is not valid counts as muted)
// differs, the engine gets the playback priority (never, or play) and the
// flag follows only when the engine takes it.
PPC_FUNC_IMPL(__imp__sub_8252F7D0) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t talker = guest::r32(ctx.r3);
  const uint32_t wanted = guest::r32(ctx.r4);
  const uint32_t local = guest::r32(ctx.r5);
  if (wanted == talker_muted_state(ctx, base, talker)) return;
  const uint32_t engine = voice_engine(base);
  if (engine == 0) return;
  ctx.r4 = remote(base, talker).player_id;
  ctx.r5 = voice_user(guest::at<LocalTalker>(base, local).user_index);
  ctx.r6 = wanted != 0 ? kPriorityNever : kPriorityPlay;
  if (call_engine(ctx, base, engine, kEnginePriority) == 0) remote(base, talker).muted = wanted;
}

// Register the remote talker r3 for the player id r4: r3 = 0x80004005 for a
// talker already valid, 0x80004003 without an engine, else 0 or the engine's
// error. The engine first registers the player, then starts processing (a
// failed start takes the registration back); a registered talker takes the
// id and the local users' mute lists.
PPC_FUNC_IMPL(__imp__sub_8252F580) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t talker = guest::r32(ctx.r3);
  const uint64_t id = ctx.r4;
  if (talker_valid(ctx, base, talker)) {
    ctx.r3 = kResultFail;
    return;
  }
  remote(base, talker).voice = 0;
  const uint32_t engine = voice_engine(base);
  if (engine == 0) {
    ctx.r3 = kResultNoObject;
    return;
  }
  ctx.r4 = id;
  ctx.r5 = 0;
  ctx.r6 = 0;
  ctx.r7 = 0;
  const uint32_t added = call_engine(ctx, base, engine, kEngineAddRemote);
  if (added != 0) {
    ctx.r3 = added;
    return;
  }
  ctx.r4 = id;
  ctx.r5 = kVoiceModeList;
  ctx.r6 = 1;
  const uint32_t started = call_engine(ctx, base, engine, kEngineStartRemote);
  if (started != 0) {
    if (const uint32_t now = voice_engine(base)) {
      ctx.r4 = id;
      call_engine(ctx, base, now, kEngineRemoveRemote);
    }
    ctx.r3 = started;
    return;
  }
  remote(base, talker).player_id = id;
  const uint32_t locals = local_talker_count(base, kLocalTalkers);
  for (uint32_t i = 0; i < locals; ++i) {
    const uint32_t local = talker_slot(kLocalTalkers, i);
    const bool muted = voice_mute_listed(
        ctx, base, voice_user(guest::at<LocalTalker>(base, local).user_index), id);
    ctx.r3 = talker;
    ctx.r4 = muted ? 1 : 0;
    ctx.r5 = local;
    sub_8252F7D0(ctx, base);
  }
  ctx.r3 = 0;
}

// Add a remote talker: r3 = the remote talker storage, r4 = player id. r3 =
// 0x80004005 for the local player's id or a full storage, 0 when the player
// is there already, else the registration's result; a registered talker
// takes the next slot.
PPC_FUNC_IMPL(__imp__sub_8252F8F8) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t storage = guest::r32(ctx.r3);
  const uint64_t id = ctx.r4;
  if (id == voice_local_player_id(ctx, base)) {
    ctx.r3 = kResultFail;
    return;
  }
  if (find_remote_talker(base, storage, id) != 0) {
    ctx.r3 = 0;
    return;
  }
  auto& talkers = guest::at<RemoteTalkers>(base, storage);
  if (talkers.count >= kMaxRemoteTalkers) {
    ctx.r3 = kResultFail;
    return;
  }
  const uint32_t temporary = frame.local(0x50);
  auto& fresh = remote(base, temporary);
  fresh.table = kRemoteTalkerTable;
  fresh.talking = 0;
  fresh.muted = 1;
  fresh.voice = 0;
  fresh.player_id = 0;
  ctx.r3 = temporary;
  ctx.r4 = id;
  sub_8252F580(ctx, base);
  const uint32_t result = guest::r32(ctx.r3);
  const uint32_t count = talkers.count;
  if (result == 0 && count < kMaxRemoteTalkers) {
    guest::copy_guest(base, talker_slot(storage, count) + 4, temporary + 4,
                      sizeof(RemoteTalker) - 4);
    talkers.count = count + 1;
  }
  ctx.r3 = result;
}

// Unregister the remote talker r3: a valid talker is taken off the engine
// (when there is one), loses its id and its playback voice object, if any.
// Counter and flag stay.
PPC_FUNC_IMPL(__imp__sub_8252F748) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t talker = guest::r32(ctx.r3);
  if (!talker_valid(ctx, base, talker)) return;
  if (const uint32_t engine = voice_engine(base)) {
    ctx.r4 = remote(base, talker).player_id;
    call_engine(ctx, base, engine, kEngineRemoveRemote);
  }
  remote(base, talker).player_id = 0;
  if (const uint32_t voice = remote(base, talker).voice) {
    ctx.r3 = voice;
    sub_82713BF8(ctx, base);
    remote(base, talker).voice = 0;
  }
}

// Remove a remote talker: r3 = the remote talker storage, r4 = player id.
// r3 = 0 once the talker is unregistered and its slot erased (the later ones
// move down in order), 0x80004005 for the local player's id or an id that is
// not there.
PPC_FUNC_IMPL(__imp__sub_8252FA28) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t storage = guest::r32(ctx.r3);
  const uint64_t id = ctx.r4;
  const uint32_t talker =
      id == voice_local_player_id(ctx, base) ? 0 : find_remote_talker(base, storage, id);
  if (talker == 0) {
    ctx.r3 = kResultFail;
    return;
  }
  ctx.r3 = talker;
  sub_8252F748(ctx, base);
  guest::at<RemoteTalkers>(base, storage)
      .erase((talker - storage) / static_cast<uint32_t>(sizeof(RemoteTalker)));
  ctx.r3 = 0;
}
