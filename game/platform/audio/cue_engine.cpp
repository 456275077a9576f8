// The cue engine: the engine object whose address the game keeps in
// 0x8398A3F8, its wave banks, sound banks and the cues and waves they
// prepare, and the stop notifications that end in the game's callback (see
// audio.h).
//
// Every object is a guest record in the engine's list. The engine's clock is
// its per-frame work (slot 4): each call is one tick, in which a streaming
// wave bank that was preparing becomes prepared, a cue or wave that was
// preparing becomes prepared, a stopping one becomes stopped, and a playing
// one that has used up its play time ends. A cue or wave that becomes
// stopped with a stop notification registered makes the engine call the
// callback of its initialisation block with a packed record {byte type, word
// +1 the object, word +5 the registered context}, after the engine's own lock
// is released.
//
// A released engine keeps its record (the game may still hold its address)
// and refuses every further call.
#include <fmt/format.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "orun/host_sync.h"
#include "platform/audio/audio.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

namespace velra::platform::audio {

namespace {

std::atomic<uint32_t> g_play_ticks{kDefaultPlayTicks};
orun::HostRecursiveMutex g_engine_lock;

CueEngineRecord& engine_at(uint8_t* base, uint32_t engine) {
  return guest::at<CueEngineRecord>(base, engine);
}
CueObjectRecord& object_at(uint8_t* base, uint32_t object) {
  return guest::at<CueObjectRecord>(base, object);
}

// The engine at r3 when it is a live engine of this layer, else 0 (logged).
uint32_t live_engine(uint8_t* base, uint32_t engine, std::string_view what) {
  if (engine != 0 && engine_at(base, engine).marker == kCueEngineMarker &&
      engine_at(base, engine).released == 0u) {
    return engine;
  }
  log_error(fmt::format("{}: {:08X} is not a live cue engine", what, engine));
  return 0;
}

// The object at the address when it is a live object of the kind, else 0.
uint32_t live_object(uint8_t* base, uint32_t object, CueObjectKind kind) {
  if (object == 0) return 0;
  const auto& o = object_at(base, object);
  if (o.marker != kCueObjectMarker || o.kind != static_cast<uint32_t>(kind)) return 0;
  return object;
}

// Makes an object of the kind in the engine's list with its class table;
// 0 without memory.
uint32_t make_object(uint8_t* base, uint32_t engine, CueObjectKind kind, uint32_t state) {
  const uint32_t object = velra::crt::heap_allocate(base, sizeof(CueObjectRecord));
  if (object == 0) {
    log_error("cue engine: the library's memory is exhausted");
    return 0;
  }
  guest::fill_guest(base, object, 0, sizeof(CueObjectRecord));
  auto& o = object_at(base, object);
  o.vtable = object + offsetof(CueObjectRecord, table);
  o.marker = kCueObjectMarker;
  o.kind = static_cast<uint32_t>(kind);
  o.state = state;
  o.engine = engine;
  o.next = engine_at(base, engine).objects;
  engine_at(base, engine).objects = object;
  switch (kind) {
    case CueObjectKind::kWaveBank:
      o.table[0] = kWaveBankDestroy;
      o.table[1] = kWaveBankState;
      break;
    case CueObjectKind::kSoundBank:
      o.table[1] = kSoundBankPrepare;
      o.table[4] = kSoundBankDestroy;
      break;
    case CueObjectKind::kPlayable:
      o.table[0] = kPlayablePlay;
      o.table[1] = kPlayableStop;
      o.table[2] = kPlayableState;
      o.table[3] = kPlayableDestroy;
      o.table[9] = kPlayableVariableIndex;
      o.table[10] = kPlayableSetVariable;
      o.table[13] = kPlayableOutputs;
      break;
  }
  return object;
}

// Unlinks the object from its engine's list and gives its record back.
void destroy_object(uint8_t* base, uint32_t object) {
  auto& o = object_at(base, object);
  if (const uint32_t engine = o.engine) {
    uint32_t link = engine + offsetof(CueEngineRecord, objects);
    while (const uint32_t at = guest::load_u32(base, link)) {
      if (at == object) {
        guest::store_u32(base, link, o.next);
        break;
      }
      link = at + offsetof(CueObjectRecord, next);
    }
  }
  o.marker = 0;
  velra::crt::heap_free(base, object);
}

struct Notification {
  uint32_t callback, type, object, context;
};

// Moves a cue or wave to stopped and queues its stop notification.
void stop_now(uint8_t* base, uint32_t object, std::vector<Notification>& out) {
  auto& o = object_at(base, object);
  o.state = kPlayableStopped;
  o.ticks_left = 0;
  if (o.notify != 0u) {
    o.notify = 0;
    const uint32_t callback = o.engine ? uint32_t(engine_at(base, o.engine).callback) : 0u;
    if (callback != 0) out.push_back({callback, o.notify_type, object, o.notify_context});
  }
}

// Calls the game's callback for each queued notification, the record on the
// guest stack.
void deliver(PPCContext& ctx, uint8_t* base, const std::vector<Notification>& queued) {
  for (const Notification& n : queued) {
    guest::Frame frame(ctx, base, 0x70);
    const uint32_t record = frame.local(0x50);
    guest::fill_guest(base, record, 0, 16);
    guest::store_u8(base, record, static_cast<uint8_t>(n.type));
    guest::store_u32(base, record + 1, n.object);
    guest::store_u32(base, record + 5, n.context);
    record_call(n.callback, "Notify", {n.type, n.object, n.context});
    ctx.r3 = record;
    guest::call_indirect(ctx, base, n.callback);
  }
}

// The state query of a bank or a cue or wave: r3 = object, r4 = the word that
// receives its state. 0, or 0x80070057.
void query_state(PPCContext& ctx, uint8_t* base, CueObjectKind kind) {
  const auto out = guest::r32(ctx.r4);
  std::lock_guard lock(g_engine_lock);
  const uint32_t object = live_object(base, guest::r32(ctx.r3), kind);
  if (object == 0 || out == 0) {
    ctx.r3 = kResultInvalidArgument;
    return;
  }
  guest::store_u32(base, out, object_at(base, object).state);
  ctx.r3 = kResultOk;
}

// The destroy method of each kind: r3 = object. 0.
void destroy_method(PPCContext& ctx, uint8_t* base, CueObjectKind kind, uint32_t method,
                    std::string_view name) {
  record_call(method, name, {guest::r32(ctx.r3)});
  std::lock_guard lock(g_engine_lock);
  if (const uint32_t object = live_object(base, guest::r32(ctx.r3), kind))
    destroy_object(base, object);
  ctx.r3 = kResultOk;
}

}  // namespace

void set_play_ticks(uint32_t ticks) { g_play_ticks = ticks; }
uint32_t play_ticks() { return g_play_ticks; }

}  // namespace velra::platform::audio

