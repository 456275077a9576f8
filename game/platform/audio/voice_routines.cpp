// Voices of the console's voice engine: creation from the game's creation
// blocks, the voice methods the game calls through a voice's class table,
// start, volume and release (see audio.h).
#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "orun/logging.h"
#include "platform/audio/audio.h"
#include "platform/crt/crt.h"
#include "ppc/records/section_lock.h"
#include "velra_pch.h"

namespace velra::platform::audio {

uint32_t VoiceStore::add(VoiceInfo info) {
  std::lock_guard lock(mutex_);
  voices_.push_back(std::move(info));
  return static_cast<uint32_t>(voices_.size() - 1);
}

std::optional<VoiceInfo> VoiceStore::find(uint32_t address) const {
  std::lock_guard lock(mutex_);
  for (auto it = voices_.rbegin(); it != voices_.rend(); ++it) {
    if (it->address == address && !it->released) return *it;
  }
  for (const VoiceInfo& v : voices_) {
    if (v.address == address) return v;
  }
  return std::nullopt;
}

bool VoiceStore::update(uint32_t address, const std::function<void(VoiceInfo&)>& fn) {
  std::lock_guard lock(mutex_);
  for (VoiceInfo& v : voices_) {
    if (v.address == address && !v.released) {
      fn(v);
      return true;
    }
  }
  return false;
}

bool VoiceStore::release(uint32_t address) {
  std::lock_guard lock(mutex_);
  for (VoiceInfo& v : voices_) {
    if (v.address == address && !v.released) {
      v.released = true;
      return true;
    }
  }
  return false;
}

std::vector<VoiceInfo> VoiceStore::voices() const {
  std::lock_guard lock(mutex_);
  return voices_;
}

void VoiceStore::clear() {
  std::lock_guard lock(mutex_);
  voices_.clear();
}

VoiceStore& Voices() {
  static VoiceStore store;
  return store;
}

std::vector<Send> read_send_list(const uint8_t* base, uint32_t list) {
  std::vector<Send> sends;
  if (list == 0) return sends;
  const uint8_t count = guest::load_u8(base, list);
  const uint32_t entries = guest::load_u32(base, list + 4);
  for (uint32_t i = 0; i < count && entries != 0; ++i) {
    Send send;
    send.destination = guest::load_u32(base, entries + 8 * i);
    const uint32_t descriptor = guest::load_u32(base, entries + 8 * i + 4);
    if (descriptor != 0) {
      const uint8_t levels = guest::load_u8(base, descriptor);
      const uint32_t map = guest::load_u32(base, descriptor + 4);
      for (uint32_t k = 0; k < levels && map != 0; ++k) {
        send.map.push_back({guest::load_u8(base, map + 8 * k),
                            guest::load_u8(base, map + 8 * k + 1),
                            guest::load_f32(base, map + 8 * k + 4)});
      }
    }
    sends.push_back(std::move(send));
  }
  return sends;
}

bool is_voice(const uint8_t* base, uint32_t address) {
  return address != 0 &&
         guest::load_u32(base, address + offsetof(VoiceRecord, marker)) == kVoiceMarker;
}

CallLogStore& CallLog() {
  static CallLogStore log;
  return log;
}

void record_call(uint32_t address, std::string_view name, std::vector<uint64_t> args) {
  CallLog().append({address, std::string(name), std::move(args)});
}

void log_error(std::string_view text, std::source_location where) {
  orun::LogRepeatLimited(orun::GetCategoryLogger("audio"), spdlog::level::err, where, text);
}

namespace {

// Makes the guest record of a described voice and enters it in the store;
// the result word receives the record. 0, or 0x8007000E (word left alone)
// when no record can be allocated.
uint32_t make_voice(uint8_t* base, VoiceInfo info, uint32_t out) {
  // A voice outputs only to voices of a later processing stage.
  for (const Send& send : info.sends) {
    if (!is_voice(base, send.destination)) continue;
    const auto destination = Voices().find(send.destination);
    if (destination && destination->stage <= info.stage) {
      log_error(fmt::format("voice creation: output to {:08X} of stage {} from stage {} refused",
                            send.destination, destination->stage, info.stage));
      return kResultInvalidArgument;
    }
  }
  const uint32_t record = velra::crt::heap_allocate(base, sizeof(VoiceRecord));
  if (record == 0) {
    log_error("voice creation: the library's memory is exhausted");
    return kResultOutOfMemory;
  }
  guest::fill_guest(base, record, 0, sizeof(VoiceRecord));
  auto& voice = guest::at<VoiceRecord>(base, record);
  voice.vtable = record + offsetof(VoiceRecord, table);
  voice.marker = kVoiceMarker;
  voice.volume = 1.0f;
  voice.table[8] = kVoiceEffectParametersMethod;
  voice.table[10] = kVoiceOutputLevelsMethod;
  voice.table[23] = kVoiceVolumeMethod;
  info.address = record;
  voice.index = Voices().add(std::move(info));
  guest::store_u32(base, out, record);
  return kResultOk;
}

// A voice described by the game's 28-byte creation block {byte 1 input
// channels, byte 8 source layout, byte 9 output channels, byte 10 stage,
// word +12 effect chain {byte count, word +4 pointers to {byte id, word 0}},
// word +16 output list}.
VoiceInfo describe_voice(const uint8_t* base, uint32_t block, uint32_t routine) {
  VoiceInfo info;
  info.created_by = routine;
  info.input_channels = guest::load_u8(base, block + 1);
  info.layout = guest::load_u8(base, block + 8);
  info.output_channels = guest::load_u8(base, block + 9);
  info.stage = guest::load_u8(base, block + 10);
  if (const uint32_t chain = guest::load_u32(base, block + 12)) {
    const uint8_t count = guest::load_u8(base, chain);
    const uint32_t pointers = guest::load_u32(base, chain + 4);
    for (uint32_t i = 0; i < count && pointers != 0; ++i) {
      const uint32_t effect = guest::load_u32(base, pointers + 4 * i);
      if (effect != 0) info.effects.push_back(guest::load_u8(base, effect));
    }
  }
  info.sends = read_send_list(base, guest::load_u32(base, block + 16));
  return info;
}

// A voice of this layer at the address, or a logged refusal.
bool known_voice(const uint8_t* base, uint32_t voice, std::string_view what) {
  if (is_voice(base, voice)) return true;
  log_error(fmt::format("{}: {:08X} is not a voice", what, voice));
  return false;
}

// Creation from a creation block into the word, logged under the routine's
// name; with take_lock the engine lock is held around it.
void create_from_block(PPCContext& ctx, uint8_t* base, uint32_t routine, std::string_view name,
                       uint32_t block, uint32_t out, bool take_lock) {
  record_call(routine, name, {block, out});
  if (block == 0 || out == 0) {
    ctx.r3 = kResultInvalidArgument;
    return;
  }
  uint32_t result;
  {
    std::optional<guest::SectionLock> locked;
    if (take_lock) locked.emplace(ctx, base, kVoiceEngineLock);
    result = make_voice(base, describe_voice(base, block, routine), out);
  }
  ctx.r3 = result;
}

}  // namespace

}  // namespace velra::platform::audio

