// The lobby settings that the session menus edit field by field: the kind
// code's availability and setter, the range setters (rows of
// lobby_settings_setters.csv over one engine), the name setter, the player
// count that a session offers, and the full packer into the 34-byte tail of
// the packed form. Main guest thread only.
#include "online/lobby_screens/lobby_settings.h"

#include "velra_pch.h"

namespace velra::game::online {

void session_setting_setter(PPCContext& ctx, uint8_t* base, const SessionSettingRow& row) {
  const uint32_t value = guest::r32(ctx.r4);
  if (value >= row.low && value <= row.high)
    guest::store_u32(base, guest::r32(ctx.r3) + row.offset, value);
}

}  // namespace velra::game::online

using namespace velra::game;
using namespace velra::game::online;
using guest::r32;

// Kind code availability: r3 = kind code; r3 = 1 when its item number (code
// >> 3) is unlocked, else 0. Only item numbers 0 to 4 can be unlocked.
PPC_FUNC_IMPL(__imp__sub_825597D0) {
  ctx.r3 = r32(ctx.r3) >> 3;
  sub_82410990(ctx, base);
}

// Kind code setter: r3 = settings, r4 = kind code; stored only when the
// code's item number is unlocked.
PPC_FUNC_IMPL(__imp__sub_82559A88) {
  const uint32_t settings = r32(ctx.r3);
  const uint32_t kind = r32(ctx.r4);
  ctx.r3 = kind;
  sub_825597D0(ctx, base);
  if (r32(ctx.r3) != 0) guest::at<LobbySettings>(base, settings).kind = kind;
}

// Name setter: r3 = settings, r4 = wide text. A text of fewer than 16
// characters is copied with its terminator (the rest of the name zeroed); a
// longer one is refused and the old name stays.
PPC_FUNC_IMPL(__imp__sub_82559BB8) {
  const uint32_t settings = r32(ctx.r3);
  const uint32_t text = r32(ctx.r4);
  ctx.r3 = text;
  sub_829EBCF0(ctx, base);
  if (r32(ctx.r3) >= kNameCapacity) return;
  ctx.r3 = settings + offsetof(LobbySettings, name);
  ctx.r4 = text;
  ctx.r5 = kNameCapacity;
  sub_82782028(ctx, base);
}

// Players a session of these settings offers: r3 = settings; r3 = the player
// count while flag A is set, else 2.
PPC_FUNC_IMPL(__imp__sub_82559B40) {
  const auto& s = guest::at<LobbySettings>(base, r32(ctx.r3));
  ctx.r3 = s.flag_a != 0 ? s.player_count.get() : 2;
}

// Full packer: r3 = the 34-byte destination (name, flags byte, count byte),
// r4 = settings. The destination starts as an empty name with this console's
// language value, no flags and 3 players; then the name (when it has fewer
// than 16 characters) and every field that lies in its range replace those
// defaults. The low five bits of the count byte are kept.
PPC_FUNC_IMPL(__imp__sub_82559950) {
  const uint32_t packed = r32(ctx.r3);
  const uint32_t settings = r32(ctx.r4);
  sub_8255A3C0(ctx, base);
  const uint32_t language = r32(ctx.r3);
  guest::store_u16(base, packed, 0);
  guest::store_u8(base, packed + kTailFlags, static_cast<uint8_t>(language << 2));
  const uint8_t count_byte = guest::load_u8(base, packed + kTailCount);
  guest::store_u8(base, packed + kTailCount, static_cast<uint8_t>((count_byte & 0x1F) | 0x60));

  ctx.r3 = packed;
  ctx.r4 = settings + offsetof(LobbySettings, name);
  sub_82410A90(ctx, base);

  const auto& s = guest::at<LobbySettings>(base, settings);
  uint8_t flags = guest::load_u8(base, packed + kTailFlags);
  if (s.region < 37) flags = static_cast<uint8_t>((flags & 0x03) | s.region << 2);
  if (s.flag_a < 2) flags = static_cast<uint8_t>((flags & ~0x02) | s.flag_a << 1);
  if (s.flag_b < 2) flags = static_cast<uint8_t>((flags & ~0x01) | s.flag_b);
  guest::store_u8(base, packed + kTailFlags, flags);
  const uint32_t players = s.player_count;
  if (players >= 2 && players <= 4) {
    const uint8_t byte = guest::load_u8(base, packed + kTailCount);
    guest::store_u8(base, packed + kTailCount, static_cast<uint8_t>((byte & 0x1F) | players << 5));
  }
}