using namespace velra::platform::audio;
using guest::r32;

// Engine creation: r3 = parameters (0), r4 = the word that receives the
// engine. The engine is not initialised yet (slot 2). 0, 0x80070057 for no
// word, 0x8007000E without memory.
PPC_FUNC_IMPL(__imp__sub_827665C0) {
  const auto out = r32(ctx.r4);
  record_call(0x827665C0, "CreateCueEngine", {ctx.r3, out});
  if (out == 0) {
    ctx.r3 = kResultInvalidArgument;
    return;
  }
  const uint32_t engine = velra::crt::heap_allocate(base, sizeof(CueEngineRecord));
  if (engine == 0) {
    log_error("cue engine creation: the library's memory is exhausted");
    ctx.r3 = kResultOutOfMemory;
    return;
  }
  guest::fill_guest(base, engine, 0, sizeof(CueEngineRecord));
  auto& e = guest::at<CueEngineRecord>(base, engine);
  e.vtable = engine + offsetof(CueEngineRecord, table);
  e.marker = kCueEngineMarker;
  e.table[2] = kCueEngineInitialize;
  e.table[3] = kCueEngineRelease;
  e.table[4] = kCueEngineWork;
  e.table[5] = kCueEngineSoundBank;
  e.table[7] = kCueEngineWaveBank;
  e.table[8] = kCueEngineRegister;
  e.table[9] = kCueEngineUnregister;
  e.table[10] = kCueEngineCategory;
  e.table[13] = kCueEnginePause;
  guest::store_u32(base, out, engine);
  ctx.r3 = kResultOk;
}

