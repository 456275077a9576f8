// The lobby settings record: unpacking from and header packing into the
// 36-byte packed form, the language and flag A setters, and the highest kind
// code. The packed form travels by value in r4..r8, its bytes in memory order
// from the high byte of r4.
#include "online/lobby_screens/lobby_settings.h"

#include "core/system_services/system_services.h"

#include "velra_pch.h"

using namespace velra::game::online;
using guest::r32;

namespace {

constexpr uint8_t kNewSessionKind = 16;  // item 2, variant 0
constexpr uint8_t kNewSessionPlayers = 3;

// Byte i of a packed form passed by value from r4 on.
uint8_t packed_byte(const PPCContext& ctx, uint32_t i) {
  const uint64_t word = (&ctx.r4)[i / 8];
  return static_cast<uint8_t>(word >> (56 - 8 * (i % 8)));
}

// The console's game language index.
uint32_t console_language_index(PPCContext& ctx, uint8_t* base) {
  sub_82410800(ctx, base);
  return r32(ctx.r3);
}

}  // namespace

namespace velra::game::online {

void unpack_lobby_settings(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t packed) {
  ctx.r3 = record;
  for (uint32_t i = 0; i < 4; ++i) (&ctx.r4)[i] = guest::load_u64(base, packed + 8 * i);
  ctx.r8 = uint64_t{guest::load_u32(base, packed + 32)} << 32;
  sub_825598B8(ctx, base);
}

void note_session_choice(PPCContext& ctx, uint8_t* base, uint32_t choice) {
  constexpr uint32_t kProgressRecord = 0x8349E0F8;  // word: the progress record
  constexpr uint32_t kProgressEntry = 12, kProgressVariant = 5;
  ctx.r3 = choice >> 3;
  sub_82410928(ctx, base);
  const uint32_t entry = guest::r32(ctx.r3);
  const uint32_t progress = guest::load_u32(base, kProgressRecord);
  if (progress == 0) return;
  guest::store_u16(base, progress, static_cast<uint16_t>(entry));
  guest::store_u8(base, progress + kProgressEntry * entry + kProgressVariant,
                  static_cast<uint8_t>(choice & 7));
}

void queue_user_save(PPCContext& ctx, uint8_t* base, uint32_t user) {
  constexpr uint32_t kUserSlots = 4;
  if (user >= kUserSlots || services::user_slot(base, user).data_loaded == 0) return;
  ctx.r3 = user;
  sub_82417150(ctx, base);
}

void default_packed_settings(PPCContext& ctx, uint8_t* base, uint32_t packed) {
  guest::fill_guest(base, packed, 0, kPackedLobbySettingsSize);
  guest::store_u8(base, packed, kNewSessionKind << 2);
  sub_8255A3C0(ctx, base);
  guest::store_u8(base, packed + kPackedFlags, static_cast<uint8_t>(r32(ctx.r3) << 2));
  guest::store_u8(base, packed + kPackedCount, kNewSessionPlayers << 5);
}

}  // namespace velra::game::online

// Unpack: r3 = record, r4..r8 = packed form; the record in r3. The name is
// taken only when it has fewer than 16 characters, terminator included.
PPC_FUNC_IMPL(__imp__sub_825598B8) {
  const uint32_t record = r32(ctx.r3);
  auto& s = guest::at<LobbySettings>(base, record);
  const uint8_t flags = packed_byte(ctx, kPackedFlags);
  s.kind = packed_byte(ctx, 0) >> 2;
  s.language = packed_byte(ctx, 1) >> 4;
  s.flag_a = (flags >> 1) & 1;
  s.player_count = packed_byte(ctx, kPackedCount) >> 5;
  s.flag_b = flags & 1;
  s.region = flags >> 2;
  uint16_t name[kNameCapacity];
  uint32_t length = 0;
  for (uint32_t i = 0; i < kNameCapacity; ++i)
    name[i] = static_cast<uint16_t>(packed_byte(ctx, kPackedName + 2 * i) << 8 |
                                    packed_byte(ctx, kPackedName + 2 * i + 1));
  while (length < kNameCapacity && name[length] != 0) ++length;
  if (length < kNameCapacity) {
    for (uint32_t i = 0; i <= length; ++i) s.name[i] = name[i];
  }
  ctx.r3 = record;
}

// Header packing: r3 = packed destination, r4 = record. Writes bytes 0 and 1
// only: an unavailable item number packs as 2, a language other than 0 or
// the console's own as 0; the two low bits of byte 0 and the four low bits of
// byte 1 are kept.
PPC_FUNC_IMPL(__imp__sub_82559700) {
  const uint32_t packed = r32(ctx.r3);
  const uint32_t record = r32(ctx.r4);
  guest::Frame frame(ctx, base, 112);
  const auto& s = guest::at<LobbySettings>(base, record);
  uint8_t byte0 = static_cast<uint8_t>((guest::load_u8(base, packed) & 0x03) | 0x40);
  uint8_t byte1 = guest::load_u8(base, packed + 1) & 0x0F;
  const uint32_t kind = s.kind;
  ctx.r3 = kind >> 3;
  sub_82410990(ctx, base);
  if (r32(ctx.r3) != 0) byte0 = static_cast<uint8_t>((byte0 & 0x1F) | ((kind >> 3) & 7) << 5);
  byte0 = static_cast<uint8_t>((byte0 & ~0x1C) | (kind & 7) << 2);
  const uint32_t language = s.language;
  if (language == 0 || language == console_language_index(ctx, base))
    byte1 = static_cast<uint8_t>(byte1 | (language & 0x0F) << 4);
  guest::store_u8(base, packed, byte0);
  guest::store_u8(base, packed + 1, byte1);
}

// Language setter: r3 = record, r4 = language; stored when it is 0 or the
// console's game language index.
PPC_FUNC_IMPL(__imp__sub_82559830) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t language = r32(ctx.r4);
  guest::Frame frame(ctx, base, 96);
  if (language == 0 || language == console_language_index(ctx, base))
    guest::at<LobbySettings>(base, record).language = language;
}

// Flag A setter: r3 = record, r4 = value; values below 3 are stored, others
// rewrite the old value. The stored value in r3.
PPC_FUNC_IMPL(__imp__sub_82559888) {
  auto& s = guest::at<LobbySettings>(base, r32(ctx.r3));
  const uint32_t value = r32(ctx.r4);
  const uint32_t stored = value < 3 ? value : static_cast<uint32_t>(s.flag_a);
  s.flag_a = stored;
  ctx.r3 = stored;
}

// The highest kind code.
PPC_FUNC_IMPL(__imp__sub_82559828) { ctx.r3 = kHighestKind; }
