// Hosting a platform session: the host create publishes the game's
// matchmaking property and contexts, accounts the slots (the host takes one
// itself) and creates the session; its completion adds the local player to
// the session layer, brings the link up and joins the signed-in user. Games
// of type 0 then register for arbitration. While a migration makes this
// machine the new host (state 5) the session goes into the second handle and
// the online phase stays.
#include "online/network/matchmaker.h"
#include "ppc/guest.h"
#include "velra_pch.h"

using namespace velra::game::online;
using namespace velra::game::online::matchmaking;

namespace {

constexpr uint32_t kSessionLayerVersion = 0x83C13C80;  // record whose version sub_82525028 gives
constexpr uint32_t kProtocolWord = 0x83C13CC8;         // its low byte: bits 16..23 of the value
constexpr uint32_t kLocalJoinPrivate = 0x83DC95C4;     // one-element private-slot flag array
constexpr uint32_t kHostFlags = 0x42F;
constexpr uint32_t kArbitratedFlag = 0x10;
constexpr uint32_t kHostCreateDone = 0x825287C0;
constexpr uint32_t kLocalJoinDone = 0x825295E8;
constexpr uint32_t kArbitrationDone = 0x8252A5F8;
constexpr uint32_t kMemberRecordSize = 62;
constexpr uint32_t kMemberFlags = 16;  // u16 of the member record
constexpr uint16_t kMemberPrivateSlot = 0x4000;
constexpr uint32_t kUserIndexWord =
    offsetof(NetworkRoot, user) + offsetof(LocalPlayerRecord, user_index);

bool becoming_host(uint8_t* base, uint32_t mm) {
  return matchmaker(base, mm).migration_state == kMigrationBecomingHost;
}

uint32_t handle_slot(uint8_t* base, uint32_t mm) {
  return mm + (becoming_host(base, mm) ? offsetof(Matchmaker, second_session)
                                       : offsetof(Matchmaker, session));
}

bool session_id_set(uint8_t* base, uint32_t mm) {
  return guest::load_u64(base, mm + offsetof(Matchmaker, session_info)) != 0;
}

bool no_public_slots(uint8_t* base, uint32_t mm) {
  const SessionSlots& slots = matchmaker(base, mm).slots;
  return slots.open_public + slots.filled_public == 0;
}

uint32_t fail_host_create(PPCContext& ctx, uint8_t* base, uint32_t mm, uint32_t result) {
  change_state(ctx, base, mm, kCodeHostFailed);
  return result;
}

}  // namespace

namespace velra::game::online::matchmaking {

uint32_t matchmaking_value(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kSessionLayerVersion;
  sub_82525028(ctx, base);
  const uint32_t version = guest::r32(ctx.r3) & 0xFF;
  return version << 24 | (guest::load_u32(base, kProtocolWord) & 0xFF) << 16;
}

}  // namespace velra::game::online::matchmaking