// Slot 2, initialisation: r3 = engine, r4 = 32-byte block {words +4 and +8
// extra words, word +28 notification callback}. 0; 0x80070057 for no block;
// 0x80004005 for a second initialisation or a released engine.
PPC_FUNC_IMPL(__imp__sub_82767000) {
  const auto block = r32(ctx.r4);
  record_call(kCueEngineInitialize, "InitializeCueEngine", {r32(ctx.r3), block});
  std::lock_guard lock(g_engine_lock);
  const uint32_t engine = live_engine(base, r32(ctx.r3), "cue engine initialisation");
  if (engine == 0 || block == 0) {
    ctx.r3 = engine == 0 ? kResultFail : kResultInvalidArgument;
    return;
  }
  auto& e = guest::at<CueEngineRecord>(base, engine);
  if (e.initialized != 0u) {
    ctx.r3 = kResultFail;
    return;
  }
  e.initialized = 1;
  e.extra[0] = guest::load_u32(base, block + 4);
  e.extra[1] = guest::load_u32(base, block + 8);
  e.callback = guest::load_u32(base, block + 28);
  ctx.r3 = kResultOk;
}

// Slot 3, release: r3 = engine. The engine's objects are cut loose (they stay
// valid records until the game destroys them) and the engine refuses further
// calls; its record is kept, since the game may still hold its address.
PPC_FUNC_IMPL(__imp__sub_82767010) {
  record_call(kCueEngineRelease, "ReleaseCueEngine", {r32(ctx.r3)});
  std::lock_guard lock(g_engine_lock);
  const uint32_t engine = live_engine(base, r32(ctx.r3), "cue engine release");
  if (engine == 0) {
    ctx.r3 = kResultFail;
    return;
  }
  auto& e = guest::at<CueEngineRecord>(base, engine);
  for (uint32_t o = e.objects; o != 0;) {
    auto& object = guest::at<CueObjectRecord>(base, o);
    const uint32_t next = object.next;
    object.engine = 0;
    object.next = 0;
    o = next;
  }
  e.objects = 0;
  e.released = 1;
  ctx.r3 = kResultOk;
}

// Slot 4, per-frame work: r3 = engine. One tick of the engine's clock (see
// the file comment). 0.
PPC_FUNC_IMPL(__imp__sub_82767020) {
  record_call(kCueEngineWork, "CueEngineWork", {r32(ctx.r3)});
  std::vector<Notification> queued;
  {
    std::lock_guard lock(g_engine_lock);
    const uint32_t engine = live_engine(base, r32(ctx.r3), "cue engine work");
    if (engine == 0) {
      ctx.r3 = kResultFail;
      return;
    }
    auto& e = guest::at<CueEngineRecord>(base, engine);
    e.ticks += 1;
    for (uint32_t at = e.objects; at != 0; at = guest::at<CueObjectRecord>(base, at).next) {
      auto& o = guest::at<CueObjectRecord>(base, at);
      const uint32_t state = o.state;
      if (o.kind == static_cast<uint32_t>(CueObjectKind::kWaveBank)) {
        if (state == kBankPreparing) o.state = kBankPrepared;
        continue;
      }
      if (o.kind != static_cast<uint32_t>(CueObjectKind::kPlayable)) continue;
      if (state == kPlayablePreparing) {
        o.state = kPlayablePrepared;
      } else if (state == kPlayableStopping) {
        stop_now(base, at, queued);
      } else if (state == kPlayablePlaying && o.ticks_left != 0u) {
        o.ticks_left -= 1;
        if (o.ticks_left == 0u) stop_now(base, at, queued);
      }
    }
  }
  deliver(ctx, base, queued);
  ctx.r3 = kResultOk;
}