using namespace velra::platform::audio;

// Voice creation under the engine lock: r3 = creation block, r4 = the word
// that receives the voice. 0, 0x8007000E (the word left alone) when no record
// can be allocated, 0x80070057 for a missing block or word or an output to a
// voice of the same or an earlier stage.
PPC_FUNC_IMPL(__imp__sub_82714350) {
  create_from_block(ctx, base, 0x82714350, "CreateVoice", guest::r32(ctx.r3), guest::r32(ctx.r4),
                    true);
}

// Voice creation with the engine lock already held by the caller: r3 =
// creation block (as above), r4 = 0, r5 = the word that receives the voice.
PPC_FUNC_IMPL(__imp__sub_8271A090) {
  create_from_block(ctx, base, 0x8271A090, "CreateVoiceLocked", guest::r32(ctx.r3),
                    guest::r32(ctx.r5), false);
}

// Source-voice creation from a parameter block: r3 = block {byte +4 input
// channels, word +8 sample rate, word +72 output list (as a send list), word
// +80 buffer-end routine (0 = none), word +88 its context word}, r4 = 0, r5 =
// the word that receives the voice. Results as above.
PPC_FUNC_IMPL(__imp__sub_82718688) {
  const auto block = guest::r32(ctx.r3);
  const auto out = guest::r32(ctx.r5);
  record_call(0x82718688, "CreateSourceVoice", {block, ctx.r4, out});
  if (block == 0 || out == 0) {
    ctx.r3 = kResultInvalidArgument;
    return;
  }
  VoiceInfo info;
  info.created_by = 0x82718688;
  info.input_channels = guest::load_u8(base, block + 4);
  info.sample_rate = guest::load_u32(base, block + 8);
  info.sends = read_send_list(base, guest::load_u32(base, block + 72));
  info.output_channels = info.sends.empty() ? 0 : 6;
  ctx.r3 = make_voice(base, std::move(info), out);
  if (ctx.r3 == kResultOk) {
    auto& voice = guest::at<VoiceRecord>(base, guest::load_u32(base, out));
    voice.buffer_end = guest::load_u32(base, block + 80);
    voice.context = guest::load_u32(base, block + 88);
  }
}

