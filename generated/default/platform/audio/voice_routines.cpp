// Voice creation of the console's voice engine and the end events of the cue
// engine (see audio.h).
#include "platform/audio/audio.h"
#include "platform/crt/crt.h"
#include "platform/kernel/kernel_exports.h"
#include "velra_pch.h"

namespace velra::platform::audio {

uint32_t VoiceStore::add(VoiceInfo info) {
  std::lock_guard lock(mutex_);
  voices_.push_back(std::move(info));
  return static_cast<uint32_t>(voices_.size() - 1);
}

std::optional<VoiceInfo> VoiceStore::find(uint32_t address) const {
  std::lock_guard lock(mutex_);
  for (const VoiceInfo& v : voices_) {
    if (v.address == address) return v;
  }
  return std::nullopt;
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
        send.map.push_back({guest::load_u8(base, map + 8 * k), guest::load_u8(base, map + 8 * k + 1),
                            guest::load_f32(base, map + 8 * k + 4)});
      }
    }
    sends.push_back(std::move(send));
  }
  return sends;
}

}  // namespace velra::platform::audio

using namespace velra::platform::audio;

// Voice creation under the engine lock: r3 = creation block {byte 1 input
// channels, byte 8 source layout, byte 9 output channels, word +16 send list},
// r4 = the word that receives the voice. 0, or 0x8007000E (the word left
// alone) when no record can be allocated; 0x80070057 for a missing block.
PPC_FUNC_IMPL(__imp__sub_82714350) {
  const auto block = static_cast<uint32_t>(ctx.r3);
  const auto out = static_cast<uint32_t>(ctx.r4);
  if (block == 0 || out == 0) {
    ctx.r3 = 0x80070057;
    return;
  }
  ctx.r3 = kVoiceEngineLock;
  RtlEnterCriticalSection(ctx, base);
  VoiceInfo info;
  info.input_channels = guest::load_u8(base, block + 1);
  info.layout = guest::load_u8(base, block + 8);
  info.output_channels = guest::load_u8(base, block + 9);
  info.sends = read_send_list(base, guest::load_u32(base, block + 16));
  uint32_t result = 0x8007000E;
  if (const uint32_t record = velra::crt::heap_allocate(base, sizeof(VoiceRecord))) {
    info.address = record;
    auto& voice = guest::at<VoiceRecord>(base, record);
    voice = VoiceRecord{};
    voice.marker = kVoiceMarker;
    voice.index = Voices().add(std::move(info));
    guest::store_u32(base, out, record);
    result = 0;
  }
  ctx.r3 = kVoiceEngineLock;
  RtlLeaveCriticalSection(ctx, base);
  ctx.r3 = result;
}

// Voice release wrapper: r3 = voice. Under the engine lock the voice is
// destroyed and its record given back; a record this layer did not make is
// left alone. No result.
PPC_FUNC_IMPL(__imp__sub_82713BF8) {
  const auto voice = static_cast<uint32_t>(ctx.r3);
  if (voice == 0) return;
  ctx.r3 = kVoiceEngineLock;
  RtlEnterCriticalSection(ctx, base);
  if (guest::load_u32(base, voice + 4) == kVoiceMarker && Voices().release(voice)) {
    velra::crt::heap_free(base, voice);
  }
  ctx.r3 = kVoiceEngineLock;
  RtlLeaveCriticalSection(ctx, base);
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
  ctx.r3 = event;
}
