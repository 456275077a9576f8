// The lobby description the online screens edit: kind code, language, flags,
// player count, region and name, and the search criteria record that shares
// its first three fields. Big-endian guest memory; main guest thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"

namespace velra::game::online {

using guest::be;

// ---- LobbySettings ----
struct LobbySettings {
  be<uint32_t> kind;          // +0 item number (bits 5..3, 0..4) and variant (bits 2..0)
  be<uint32_t> language;      // +4 0 = any, else the console's game language index
  be<uint32_t> flag_a;        // +8
  be<uint32_t> player_count;  // +12 3 bits
  be<uint32_t> flag_b;        // +16
  be<uint32_t> region;        // +20 6 bits
  be<uint16_t> name[16];      // +24 UTF-16, zero-terminated
};
static_assert(sizeof(LobbySettings) == 56);
static_assert(offsetof(LobbySettings, flag_a) == 8);
static_assert(offsetof(LobbySettings, region) == 20);
static_assert(offsetof(LobbySettings, name) == 24);

// Packed form, 36 bytes: byte 0 item number (7..5) and variant (4..2), byte 1
// language (7..4), bytes 2..33 the name, byte 34 region (7..2), flag A (bit 1)
// and flag B (bit 0), byte 35 player count (7..5).
constexpr uint32_t kPackedLobbySettingsSize = 36;
constexpr uint32_t kPackedName = 2;
constexpr uint32_t kPackedFlags = 34;
constexpr uint32_t kPackedCount = 35;
constexpr uint32_t kNameCapacity = 16;

constexpr uint32_t kHighestKind = 39;  // item number 4, variant 7

// The online data block's lobby settings and the search criteria (kind code,
// language, flag A).
constexpr uint32_t kOnlineLobbySettings = 0x83C24A68;
constexpr uint32_t kSearchCriteria = 0x83C227F8;

// Packed criteria in the save data: kind code in bits 7..2 of +8078, language
// in bits 7..4 of +8079, flag A in +8080.
constexpr uint32_t kSavedCriteriaKind = 8078;
constexpr uint32_t kSavedCriteriaLanguage = 8079;
constexpr uint32_t kSavedCriteriaFlag = 8080;

// The packed settings without their leading 16-bit kind and language value
// (34 bytes: the name, the flags byte, the player count byte), as the full
// packer writes them and the player's name tag keeps them.
constexpr uint32_t kTailFlags = kPackedFlags - kPackedName;  // 32
constexpr uint32_t kTailCount = kPackedCount - kPackedName;  // 33

// A range setter of one settings field: r3 = the settings, r4 = the value;
// the word at `offset` takes the value when it lies in low..high, an invalid
// value is ignored.
struct SessionSettingRow {
  uint32_t offset = 0;
  uint32_t low = 0;
  uint32_t high = 0;
};
void session_setting_setter(PPCContext& ctx, uint8_t* base, const SessionSettingRow& row);
// Unpacks the 36-byte packed form at `packed` into the record at `record`
// through the unpacking routine (the form passed by value in r4..r8).
void unpack_lobby_settings(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t packed);
// The progress record's note of a session choice (entry << 3 | variant): the
// choice's entry (sub_82410928 of choice >> 3) in its first halfword and the
// variant in that entry's record; nothing without a progress record.
void note_session_choice(PPCContext& ctx, uint8_t* base, uint32_t choice);
// A save queued for `user` when the user has a loaded save slot (users of 4
// or more have none).
void queue_user_save(PPCContext& ctx, uint8_t* base, uint32_t user);
// Writes the packed form of a new session's settings at `packed`: item 2
// variant 0, language 0, an empty name, the console's region, flags 0 and
// three players.
void default_packed_settings(PPCContext& ctx, uint8_t* base, uint32_t packed);
// ---- end of LobbySettings ----

}  // namespace velra::game::online