// Starts a voice: r3 = voice, r4 = flags. 0, or 0x80070057 for no voice.
PPC_FUNC_IMPL(__imp__sub_82718BB0) {
  const auto voice = guest::r32(ctx.r3);
  record_call(0x82718BB0, "StartVoice", {voice, ctx.r4});
  if (!known_voice(base, voice, "voice start")) {
    ctx.r3 = kResultInvalidArgument;
    return;
  }
  guest::at<VoiceRecord>(base, voice).started = 1;
  Voices().update(voice, [](VoiceInfo& v) { v.started = true; });
  ctx.r3 = kResultOk;
}

// Sets a voice's volume: r3 = voice, f1 = level. Under the engine lock the
// level is kept at voice +140 and handed to the voice's volume method (slot 23
// of its table). A missing voice (0) is left alone: 0x80070057.
PPC_FUNC_IMPL(__imp__sub_82713FF0) {
  const auto voice = guest::r32(ctx.r3);
  const double level = ctx.f1;
  if (voice == 0) {
    ctx.r3 = kResultInvalidArgument;
    return;
  }
  {
    guest::SectionLock locked(ctx, base, kVoiceEngineLock);
    guest::at<VoiceRecord>(base, voice).volume = static_cast<float>(level);
    ctx.f1 = level;
    guest::call_virtual(ctx, base, voice, 23);
  }
  ctx.r3 = kResultOk;
}

// Effect parameters under the engine lock: r3 = voice, r4 = the effect's
// place in the chain, r5 and r6 = flags, r7 = address of {word parameter
// block, word size}; the arguments go unchanged to the voice's slot 8. Its
// result, or 0x80070057 for a missing voice (0), which is left alone.
PPC_FUNC_IMPL(__imp__sub_82713C60) {
  const auto voice = guest::r32(ctx.r3);
  if (voice == 0) {
    ctx.r3 = kResultInvalidArgument;
    return;
  }
  uint64_t result;
  {
    guest::SectionLock locked(ctx, base, kVoiceEngineLock);
    guest::call_virtual(ctx, base, voice, 8);
    result = ctx.r3;
  }
  ctx.r3 = result;
}

// Voice release wrapper: r3 = voice. Under the engine lock the voice is
// destroyed and its record given back; a record this layer did not make is
// left alone. No result.
PPC_FUNC_IMPL(__imp__sub_82713BF8) {
  const auto voice = guest::r32(ctx.r3);
  record_call(0x82713BF8, "DestroyVoice", {voice});
  if (voice == 0) return;
  guest::SectionLock locked(ctx, base, kVoiceEngineLock);
  if (is_voice(base, voice) && Voices().release(voice)) {
    guest::store_u32(base, voice + offsetof(VoiceRecord, marker), 0);
    velra::crt::heap_free(base, voice);
  }
}

