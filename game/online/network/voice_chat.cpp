// The voice-chat record: creating the engine at sign-in, releasing it at
// sign-out or reset, the per-frame update of mute list, capture, playback
// and talking counters, and the look-ups the lobby and the send and receive
// paths make. The engine's worker thread runs on hardware thread 5; the game
// reaches the engine only through the operation table of its object.
#include "online/network/voice_chat.h"

#include "velra_pch.h"

namespace velra::game::online {

uint64_t voice_local_player_id(PPCContext& ctx, uint8_t* base) {
  const uint32_t provider = guest::load_u32(base, kVoiceLocalIdProvider);
  if (provider == 0) return 0;
  guest::call_indirect(ctx, base, provider);
  return ctx.r3;
}

bool voice_mute_listed(PPCContext& ctx, uint8_t* base, uint32_t user, uint64_t id) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t result = frame.local(0x50);
  guest::store_u32(base, result, 0);
  ctx.r3 = user;
  ctx.r4 = id;
  ctx.r5 = result;
  sub_829824D0(ctx, base);
  return guest::r32(ctx.r3) != 0 || guest::load_u32(base, result) != 0;
}

uint32_t find_remote_talker(uint8_t* base, uint32_t storage, uint64_t id) {
  const uint32_t count = remote_talker_count(base, storage);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t talker = talker_slot(storage, i);
    if (guest::at<RemoteTalker>(base, talker).player_id == id) return talker;
  }
  return 0;
}

}  // namespace velra::game::online

namespace {

using namespace velra::game::online;

constexpr uint32_t kHardwareThreadVoice = 5;

// Creation block of the engine: talker counts and processing-mode lists.
struct VoiceEngineCreation {
  guest::be<uint32_t> max_remote;         // +0
  guest::be<uint32_t> max_local;          // +4
  guest::be<uint32_t> local_modes;        // +8
  guest::be<uint32_t> local_mode_count;   // +12
  guest::be<uint32_t> remote_modes;       // +16
  guest::be<uint32_t> remote_mode_count;  // +20
  uint8_t options[24];                    // +24 none
};
static_assert(sizeof(VoiceEngineCreation) == 48);

// Unregisters each of the `count` talkers of the storage, then clears it.
void unregister_all(PPCContext& ctx, uint8_t* base, uint32_t storage, uint32_t count,
                    PPCFunc* unregister, PPCFunc* clear) {
  for (uint32_t i = 0; i < count; ++i) {
    ctx.r3 = talker_slot(storage, i);
    unregister(ctx, base);
  }
  ctx.r3 = storage;
  clear(ctx, base);
}

void unregister_locals(PPCContext& ctx, uint8_t* base, uint32_t record) {
  const uint32_t storage = record + offsetof(VoiceChat, local);
  unregister_all(ctx, base, storage, local_talker_count(base, storage), sub_8252ED28, sub_825303A8);
}

void unregister_remotes(PPCContext& ctx, uint8_t* base, uint32_t record) {
  const uint32_t storage = record + offsetof(VoiceChat, remote);
  unregister_all(ctx, base, storage, remote_talker_count(base, storage), sub_8252F748,
                 sub_82530430);
}

// Drops every queued packet unplayed (one pop per packet, at most four).
void drop_queue(uint8_t* base, uint32_t record) {
  auto& queue = guest::at<VoiceQueue>(base, record + offsetof(VoiceChat, queue));
  uint32_t count = queue.count;
  if (count > kVoiceQueueSlots) count = kVoiceQueueSlots;
  for (; count != 0; --count) queue.oldest = (queue.oldest + 1) % kVoiceQueueSlots;
  queue.count = 0;
}

void release_engine(PPCContext& ctx, uint8_t* base, uint32_t record) {
  auto& chat = guest::at<VoiceChat>(base, record);
  call_engine(ctx, base, chat.engine, kEngineRelease);
  chat.engine = 0;
}

}  // namespace

// Reset of the record r3: without an engine nothing happens; otherwise the
// outgoing bytes are discarded, the talkers unregistered and cleared, the
// queued incoming voice dropped unplayed, the engine released and the worker
// thread's handle closed.
PPC_FUNC_IMPL(__imp__sub_8252FB58) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t record = guest::r32(ctx.r3);
  auto& chat = guest::at<VoiceChat>(base, record);
  if (chat.engine == 0) return;
  const uint32_t outgoing = record + offsetof(VoiceChat, outgoing);
  ctx.r3 = outgoing;
  ctx.r4 = outgoing;
  ctx.r5 = outgoing + chat.outgoing.bytes.size();
  sub_82530340(ctx, base);
  unregister_locals(ctx, base, record);
  drop_queue(base, record);
  unregister_remotes(ctx, base, record);
  release_engine(ctx, base, record);
  if (chat.thread != kNoHandle) {
    ctx.r3 = record + offsetof(VoiceChat, thread);
    sub_82525778(ctx, base);
  }
}

