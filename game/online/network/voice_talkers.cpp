// Talker objects and the local talker: the talking counter every talker
// keeps, the local talker added at sign-in, its registration with the voice
// engine, the voice permission that switches its processing on or off, and
// its removal. A new local talker always starts muted; only the permission
// switches its voice on.
#include "online/network/voice_chat.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::online;

constexpr uint32_t kPrivilegeVoice = 252;
constexpr uint32_t kPrivilegeVoiceAlternative = 251;
constexpr uint32_t kStartProcessing = 0x82530128;
constexpr uint32_t kStopProcessing = 0x82530150;

// The first privilege entry with the id, or null.
const PrivilegeEntry* find_privilege(const LocalPlayerRecord& user, uint32_t id) {
  for (const PrivilegeEntry& entry : user.privileges)
    if (entry.id == id) return &entry;
  return nullptr;
}

bool privilege_granted(const PrivilegeEntry* entry) {
  return entry != nullptr && entry->succeeded != 0 && entry->granted != 0;
}

}  // namespace

// IsValid of a local talker r3: 1 while its user index is below 4.
PPC_FUNC_IMPL(__imp__sub_8252E918) {
  ctx.r3 = guest::at<LocalTalker>(base, guest::r32(ctx.r3)).user_index < 4 ? 1 : 0;
}

// IsTalking of a local talker r3: the engine's answer for its user, 0 for a
// talker that is not valid or without an engine.
PPC_FUNC_IMPL(__imp__sub_8252EDB8) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t talker = guest::r32(ctx.r3);
  ctx.r3 = engine_talking(ctx, base, talker, kEngineLocalTalking,
                          voice_user(guest::at<LocalTalker>(base, talker).user_index));
}

// Talking counter of the talker r3: one more for a frame in which IsTalking
// answers non-zero (stopping at 0xFFFFFFFF), 0 after a silent frame.
PPC_FUNC_IMPL(__imp__sub_8252E948) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t talker = guest::r32(ctx.r3);
  const uint32_t talking = talker_talking(ctx, base, talker);
  auto& counter = guest::at<LocalTalker>(base, talker).talking;
  if (talking == 0) {
    counter = 0;
  } else if (counter != 0xFFFFFFFF) {
    counter = counter + 1;
  }
}

// Start processing: r3 = record, r4 = user, r5 = mode list, r6 = mode count.
// r3 = 0x80004003 without an engine, else the engine's start for the user.
PPC_FUNC_IMPL(__imp__sub_82530128) {
  const uint32_t engine = guest::load_u32(base, guest::r32(ctx.r3));
  if (engine == 0) {
    ctx.r3 = kResultNoObject;
    return;
  }
  call_engine(ctx, base, engine, kEngineStartLocal);
}

// Stop processing, the same arguments: 0x80004003 without an engine, else
// the stop below.
PPC_FUNC_IMPL(__imp__sub_82530150) {
  if (guest::load_u32(base, guest::r32(ctx.r3)) == 0) {
    ctx.r3 = kResultNoObject;
    return;
  }
  sub_82530168(ctx, base);
}

// The engine's stop for the user r4 (mode list r5, count r6) on the record r3
// whose engine exists.
PPC_FUNC_IMPL(__imp__sub_82530168) {
  call_engine(ctx, base, guest::load_u32(base, guest::r32(ctx.r3)), kEngineStopLocal);
}

// Local muted flag of the talker r3 to r4 (0 voice on, 1 off): when the
// talker's state (a talker that is not valid counts as muted) differs, the
// engine's processing for its user is started or stopped, and the flag
// follows only when that succeeds.
PPC_FUNC_IMPL(__imp__sub_8252EE50) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t talker = guest::r32(ctx.r3);
  const uint32_t wanted = guest::r32(ctx.r4);
  if (wanted == talker_muted_state(ctx, base, talker)) return;
  ctx.r3 = kVoiceChat;
  ctx.r4 = voice_user(guest::at<LocalTalker>(base, talker).user_index);
  ctx.r5 = kVoiceModeList;
  ctx.r6 = 1;
  guest::call_indirect(ctx, base, wanted == 0 ? kStartProcessing : kStopProcessing);
  if (guest::r32(ctx.r3) == 0) guest::at<LocalTalker>(base, talker).muted = wanted;
}