// Host create: r3 = the Matchmaker, r4 = the SessionSettings; r3 = 0, 997 or
// the error (1245 without a user, 170 while busy, 87 for more private than
// total slots, or the platform's), each error reported through code 131.
PPC_FUNC_IMPL(__imp__sub_82528428) {
  const uint32_t mm = guest::r32(ctx.r3);
  const uint32_t settings_address = guest::r32(ctx.r4);
  const auto& settings = guest::at<SessionSettings>(base, settings_address);
  const uint32_t user = network_root(base).user.user_index;
  const uint32_t total = settings.total_slots;
  const uint32_t private_slots = settings.private_slots;
  uint32_t refusal = kOk;
  if (user >= 4)
    refusal = kNoSignedInUser;
  else if (matchmaker(base, mm).completion_routine != 0)
    refusal = kBusy;
  else if (private_slots > total)
    refusal = kInvalidArgument;
  if (refusal != kOk) {
    ctx.r3 = fail_host_create(ctx, base, mm, refusal);
    return;
  }
  const uint32_t public_slots = total - private_slots;

  SessionSlots& slots = matchmaker(base, mm).slots;
  slots.game_type = settings.game_type;
  slots.title_context = settings.title_context0;
  if (total == 0) {
    slots.open_public = 3, slots.open_private = 0, slots.filled_public = 1,
    slots.filled_private = 0;
  } else if (total > private_slots) {
    slots.open_public = public_slots - 1, slots.open_private = private_slots;
    slots.filled_public = 1, slots.filled_private = 0;
  } else {
    slots.open_public = 0, slots.open_private = private_slots - 1;
    slots.filled_public = 0, slots.filled_private = 1;
  }
  const uint8_t game_type = settings.game_type;
  const uint8_t context6 = settings.title_context6;
  const uint8_t context1 = settings.title_context1;
  const uint8_t context0 = settings.title_context0;

  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t description = frame.local(0x50);
  const uint32_t value = frame.local(0x80);
  build_description(ctx, base, description, settings_address);
  ctx.r3 = kSessionBlock;
  ctx.r4 = description;
  sub_82520828(ctx, base);

  publish_match(ctx, base, user, value, game_type, context6, context1, context0);

  const uint32_t flags = game_type == 1 ? kHostFlags : kHostFlags | kArbitratedFlag;
  const uint32_t block = mm + offsetof(Matchmaker, completion);
  zero_block(base, block);
  ctx.r3 = flags;
  ctx.r4 = user;
  ctx.r5 = public_slots;
  ctx.r6 = private_slots;
  ctx.r7 = mm + offsetof(Matchmaker, nonce);
  ctx.r8 = mm + offsetof(Matchmaker, session_info);
  ctx.r9 = block;
  ctx.r10 = handle_slot(base, mm);
  sub_829819E0(ctx, base);
  const uint32_t result = guest::r32(ctx.r3);
  change_state(ctx, base, mm, kCodeHostCreate);
  if (result == kOk) {
    ctx.r3 = mm;
    ctx.r4 = 0;
    sub_825287C0(ctx, base);
    ctx.r3 = kOk;
  } else if (result == kPending) {
    matchmaker(base, mm).completion_routine = kHostCreateDone;
    ctx.r3 = kPending;
  } else {
    ctx.r3 = fail_host_create(ctx, base, mm, result);
  }
}

// Host-create completion: r3 = the Matchmaker, r4 = the create's result;
// r3 = that result on failure (code 131), else the local join's. The local
// player becomes the session layer's only member (not while re-hosting),
// taking a private slot when the session has no public one.
PPC_FUNC_IMPL(__imp__sub_825287C0) {
  const uint32_t mm = guest::r32(ctx.r3);
  const uint32_t result = guest::r32(ctx.r4);
  if (result != kOk) {
    ctx.r3 = fail_host_create(ctx, base, mm, result);
    return;
  }
  const bool private_host = no_public_slots(base, mm);
  {
    guest::Frame frame(ctx, base, 0xA0);
    const uint32_t member = frame.local(0x50);
    guest::fill_guest(base, member, 0, kMemberRecordSize);
    ctx.r3 = member;
    ctx.r4 = network_root_address(base) + offsetof(NetworkRoot, user);
    sub_82526680(ctx, base);
    uint16_t member_flags = guest::load_u16(base, member + kMemberFlags);
    member_flags =
        private_host ? member_flags | kMemberPrivateSlot : member_flags & ~kMemberPrivateSlot;
    guest::store_u16(base, member + kMemberFlags, member_flags);
    if (!becoming_host(base, mm)) {
      ctx.r3 = member;
      sub_82522398(ctx, base);
    }
  }
  matchmaker(base, mm).created = 1;
  if (session_id_set(base, mm)) {
    ctx.r3 = mm + offsetof(Matchmaker, link);
    ctx.r4 = 2;
    ctx.r5 = mm + offsetof(Matchmaker, session_info);
    sub_82526EA8(ctx, base);
  }
  ctx.r3 = mm;
  ctx.r4 = private_host ? 1 : 0;
  sub_825294D0(ctx, base);
  const uint32_t joined = guest::r32(ctx.r3);
  if (joined != kOk && joined != kPending) change_state(ctx, base, mm, kCodeHostFailed);
  ctx.r3 = joined;
}