// Create on the record r3: resets it (an engine of an earlier sign-in goes
// first), asks the platform for an engine for one local and three remote
// talkers and moves its worker thread to hardware thread 5. r3 = the
// creation's result; a failed creation leaves the engine word at 0.
PPC_FUNC_IMPL(__imp__sub_8252FE00) {
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t record = guest::r32(ctx.r3);
  ctx.r3 = record;
  sub_8252FB58(ctx, base);
  const uint32_t block = frame.local(0x50);
  guest::fill_guest(base, block, 0, sizeof(VoiceEngineCreation));
  auto& creation = guest::at<VoiceEngineCreation>(base, block);
  creation.max_remote = kMaxRemoteTalkers;
  creation.max_local = kMaxLocalTalkers;
  creation.local_modes = kVoiceCreationModes;
  creation.local_mode_count = 2;
  creation.remote_modes = kVoiceCreationModes;
  creation.remote_mode_count = 1;
  ctx.r3 = block;
  ctx.r4 = record + offsetof(VoiceChat, thread);
  ctx.r5 = record + offsetof(VoiceChat, engine);
  sub_82985070(ctx, base);
  const uint32_t result = guest::r32(ctx.r3);
  ctx.r3 = guest::at<VoiceChat>(base, record).thread;
  ctx.r4 = kHardwareThreadVoice;
  sub_82782AA8(ctx, base);
  ctx.r3 = result;
}

// Shutdown of the record r3 at sign-out: without an engine nothing happens;
// otherwise the buffered outgoing voice is sent, the local talkers go, the
// queued incoming voice is played (what the engine leaves is dropped), the
// remote talkers go and the engine is released. The worker thread's handle
// stays; the next creation overwrites it.
PPC_FUNC_IMPL(__imp__sub_8252FCC0) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t record = guest::r32(ctx.r3);
  if (guest::at<VoiceChat>(base, record).engine == 0) return;
  ctx.r3 = record + offsetof(VoiceChat, outgoing);
  sub_8252E9A8(ctx, base);
  unregister_locals(ctx, base, record);
  ctx.r3 = record + offsetof(VoiceChat, queue);
  sub_8252F2C0(ctx, base);
  drop_queue(base, record);
  unregister_remotes(ctx, base, record);
  release_engine(ctx, base, record);
}

// Frame update of the voice chat (the record at 0x82E27BE0; r3 is not read):
// without an engine nothing happens. Otherwise the console's mute list is
// applied to every pair of local and remote talker, the local talkers
// capture and send, the queued incoming voice is offered to the engine and
// the remote talkers' talking counters move.
PPC_FUNC_IMPL(__imp__sub_8252FED8) {
  guest::Frame frame(ctx, base, 0x70);
  if (voice_engine(base) == 0) return;
  const uint32_t locals = local_talker_count(base, kLocalTalkers);
  for (uint32_t l = 0; l < locals; ++l) {
    const uint32_t local = talker_slot(kLocalTalkers, l);
    const uint32_t remotes = remote_talker_count(base, kRemoteTalkers);
    for (uint32_t r = 0; r < remotes; ++r) {
      const uint32_t remote = talker_slot(kRemoteTalkers, r);
      const bool muted =
          voice_mute_listed(ctx, base, voice_user(guest::at<LocalTalker>(base, local).user_index),
                            guest::at<RemoteTalker>(base, remote).player_id);
      ctx.r3 = remote;
      ctx.r4 = muted ? 1 : 0;
      ctx.r5 = local;
      sub_8252F7D0(ctx, base);
    }
  }
  ctx.r3 = kLocalTalkers;
  sub_8252EF20(ctx, base);
  if (voice_chat(base).queue.count != 0) {
    ctx.r3 = kVoiceQueue;
    sub_8252F2C0(ctx, base);
  }
  const uint32_t remotes = remote_talker_count(base, kRemoteTalkers);
  for (uint32_t r = 0; r < remotes; ++r) {
    ctx.r3 = talker_slot(kRemoteTalkers, r);
    sub_8252E948(ctx, base);
  }
}

// Find talker: r3 = record, r4 = 64-bit player id. r3 = the local talker
// when the id is the local player's (and there is one), else the first
// remote talker with the id, else 0; id 0 finds nothing.
PPC_FUNC_IMPL(__imp__sub_82530058) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t record = guest::r32(ctx.r3);
  const uint64_t id = ctx.r4;
  uint32_t found = 0;
  if (id != 0) {
    const uint32_t locals = record + offsetof(VoiceChat, local);
    if (local_talker_count(base, locals) != 0 && voice_local_player_id(ctx, base) == id) {
      found = locals;
    } else {
      found = find_remote_talker(base, record + offsetof(VoiceChat, remote), id);
    }
  }
  ctx.r3 = found;
}

// No local voice: r3 = the local talker storage. r3 = 0 when a local talker
// is valid with its voice on, else 1.
PPC_FUNC_IMPL(__imp__sub_8252F218) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t storage = guest::r32(ctx.r3);
  const uint32_t count = local_talker_count(base, storage);
  uint32_t none = 1;
  for (uint32_t i = 0; i < count && none != 0; ++i) {
    const uint32_t talker = talker_slot(storage, i);
    if (talker_valid(ctx, base, talker) && guest::at<LocalTalker>(base, talker).muted == 0)
      none = 0;
  }
  ctx.r3 = none;
}
