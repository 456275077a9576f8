// The ProfileSettingsRead records: one per user index at 0x83C14708 (96 bytes
// each), the pending read of three profile settings and the values of the last
// completed one. Big-endian guest memory; main guest thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "online/network/network_root.h"
#include "ppc/ppc_memory.h"

namespace velra::game::online {

constexpr uint32_t kProfileSettingIds = 0x821EE8DC;  // image data: the three ids read
constexpr uint32_t kProfileSettingCount = 3;
constexpr uint32_t kSettingFirst = 0x10040003;   // integer
constexpr uint32_t kSettingSecond = 0x10040015;  // integer
constexpr uint32_t kSettingText = 0x402C0011;    // text of up to 21 units
constexpr uint32_t kProfileTextUnits = 21;
constexpr uint32_t kNoSettingValue = 0xFFFFFFFF;

struct ProfileSettingsRead {
  CompletionBlock overlapped;         // +0 of the pending read
  guest::be<uint32_t> buffer;         // +28 the platform's result buffer, 0 none
  guest::be<uint32_t> first_source;   // +32 0: no value
  guest::be<uint32_t> first_value;    // +36 -1 after a reset
  guest::be<uint32_t> second_source;  // +40
  guest::be<uint32_t> second_value;   // +44
  guest::be<uint32_t> text_source;    // +48
  guest::be<uint16_t> text[22];       // +52 zero-terminated
};
static_assert(offsetof(ProfileSettingsRead, buffer) == 28);
static_assert(offsetof(ProfileSettingsRead, first_source) == 32);
static_assert(offsetof(ProfileSettingsRead, second_value) == 44);
static_assert(offsetof(ProfileSettingsRead, text) == 52);
static_assert(sizeof(ProfileSettingsRead) == kProfileSettingsReadSize);

// The platform's result: an entry count and the 40-byte entries.
struct ProfileSettingsResult {
  guest::be<uint32_t> count;    // +0
  guest::be<uint32_t> entries;  // +4
};
struct ProfileSettingEntry {
  guest::be<uint32_t> source;  // +0 1 or 2: a value the game accepts
  uint8_t pad4[12];
  guest::be<uint32_t> id;  // +16
  uint8_t pad20[4];
  uint8_t type;  // +24 1 integer, 4 text
  uint8_t pad25[7];
  guest::be<uint32_t> value;  // +32 integer, or (+36) the text pointer
  guest::be<uint32_t> text;   // +36 0: no text
};
static_assert(offsetof(ProfileSettingEntry, id) == 16);
static_assert(offsetof(ProfileSettingEntry, type) == 24);
static_assert(offsetof(ProfileSettingEntry, value) == 32);
static_assert(offsetof(ProfileSettingEntry, text) == 36);
static_assert(sizeof(ProfileSettingEntry) == 40);

inline uint32_t profile_settings_read_address(uint32_t user) {
  return kProfileSettingsReads + kProfileSettingsReadSize * user;
}
}  // namespace velra::game::online