// Slot 5, sound bank from an image in memory: r3 = engine, r4 = image, r5 =
// size, r6 and r7 = flags, r8 = the word that receives the bank (the image
// must stay allocated while the bank exists). 0, 0x80070057, 0x8007000E.
PPC_FUNC_IMPL(__imp__sub_82767030) {
  const auto image = r32(ctx.r4), size = r32(ctx.r5), out = r32(ctx.r8);
  record_call(kCueEngineSoundBank, "CreateSoundBank",
              {r32(ctx.r3), image, size, ctx.r6, ctx.r7, out});
  std::lock_guard lock(g_engine_lock);
  const uint32_t engine = live_engine(base, r32(ctx.r3), "sound bank creation");
  if (engine == 0 || image == 0 || size == 0 || out == 0) {
    ctx.r3 = engine == 0 ? kResultFail : kResultInvalidArgument;
    return;
  }
  const uint32_t bank = make_object(base, engine, CueObjectKind::kSoundBank, kBankPrepared);
  if (bank == 0) {
    ctx.r3 = kResultOutOfMemory;
    return;
  }
  guest::at<CueObjectRecord>(base, bank).owner = image;
  guest::at<CueObjectRecord>(base, bank).size = size;
  guest::store_u32(base, out, bank);
  ctx.r3 = kResultOk;
}

// Slot 7, streaming wave bank: r3 = engine, r4 = parameters {word file
// handle, word offset, word flags, u16 packet size}, r5 = the word that
// receives the bank. The bank prepares on the next tick. 0, 0x80070057,
// 0x8007000E.
PPC_FUNC_IMPL(__imp__sub_82767040) {
  const auto params = r32(ctx.r4), out = r32(ctx.r5);
  record_call(kCueEngineWaveBank, "CreateStreamingWaveBank",
              {r32(ctx.r3), params, out, params ? guest::load_u32(base, params) : 0u});
  std::lock_guard lock(g_engine_lock);
  const uint32_t engine = live_engine(base, r32(ctx.r3), "wave bank creation");
  if (engine == 0 || params == 0 || out == 0) {
    ctx.r3 = engine == 0 ? kResultFail : kResultInvalidArgument;
    return;
  }
  const uint32_t bank = make_object(base, engine, CueObjectKind::kWaveBank, kBankPreparing);
  if (bank == 0) {
    ctx.r3 = kResultOutOfMemory;
    return;
  }
  guest::at<CueObjectRecord>(base, bank).index = guest::load_u32(base, params);
  guest::store_u32(base, out, bank);
  ctx.r3 = kResultOk;
}

// Slot 8, notification registration: r3 = engine, r4 = 20-byte block {byte
// type, word +10 the cue or wave, word +16 context}. 0; 0x80070057 for a
// block that names no cue or wave of this engine.
PPC_FUNC_IMPL(__imp__sub_82767050) {
  const auto block = r32(ctx.r4);
  const uint32_t target = block ? guest::load_u32(base, block + 10) : 0u;
  record_call(kCueEngineRegister, "RegisterNotification", {r32(ctx.r3), block, target});
  std::lock_guard lock(g_engine_lock);
  const uint32_t engine = live_engine(base, r32(ctx.r3), "notification registration");
  const uint32_t object = live_object(base, target, CueObjectKind::kPlayable);
  if (engine == 0 || object == 0 || guest::at<CueObjectRecord>(base, object).engine != engine) {
    ctx.r3 = engine == 0 ? kResultFail : kResultInvalidArgument;
    return;
  }
  auto& o = guest::at<CueObjectRecord>(base, object);
  o.notify = 1;
  o.notify_type = guest::load_u8(base, block);
  o.notify_context = guest::load_u32(base, block + 16);
  ctx.r3 = kResultOk;
}

// Slot 9, undoes a registration: r3 = engine, r4 = the block registered. 0.
PPC_FUNC_IMPL(__imp__sub_82767060) {
  const auto block = r32(ctx.r4);
  const uint32_t target = block ? guest::load_u32(base, block + 10) : 0u;
  record_call(kCueEngineUnregister, "UnregisterNotification", {r32(ctx.r3), block, target});
  std::lock_guard lock(g_engine_lock);
  const uint32_t engine = live_engine(base, r32(ctx.r3), "notification removal");
  if (engine == 0) {
    ctx.r3 = kResultFail;
    return;
  }
  if (const uint32_t object = live_object(base, target, CueObjectKind::kPlayable)) {
    guest::at<CueObjectRecord>(base, object).notify = 0;
  }
  ctx.r3 = kResultOk;
}

