// The console's audio libraries as the game's audio layer reaches them: the
// voices it creates and the end events it waits on.
//
// No sound is produced here (the runtime's audio system plays only the
// title playlist). Each voice is a guest record of its own, and what was asked
// of it (input channels, output channels, sends with their channel maps) is
// kept in the voice store, which tests and diagnostics read back.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "guest.h"

namespace velra::platform::audio {

// The library lock of the voice engine, a guest critical section.
constexpr uint32_t kVoiceEngineLock = 0x82E54B0C;

struct ChannelLevel {
  uint8_t source = 0;
  uint8_t destination = 0;
  float level = 0.0f;
};
struct Send {
  uint32_t destination = 0;  // the voice it sends to
  std::vector<ChannelLevel> map;
};
struct VoiceInfo {
  uint32_t address = 0;  // the voice's guest record
  uint8_t input_channels = 0;
  uint8_t layout = 0;  // byte 8 of the creation block: 2 for a stereo source
  uint8_t output_channels = 0;
  std::vector<Send> sends;
  bool released = false;  // given back through the release wrapper
};

// Record of a created voice: the class-table word (0 here: the library's
// voice methods are not part of this layer, so a call through it is reported
// as unresolved and does nothing), a marker word and its index in the store.
struct VoiceRecord {
  guest::be<uint32_t> vtable;
  guest::be<uint32_t> marker;
  guest::be<uint32_t> index;
  uint8_t reserved[4];
};
static_assert(sizeof(VoiceRecord) == 16);
constexpr uint32_t kVoiceMarker = 0x564F4943;  // "VOIC"

class VoiceStore {
 public:
  uint32_t add(VoiceInfo info);
  std::optional<VoiceInfo> find(uint32_t address) const;
  // Marks the live voice at the address released; false when there is none.
  bool release(uint32_t address);
  std::vector<VoiceInfo> voices() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<VoiceInfo> voices_;
};
VoiceStore& Voices();

// Reads a send list {byte count, word +4 entries} of a creation block or an
// output list: entries {word voice, word map descriptor {byte count, word +4
// map of {byte source, byte destination, 2 bytes, float level}}}.
std::vector<Send> read_send_list(const uint8_t* base, uint32_t list);

}  // namespace velra::platform::audio
