// The voice engine object: created (or referenced again) by the game's
// engine creation call, held in the library's global 0x8398A3B0 while any
// reference remains, and the effect registry behind its word +60 (see
// audio.h).
#include <fmt/format.h>

#include "platform/audio/audio.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

using namespace velra::platform::audio;

namespace {

// The live engine record in the global, or 0.
uint32_t live_engine(uint8_t* base) {
  const uint32_t engine = kVoiceEngineObject(base);
  if (engine == 0 ||
      guest::load_u32(base, engine + offsetof(VoiceEngineRecord, marker)) != kVoiceEngineMarker) {
    return 0;
  }
  return engine;
}

}  // namespace

// Engine creation: r3 = 12-byte engine block, r4 = flags (0). The first call
// makes the engine and stores it in the global; later calls take another
// reference on it. 0, 0x80070057 for no block, 0x8007000E without memory.
PPC_FUNC_IMPL(__imp__sub_827140E0) {
  const auto block = guest::r32(ctx.r3);
  record_call(0x827140E0, "CreateVoiceEngine", {block, ctx.r4});
  if (block == 0) {
    ctx.r3 = kResultInvalidArgument;
    return;
  }
  if (const uint32_t engine = live_engine(base)) {
    guest::at<VoiceEngineRecord>(base, engine).references += 1;
    ctx.r3 = kResultOk;
    return;
  }
  const uint32_t engine = velra::crt::heap_allocate(base, sizeof(VoiceEngineRecord));
  if (engine == 0) {
    log_error("voice engine creation: the library's memory is exhausted");
    ctx.r3 = kResultOutOfMemory;
    return;
  }
  guest::fill_guest(base, engine, 0, sizeof(VoiceEngineRecord));
  auto& e = guest::at<VoiceEngineRecord>(base, engine);
  e.marker = kVoiceEngineMarker;
  e.references = 1;
  e.next_effect_id = 1;
  guest::copy_from_guest(base, block, e.block, sizeof(e.block));
  e.registry_link = engine + offsetof(VoiceEngineRecord, registry_vtable) + 8;
  e.registry_vtable = engine + offsetof(VoiceEngineRecord, registry_table);
  e.registry_table[7] = kRegisterEffectsMethod;
  kVoiceEngineObject(base) = engine;
  ctx.r3 = kResultOk;
}

// Engine release: drops one reference; the last one frees the engine and
// clears the global. Without an engine nothing happens.
PPC_FUNC_IMPL(__imp__sub_827141F0) {
  record_call(0x827141F0, "ReleaseVoiceEngine", {});
  const uint32_t engine = live_engine(base);
  if (engine == 0) return;
  auto& e = guest::at<VoiceEngineRecord>(base, engine);
  const uint32_t left = e.references - 1;
  e.references = left;
  if (left == 0) {
    e.marker = 0;
    kVoiceEngineObject(base) = 0;
    velra::crt::heap_free(base, engine);
  }
}

// Effect registration (slot 7 of the registry): r3 = registry, r4 = block
// {byte count, word +4 entries of 12 bytes {byte id (written here), word +4
// and +8 the effect's two entry points}}. Each entry gets the next effect id.
// 0, or 0x80070057 for no block.
PPC_FUNC_IMPL(__imp__sub_8271B000) {
  const auto registry = guest::r32(ctx.r3);
  const auto block = guest::r32(ctx.r4);
  std::vector<uint64_t> args{registry, block};
  const uint32_t engine = registry - offsetof(VoiceEngineRecord, registry_vtable);
  if (block == 0 ||
      guest::load_u32(base, engine + offsetof(VoiceEngineRecord, marker)) != kVoiceEngineMarker) {
    record_call(kRegisterEffectsMethod, "RegisterEffects", std::move(args));
    ctx.r3 = kResultInvalidArgument;
    return;
  }
  auto& e = guest::at<VoiceEngineRecord>(base, engine);
  const uint8_t count = guest::load_u8(base, block);
  const uint32_t entries = guest::load_u32(base, block + 4);
  for (uint32_t i = 0; i < count && entries != 0; ++i) {
    const uint32_t entry = entries + 12 * i;
    const uint32_t id = e.next_effect_id;
    e.next_effect_id = id + 1;
    guest::store_u8(base, entry, static_cast<uint8_t>(id));
    args.push_back(id);
    args.push_back(guest::load_u32(base, entry + 4));
    args.push_back(guest::load_u32(base, entry + 8));
  }
  record_call(kRegisterEffectsMethod, "RegisterEffects", std::move(args));
  ctx.r3 = kResultOk;
}