// Slot 10, category by name: r3 = engine, r4 = name. The index of the name
// (a name not seen before gets the next index); 0xFFFF for no name or a full
// table.
PPC_FUNC_IMPL(__imp__sub_82767070) {
  const auto name_address = r32(ctx.r4);
  record_call(kCueEngineCategory, "GetCategory", {r32(ctx.r3), name_address});
  std::lock_guard lock(g_engine_lock);
  const uint32_t engine = live_engine(base, r32(ctx.r3), "category lookup");
  if (engine == 0 || name_address == 0) {
    ctx.r3 = 0xFFFF;
    return;
  }
  const std::string name = guest::read_cstring(base, name_address, kCategoryNameLength - 1);
  auto& e = guest::at<CueEngineRecord>(base, engine);
  const uint32_t count = e.category_count;
  for (uint32_t i = 0; i < count; ++i) {
    if (name == e.category_names[i]) {
      ctx.r3 = i;
      return;
    }
  }
  if (count >= kCategoryNames) {
    ctx.r3 = 0xFFFF;
    return;
  }
  std::memset(e.category_names[count], 0, kCategoryNameLength);
  std::memcpy(e.category_names[count], name.data(), name.size());
  e.category_count = count + 1;
  ctx.r3 = count;
}

// Slot 13, pause or resume a category: r3 = engine, r4 = index, r5 = 1 pause,
// 0 resume. 0; 0x80070057 for an index not handed out.
PPC_FUNC_IMPL(__imp__sub_82767080) {
  const auto index = r32(ctx.r4);
  const bool pause = r32(ctx.r5) != 0;
  record_call(kCueEnginePause, "PauseCategory", {r32(ctx.r3), index, pause ? 1u : 0u});
  std::lock_guard lock(g_engine_lock);
  const uint32_t engine = live_engine(base, r32(ctx.r3), "category pause");
  if (engine == 0) {
    ctx.r3 = kResultFail;
    return;
  }
  auto& e = guest::at<CueEngineRecord>(base, engine);
  if (index >= e.category_count) {
    ctx.r3 = kResultInvalidArgument;
    return;
  }
  const uint32_t bit = 1u << index;
  e.paused = pause ? (e.paused | bit) : (e.paused & ~bit);
  ctx.r3 = kResultOk;
}

// Wave bank slot 0, destroy: r3 = bank. 0.
PPC_FUNC_IMPL(__imp__sub_82767100) {
  destroy_method(ctx, base, CueObjectKind::kWaveBank, kWaveBankDestroy, "DestroyWaveBank");
}

// Wave bank slot 1, state: r3 = bank, r4 = the word that receives the state
// (0x1 preparing, 0x2 prepared). 0, or 0x80070057.
PPC_FUNC_IMPL(__imp__sub_82767110) { query_state(ctx, base, CueObjectKind::kWaveBank); }

// Sound bank slot 1, prepare a cue or wave: r3 = bank, r4 = index (low 16
// bits), r5 and r6 = flags, r7 = the word that receives the object, which
// reports prepared after the next tick. 0, 0x80070057, 0x8007000E,
// 0x80004005 when the bank's engine is gone.
PPC_FUNC_IMPL(__imp__sub_82767200) {
  const auto out = r32(ctx.r7);
  record_call(kSoundBankPrepare, "Prepare", {r32(ctx.r3), r32(ctx.r4), ctx.r5, ctx.r6, out});
  std::lock_guard lock(g_engine_lock);
  const uint32_t bank = live_object(base, r32(ctx.r3), CueObjectKind::kSoundBank);
  if (bank == 0 || out == 0) {
    ctx.r3 = kResultInvalidArgument;
    return;
  }
  const uint32_t engine = guest::at<CueObjectRecord>(base, bank).engine;
  if (engine == 0) {
    ctx.r3 = kResultFail;
    return;
  }
  const uint32_t object = make_object(base, engine, CueObjectKind::kPlayable, kPlayablePreparing);
  if (object == 0) {
    ctx.r3 = kResultOutOfMemory;
    return;
  }
  guest::at<CueObjectRecord>(base, object).owner = bank;
  guest::at<CueObjectRecord>(base, object).index = r32(ctx.r4) & 0xFFFF;
  guest::store_u32(base, out, object);
  ctx.r3 = kResultOk;
}

// Sound bank slot 4, destroy: r3 = bank. 0.
PPC_FUNC_IMPL(__imp__sub_82767210) {
  destroy_method(ctx, base, CueObjectKind::kSoundBank, kSoundBankDestroy, "DestroySoundBank");
}