// Local join: r3 = the Matchmaker, r4 = the private-slot flag; r3 = 0, 997,
// 170 or the platform's error (code 136 for the errors). Joins the signed-in
// user to the current session, or to the second one while re-hosting.
PPC_FUNC_IMPL(__imp__sub_825294D0) {
  const uint32_t mm = guest::r32(ctx.r3);
  guest::store_u32(base, kLocalJoinPrivate, guest::r32(ctx.r4));
  const uint32_t handle = guest::load_u32(base, handle_slot(base, mm));
  if (matchmaker(base, mm).completion_routine != 0) {
    change_state(ctx, base, mm, kCodeJoinFailed);
    ctx.r3 = kBusy;
    return;
  }
  const uint32_t block = mm + offsetof(Matchmaker, completion);
  zero_block(base, block);
  ctx.r3 = handle;
  ctx.r4 = 1;
  ctx.r5 = network_root_address(base) + kUserIndexWord;
  ctx.r6 = kLocalJoinPrivate;
  ctx.r7 = block;
  sub_82981C20(ctx, base);
  const uint32_t result = guest::r32(ctx.r3);
  change_state(ctx, base, mm, kCodeLocalJoin);
  if (result == kOk) {
    matchmaker(base, mm).joined = 1;
    change_state(ctx, base, mm, kCodeInSession);
  } else if (result == kPending) {
    matchmaker(base, mm).completion_routine = kLocalJoinDone;
  } else {
    change_state(ctx, base, mm, kCodeJoinFailed);
  }
  ctx.r3 = result;
}

// Local-join completion: r3 = the Matchmaker, r4 = the result; r3 = the
// result. A failure clears the whole Matchmaker before code 136.
PPC_FUNC_IMPL(__imp__sub_825295E8) {
  const uint32_t mm = guest::r32(ctx.r3);
  const uint32_t result = guest::r32(ctx.r4);
  if (result != kOk) {
    ctx.r3 = mm;
    sub_82527B80(ctx, base);
    change_state(ctx, base, mm, kCodeJoinFailed);
  } else {
    matchmaker(base, mm).joined = 1;
    change_state(ctx, base, mm, kCodeInSession);
  }
  ctx.r3 = result;
}

// Arbitration registration: r3 = the Matchmaker; r3 = 0, 997, 170, 14 or the
// platform's error. Only sessions of game type 0 register: the platform is
// asked for the result size, the buffer is (re)allocated, and the request is
// issued again with it (state 76, then 12 or 140).
PPC_FUNC_IMPL(__imp__sub_8252A488) {
  const uint32_t mm = guest::r32(ctx.r3);
  if (matchmaker(base, mm).slots.game_type != 0) {
    ctx.r3 = kOk;
    return;
  }
  if (matchmaker(base, mm).completion_routine != 0) {
    ctx.r3 = kBusy;
    return;
  }
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t size_word = frame.local(0x50);
  guest::store_u32(base, size_word, 0);
  ctx.r3 = static_cast<uint32_t>(matchmaker(base, mm).session);
  ctx.r4 = 0;
  ctx.r5 = static_cast<uint64_t>(matchmaker(base, mm).nonce);
  ctx.r6 = size_word;
  ctx.r7 = 0;
  ctx.r8 = 0;
  sub_82981E18(ctx, base);
  const uint32_t asked = guest::r32(ctx.r3);
  const uint32_t size = guest::load_u32(base, size_word);
  if (asked != kBufferTooSmall || size == 0) {
    ctx.r3 = asked;
    return;
  }
  if (const uint32_t old = matchmaker(base, mm).arbitration_buffer; old != 0) {
    ctx.r3 = old;
    sub_829EE200(ctx, base);
  }
  ctx.r3 = size;
  ctx.r4 = 0;
  sub_829EEC10(ctx, base);
  const uint32_t buffer = guest::r32(ctx.r3);
  matchmaker(base, mm).arbitration_buffer = buffer;
  if (buffer == 0) {
    ctx.r3 = kOutOfMemory;
    return;
  }
  const uint32_t block = mm + offsetof(Matchmaker, completion);
  zero_block(base, block);
  ctx.r3 = static_cast<uint32_t>(matchmaker(base, mm).session);
  ctx.r4 = 0;
  ctx.r5 = static_cast<uint64_t>(matchmaker(base, mm).nonce);
  ctx.r6 = size_word;
  ctx.r7 = buffer;
  ctx.r8 = block;
  sub_82981E18(ctx, base);
  const uint32_t result = guest::r32(ctx.r3);
  change_state(ctx, base, mm, kCodeArbitration);
  if (result == kPending) matchmaker(base, mm).completion_routine = kArbitrationDone;
  ctx.r3 = result;
}

// Arbitration completion: r3 = the Matchmaker, r4 = the result; r3 = the
// result. Success is code 11 (state 12), a failure state 140.
PPC_FUNC_IMPL(__imp__sub_8252A5F8) {
  complete_or_fail(ctx, base, kCodeArbitrated, kArbitrationFailed);
}