// Voice permission of the local talker r3: the voice is on only for the
// active online user with privilege 252 checked and granted, or 251.
PPC_FUNC_IMPL(__imp__sub_8252EB38) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t talker = guest::r32(ctx.r3);
  const LocalPlayerRecord& user = network_root(base).user;
  const bool active =
      voice_user(guest::at<LocalTalker>(base, talker).user_index) == voice_user(user.user_index);
  const bool may_talk =
      active && (privilege_granted(find_privilege(user, kPrivilegeVoice)) ||
                 privilege_granted(find_privilege(user, kPrivilegeVoiceAlternative)));
  ctx.r3 = talker;
  ctx.r4 = may_talk ? 0 : 1;
  sub_8252EE50(ctx, base);
}

// Register the local talker r3 for the user r4: r3 = 0x80004005 for a user of
// 4 or more or a talker already valid, 0x80004003 without an engine, else
// the engine's answer; on success the talker takes the user and gets the
// voice permission applied.
PPC_FUNC_IMPL(__imp__sub_8252EC58) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t talker = guest::r32(ctx.r3);
  const uint32_t user = guest::r32(ctx.r4);
  if (user >= 4 || talker_valid(ctx, base, talker)) {
    ctx.r3 = kResultFail;
    return;
  }
  const uint32_t engine = voice_engine(base);
  if (engine == 0) {
    ctx.r3 = kResultNoObject;
    return;
  }
  ctx.r4 = user;
  const uint32_t result = call_engine(ctx, base, engine, kEngineAddLocal);
  if (result == 0) {
    auto& local = guest::at<LocalTalker>(base, talker);
    local.user_index = user;
    local.registered = 1;
    ctx.r3 = talker;
    sub_8252EB38(ctx, base);
  }
  ctx.r3 = result;
}

// Add the local talker: r3 = the local talker storage, r4 = user index. r3 =
// 0 when the user is there already, 0x80004005 when the one slot is taken,
// else the registration's result; a registered talker fills the slot.
PPC_FUNC_IMPL(__imp__sub_8252F0B8) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t storage = guest::r32(ctx.r3);
  const uint32_t user = guest::r32(ctx.r4);
  auto& talkers = guest::at<LocalTalkers>(base, storage);
  const uint32_t count = local_talker_count(base, storage);
  for (uint32_t i = 0; i < count; ++i) {
    if (voice_user(talkers[i].user_index) == user) {
      ctx.r3 = 0;
      return;
    }
  }
  if (talkers.count >= kMaxLocalTalkers) {
    ctx.r3 = kResultFail;
    return;
  }
  const uint32_t temporary = frame.local(0x50);
  auto& fresh = guest::at<LocalTalker>(base, temporary);
  fresh.table = kLocalTalkerTable;
  fresh.talking = 0;
  fresh.muted = 1;
  fresh.user_index = kNoUser;
  fresh.reserved = 0;
  fresh.registered = 0;
  ctx.r3 = temporary;
  ctx.r4 = user;
  sub_8252EC58(ctx, base);
  const uint32_t result = guest::r32(ctx.r3);
  if (result == 0 && talkers.count == 0) {
    guest::copy_guest(base, talker_slot(storage, 0) + 4, temporary + 4, sizeof(LocalTalker) - 4);
    talkers.count = 1;
  }
  ctx.r3 = result;
}

// Unregister the local talker r3: a valid talker is taken off the engine (when
// there is one) and keeps user index 254; counter, flag and +20 stay.
PPC_FUNC_IMPL(__imp__sub_8252ED28) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t talker = guest::r32(ctx.r3);
  if (!talker_valid(ctx, base, talker)) return;
  auto& local = guest::at<LocalTalker>(base, talker);
  if (const uint32_t engine = voice_engine(base)) {
    ctx.r4 = voice_user(local.user_index);
    call_engine(ctx, base, engine, kEngineRemoveLocal);
  }
  local.user_index = kNoUser;
}