// Cue or wave slot 0, play: r3 = object. Only a prepared object starts; it
// then plays for the play time. 0, or 0x80004005.
PPC_FUNC_IMPL(__imp__sub_82767300) {
  record_call(kPlayablePlay, "Play", {r32(ctx.r3)});
  std::lock_guard lock(g_engine_lock);
  const uint32_t object = live_object(base, r32(ctx.r3), CueObjectKind::kPlayable);
  if (object == 0 || guest::at<CueObjectRecord>(base, object).state != kPlayablePrepared) {
    ctx.r3 = kResultFail;
    return;
  }
  auto& o = guest::at<CueObjectRecord>(base, object);
  o.state = kPlayablePlaying;
  o.ticks_left = play_ticks();
  ctx.r3 = kResultOk;
}

// Cue or wave slot 1, stop: r3 = object, r4 = flags. The stop completes on
// the next tick; an object already stopping or stopped is left alone. 0, or
// 0x80070057.
PPC_FUNC_IMPL(__imp__sub_82767310) {
  record_call(kPlayableStop, "Stop", {r32(ctx.r3), r32(ctx.r4)});
  std::lock_guard lock(g_engine_lock);
  const uint32_t object = live_object(base, r32(ctx.r3), CueObjectKind::kPlayable);
  if (object == 0) {
    ctx.r3 = kResultInvalidArgument;
    return;
  }
  auto& o = guest::at<CueObjectRecord>(base, object);
  if (o.state != kPlayableStopping && o.state != kPlayableStopped) o.state = kPlayableStopping;
  ctx.r3 = kResultOk;
}

// Cue or wave slot 2, state: r3 = object, r4 = the word that receives the
// state bits. 0, or 0x80070057.
PPC_FUNC_IMPL(__imp__sub_82767320) { query_state(ctx, base, CueObjectKind::kPlayable); }

// Cue or wave slot 3, destroy: r3 = object. 0.
PPC_FUNC_IMPL(__imp__sub_82767330) {
  destroy_method(ctx, base, CueObjectKind::kPlayable, kPlayableDestroy, "DestroyPlayable");
}

// Cue or wave slot 9, variable index by name: r3 = object, r4 = name. No
// bank data is read here, so no cue has variables: 0xFFFF.
PPC_FUNC_IMPL(__imp__sub_82767340) {
  record_call(kPlayableVariableIndex, "GetVariableIndex", {r32(ctx.r3), r32(ctx.r4)});
  ctx.r3 = 0xFFFF;
}

// Cue or wave slot 10, set a variable: r3 = object, r4 = index, f1 = value.
// There are no variables (slot 9): 0x80070057.
PPC_FUNC_IMPL(__imp__sub_82767350) {
  record_call(kPlayableSetVariable, "SetVariable",
              {r32(ctx.r3), r32(ctx.r4), velra::platform::d3d::float_bits(ctx.f1)});
  ctx.r3 = kResultInvalidArgument;
}

// Cue or wave slot 13, output voices: r3 = object, r4 = output list (as a
// send list: {byte count, word +4 entries {word voice, word map}}). The first
// two voices are kept in the record. 0, or 0x80070057.
PPC_FUNC_IMPL(__imp__sub_82767360) {
  const auto list = r32(ctx.r4);
  std::vector<uint64_t> args{r32(ctx.r3), list};
  const std::vector<Send> outputs = read_send_list(base, list);
  for (const Send& s : outputs) args.push_back(s.destination);
  record_call(kPlayableOutputs, "SetOutputVoices", std::move(args));
  std::lock_guard lock(g_engine_lock);
  const uint32_t object = live_object(base, r32(ctx.r3), CueObjectKind::kPlayable);
  if (object == 0 || list == 0) {
    ctx.r3 = kResultInvalidArgument;
    return;
  }
  auto& o = guest::at<CueObjectRecord>(base, object);
  o.output_count = static_cast<uint32_t>(outputs.size());
  for (uint32_t i = 0; i < 2; ++i) o.outputs[i] = i < outputs.size() ? outputs[i].destination : 0u;
  ctx.r3 = kResultOk;
}
