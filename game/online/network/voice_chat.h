// The voice-chat record VoiceChat at 0x82E27BE0 and its talker, packet and
// buffer records: the engine object, the one local talker, up to three
// remote talkers, the outgoing voice bytes waiting to be sent and the queue
// of received voice waiting to be played. Big-endian guest memory; main guest
// thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "online/network/fixed_array.h"
#include "online/network/network_root.h"
#include "ppc/guest.h"
#include "ppc/ppc_memory.h"

namespace velra::game::online {

// Interface tables of the talker classes (image data): entry 0 IsTalking,
// entry 1 IsValid.
constexpr uint32_t kLocalTalkerTable = 0x823BD3E8;
constexpr uint32_t kRemoteTalkerTable = 0x823BD3F0;
constexpr uint32_t kTalkerIsTalking = 0;
constexpr uint32_t kTalkerIsValid = 1;

// Processing-mode lists handed to the engine: one entry (mode A) for every
// start and stop of processing, two entries (modes A and B) at creation.
constexpr uint32_t kVoiceModeList = 0x8203BD78;
constexpr uint32_t kVoiceCreationModes = 0x83C14890;

// The word holding the routine that answers the local player's 64-bit id.
constexpr uint32_t kVoiceLocalIdProvider = 0x821EE3DC;

constexpr uint32_t kResultFail = 0x80004005;
constexpr uint32_t kResultNoObject = 0x80004003;
constexpr uint32_t kResultBadArgument = 0x80070057;
constexpr uint32_t kResultNoData = 0x8000000A;

// Entries of the engine object's operation table (the object's first word).
enum VoiceEngineEntry : uint32_t {
  kEngineRelease = 1,
  kEngineStartLocal = 3,      // user, mode list, mode count
  kEngineStopLocal = 4,       // user, mode list, mode count
  kEngineStartRemote = 5,     // player id, mode list, mode count
  kEngineAddLocal = 8,        // user
  kEngineRemoveLocal = 9,     // user
  kEngineAddRemote = 10,      // player id, voice object, 0, 0
  kEngineRemoveRemote = 11,   // player id
  kEngineLocalTalking = 14,   // user
  kEngineRemoteTalking = 15,  // player id
  kEngineDataReady = 18,      // mask of users with captured voice
  kEngineRead = 19,           // user, buffer, count word, 0
  kEnginePriority = 20,       // player id, user, priority
  kEngineSubmit = 21,         // player id, data, count word
};

// Playback priorities of a remote talker for a local user.
constexpr uint32_t kPriorityPlay = 0;
constexpr uint32_t kPriorityNever = 0xFFFFFFFF;

constexpr uint32_t kMaxLocalTalkers = 1;
constexpr uint32_t kMaxRemoteTalkers = 3;
constexpr uint32_t kVoiceBytes = 100;  // outgoing buffer, one read, one packet
constexpr uint32_t kVoiceQueueSlots = 4;
constexpr uint32_t kSendAfterMs = 100;  // age at which a partly filled buffer leaves

// The talker common to both classes: +4 frames in a row the player has been
// talking (stops at 0xFFFFFFFF), +8 muted: 1 while the engine does not
// process (local) or play (remote) the talker's voice.
struct LocalTalker {
  guest::be<uint32_t> table;       // +0 kLocalTalkerTable
  guest::be<uint32_t> talking;     // +4
  guest::be<uint32_t> muted;       // +8
  guest::be<uint32_t> user_index;  // +12 0..3, 254 none
  guest::be<uint32_t> reserved;    // +16 always 0
  guest::be<uint32_t> registered;  // +20 1 once the engine knows the user
};
static_assert(sizeof(LocalTalker) == 24);

struct RemoteTalker {
  guest::be<uint32_t> table;      // +0 kRemoteTalkerTable
  guest::be<uint32_t> talking;    // +4
  guest::be<uint32_t> muted;      // +8
  guest::be<uint32_t> voice;      // +12 audio voice object for the playback, 0 none
  guest::be<uint64_t> player_id;  // +16 0 none
};
static_assert(sizeof(RemoteTalker) == 24);
static_assert(offsetof(RemoteTalker, player_id) == 16);

using LocalTalkers = FixedArray<LocalTalker, kMaxLocalTalkers>;     // count at +24
using RemoteTalkers = FixedArray<RemoteTalker, kMaxRemoteTalkers>;  // count at +72
using VoiceBytes = FixedArray<uint8_t, kVoiceBytes>;                // count at +100
static_assert(sizeof(LocalTalkers) == 28);
static_assert(sizeof(RemoteTalkers) == 76);
static_assert(sizeof(VoiceBytes) == 104);

// The outgoing bytes: +104 the tick at which bytes went into the empty buffer.
struct OutgoingVoice {
  VoiceBytes bytes;          // +0
  guest::be<uint32_t> tick;  // +104
};
static_assert(sizeof(OutgoingVoice) == 108);

// One received chunk waiting for the engine.
struct VoicePacket {
  VoiceBytes bytes;            // +0
  guest::be<uint64_t> sender;  // +104
};
static_assert(sizeof(VoicePacket) == 112);

// Ring of four packets: packet i (0 = oldest) is slot (oldest + i) mod 4.
struct VoiceQueue {
  VoicePacket slots[kVoiceQueueSlots];  // +0
  guest::be<uint32_t> first_slot;       // +448 the address of slots[0] (initial image)
  guest::be<uint32_t> oldest;           // +452 0..3
  guest::be<uint32_t> count;            // +456 0..4
};
static_assert(sizeof(VoiceQueue) == 460);

struct VoiceChat {
  guest::be<uint32_t> engine;  // +0 engine object, 0 none
  guest::be<uint32_t> thread;  // +4 engine worker thread handle, -1 none
  LocalTalkers local;          // +8
  OutgoingVoice outgoing;      // +36
  RemoteTalkers remote;        // +144
  uint8_t pad220[4];
  VoiceQueue queue;  // +224
  uint8_t pad684[4];
  guest::be<uint32_t> enabled;  // +688
};
static_assert(offsetof(VoiceChat, local) == 8);
static_assert(offsetof(VoiceChat, local) + offsetof(LocalTalkers, count) == 32);
static_assert(offsetof(VoiceChat, outgoing) == 36);
static_assert(offsetof(VoiceChat, outgoing) + offsetof(OutgoingVoice, bytes) + kVoiceBytes == 136);
static_assert(offsetof(VoiceChat, outgoing) + offsetof(OutgoingVoice, tick) == 140);
static_assert(offsetof(VoiceChat, remote) == 144);
static_assert(offsetof(VoiceChat, remote) + offsetof(RemoteTalkers, count) == 216);
static_assert(offsetof(VoiceChat, queue) == 224);
static_assert(offsetof(VoiceChat, queue) + offsetof(VoiceQueue, first_slot) == 672);
static_assert(offsetof(VoiceChat, queue) + offsetof(VoiceQueue, oldest) == 676);
static_assert(offsetof(VoiceChat, queue) + offsetof(VoiceQueue, count) == 680);
static_assert(offsetof(VoiceChat, enabled) == 688);
static_assert(sizeof(VoiceChat) == 692);

constexpr uint32_t kLocalTalkers = kVoiceChat + offsetof(VoiceChat, local);
constexpr uint32_t kOutgoingVoice = kVoiceChat + offsetof(VoiceChat, outgoing);
constexpr uint32_t kRemoteTalkers = kVoiceChat + offsetof(VoiceChat, remote);
constexpr uint32_t kVoiceQueue = kVoiceChat + offsetof(VoiceChat, queue);
static_assert(kVoiceEnabled == kVoiceChat + offsetof(VoiceChat, enabled));

inline VoiceChat& voice_chat(uint8_t* base) { return guest::at<VoiceChat>(base, kVoiceChat); }
inline uint32_t voice_engine(uint8_t* base) { return voice_chat(base).engine; }

// The user index handed to the engine and the platform: 254 for 4 or more.
inline uint32_t voice_user(uint32_t index) { return index < 4 ? index : kNoUser; }

// Slot addresses of the talker storages (the counts limited to the capacity).
inline uint32_t local_talker_count(uint8_t* base, uint32_t storage) {
  return guest::at<LocalTalkers>(base, storage).size();
}
inline uint32_t remote_talker_count(uint8_t* base, uint32_t storage) {
  return guest::at<RemoteTalkers>(base, storage).size();
}
constexpr uint32_t talker_slot(uint32_t storage, uint32_t index) {
  return storage + static_cast<uint32_t>(sizeof(LocalTalker)) * index;
}

// A talker's interface operations: IsValid and IsTalking through its table.
inline bool talker_valid(PPCContext& ctx, uint8_t* base, uint32_t talker) {
  guest::call_virtual(ctx, base, talker, kTalkerIsValid);
  return guest::r32(ctx.r3) != 0;
}
inline uint32_t talker_talking(PPCContext& ctx, uint8_t* base, uint32_t talker) {
  guest::call_virtual(ctx, base, talker, kTalkerIsTalking);
  return guest::r32(ctx.r3);
}
// A talker's state as its muted flag tells it: 1 for a talker that stands
// for nobody.
inline uint32_t talker_muted_state(PPCContext& ctx, uint8_t* base, uint32_t talker) {
  if (!talker_valid(ctx, base, talker)) return 1;
  return guest::load_u32(base, talker + 8) != 0 ? 1 : 0;
}

// Calls operation `entry` of the engine object with r3 = the engine; the
// other arguments are left as the caller set them. The result is r3.
inline uint32_t call_engine(PPCContext& ctx, uint8_t* base, uint32_t engine, uint32_t entry) {
  guest::call_virtual(ctx, base, engine, entry);
  return guest::r32(ctx.r3);
}

// IsTalking of a talker: the engine's answer at `entry` for the talker's user
// or player `who`; 0 for a talker that is not valid, or without an engine.
inline uint32_t engine_talking(PPCContext& ctx, uint8_t* base, uint32_t talker, uint32_t entry,
                               uint64_t who) {
  if (!talker_valid(ctx, base, talker)) return 0;
  const uint32_t engine = voice_engine(base);
  if (engine == 0) return 0;
  ctx.r4 = who;
  return call_engine(ctx, base, engine, entry);
}

// The local player's 64-bit id (0 when the image holds no provider).
uint64_t voice_local_player_id(PPCContext& ctx, uint8_t* base);

// Whether the console's mute list of `user` holds the player: a query that
// fails counts as muted.
bool voice_mute_listed(PPCContext& ctx, uint8_t* base, uint32_t user, uint64_t id);

// The remote talker with the id in the storage, 0 when none has it.
uint32_t find_remote_talker(uint8_t* base, uint32_t storage, uint64_t id);

}  // namespace velra::game::online