// Voice slot 8, effect parameters: r3 = voice, r4 = the effect's place in the
// chain, r5 and r6 = flags, r7 = address of {word parameter block, word
// size}. The block is copied into the voice's record of calls. 0, or
// 0x80070057 for no voice or an effect outside the chain.
PPC_FUNC_IMPL(__imp__sub_8271B100) {
  const auto voice = guest::r32(ctx.r3);
  const auto effect = guest::r32(ctx.r4);
  const auto descriptor = guest::r32(ctx.r7);
  record_call(kVoiceEffectParametersMethod, "SetEffectParameters",
              {voice, effect, ctx.r5, ctx.r6, descriptor});
  if (!known_voice(base, voice, "effect parameters") || descriptor == 0) {
    ctx.r3 = kResultInvalidArgument;
    return;
  }
  EffectParameters p;
  p.effect = effect;
  p.flags0 = guest::r32(ctx.r5);
  p.flags1 = guest::r32(ctx.r6);
  p.data = guest::load_u32(base, descriptor);
  const uint32_t size = std::min<uint32_t>(guest::load_u32(base, descriptor + 4), 0x1000);
  if (p.data != 0) {
    p.bytes.resize(size);
    guest::copy_from_guest(base, p.data, p.bytes.data(), size);
  }
  bool in_chain = false;
  Voices().update(voice, [&](VoiceInfo& v) {
    in_chain = effect < v.effects.size();
    if (in_chain) v.effect_parameters.push_back(std::move(p));
  });
  ctx.r3 = in_chain ? kResultOk : kResultInvalidArgument;
}

// Voice slot 10, output levels: r3 = voice, r4 = level block {byte count,
// word +4 top entries {byte output index, word +4 inner list {byte count,
// word +4 entries {byte map entry index, float +4 level}}}}. Each inner entry
// replaces the level of that entry of that output's channel map; entries
// outside the voice's outputs or maps change nothing. 0, or 0x80070057.
PPC_FUNC_IMPL(__imp__sub_8271B110) {
  const auto voice = guest::r32(ctx.r3);
  const auto block = guest::r32(ctx.r4);
  record_call(kVoiceOutputLevelsMethod, "SetOutputLevels", {voice, block});
  if (!known_voice(base, voice, "output levels") || block == 0) {
    ctx.r3 = kResultInvalidArgument;
    return;
  }
  struct Change {
    uint8_t output, entry;
    float level;
  };
  std::vector<Change> changes;
  const uint8_t tops = guest::load_u8(base, block);
  const uint32_t top_entries = guest::load_u32(base, block + 4);
  for (uint32_t t = 0; t < tops && top_entries != 0; ++t) {
    const uint8_t output = guest::load_u8(base, top_entries + 8 * t);
    const uint32_t inner = guest::load_u32(base, top_entries + 8 * t + 4);
    if (inner == 0) continue;
    const uint8_t count = guest::load_u8(base, inner);
    const uint32_t entries = guest::load_u32(base, inner + 4);
    for (uint32_t k = 0; k < count && entries != 0; ++k) {
      changes.push_back({output, guest::load_u8(base, entries + 8 * k),
                         guest::load_f32(base, entries + 8 * k + 4)});
    }
  }
  Voices().update(voice, [&](VoiceInfo& v) {
    for (const Change& c : changes) {
      if (c.output < v.sends.size() && c.entry < v.sends[c.output].map.size()) {
        v.sends[c.output].map[c.entry].level = c.level;
      }
    }
    ++v.level_calls;
  });
  ctx.r3 = kResultOk;
}

// Voice slot 23, volume: r3 = voice, f1 = level. 0, or 0x80070057.
PPC_FUNC_IMPL(__imp__sub_8271B120) {
  const auto voice = guest::r32(ctx.r3);
  const auto level = static_cast<float>(ctx.f1);
  record_call(kVoiceVolumeMethod, "SetVolume", {voice, velra::platform::d3d::float_bits(ctx.f1)});
  if (!known_voice(base, voice, "voice volume")) {
    ctx.r3 = kResultInvalidArgument;
    return;
  }
  Voices().update(voice, [&](VoiceInfo& v) { v.volume = level; });
  ctx.r3 = kResultOk;
}

// An end event of the cue engine: a 16-byte notification event, not
// signalled, from the library's memory; 0 when none can be allocated.
PPC_FUNC_IMPL(__imp__sub_82766570) {
  const uint32_t event = velra::crt::heap_allocate(base, 16);
  if (event != 0) {
    guest::store_u32(base, event, 0);      // notification event, not inserted
    guest::store_u32(base, event + 4, 0);  // not signalled
    guest::store_u32(base, event + 8, event + 8);
    guest::store_u32(base, event + 12, event + 8);
  }
  record_call(0x82766570, "CreateEndEvent", {event});
  ctx.r3 = event;
}
