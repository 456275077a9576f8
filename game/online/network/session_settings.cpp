// The two forms of a session's settings turned into each other: the
// description the session layer keeps and sends, built from the settings of
// a host create, and the settings rebuilt from a description and the six
// slot words (for presence and for re-hosting).
#include "online/network/matchmaker.h"
#include "ppc/guest.h"
#include "velra_pch.h"

using namespace velra::game::online;

namespace velra::game::online::matchmaking {

void build_description(PPCContext& ctx, uint8_t* base, uint32_t description, uint32_t settings) {
  guest::fill_guest(base, description, 0, sizeof(SessionDescription));
  auto& d = guest::at<SessionDescription>(base, description);
  const auto& s = guest::at<SessionSettings>(base, settings);
  d.title_context6 = s.title_context6;
  d.title_context1 = s.title_context1;
  ctx.r3 = description + offsetof(SessionDescription, name);
  ctx.r4 = settings + offsetof(SessionSettings, name);
  sub_82519A30(ctx, base);
}

}  // namespace velra::game::online::matchmaking

// Settings from a description: r3 = the SessionSettings to write, r4..r6 =
// the slot words in pairs (w0:w1, w2:w3, w4:w5, the first of each in the
// upper half), r7 = the SessionDescription; r3 = the settings. Total slots
// are all four counts, private slots the open and filled private ones; the
// name is copied when it ends within 15 characters, else left empty.
PPC_FUNC_IMPL(__imp__sub_825256E8) {
  const uint32_t settings = guest::r32(ctx.r3);
  const uint32_t description = guest::r32(ctx.r7);
  const uint32_t w0 = static_cast<uint32_t>(ctx.r4 >> 32), w1 = guest::r32(ctx.r4);
  const uint32_t w2 = static_cast<uint32_t>(ctx.r5 >> 32), w3 = guest::r32(ctx.r5);
  const uint32_t w4 = static_cast<uint32_t>(ctx.r6 >> 32), w5 = guest::r32(ctx.r6);
  guest::fill_guest(base, settings, 0, sizeof(SessionSettings));
  auto& s = guest::at<SessionSettings>(base, settings);
  const auto& d = guest::at<SessionDescription>(base, description);
  s.game_type = static_cast<uint8_t>(w0);
  s.title_context6 = d.title_context6;
  s.total_slots = static_cast<uint8_t>(w2 + w3 + w4 + w5);
  s.private_slots = static_cast<uint8_t>(w3 + w5);
  s.title_context0 = static_cast<uint8_t>(w1);
  s.title_context1 = d.title_context1;
  ctx.r3 = settings + offsetof(SessionSettings, name);
  ctx.r4 = description + offsetof(SessionDescription, name);
  sub_82519A30(ctx, base);
  ctx.r3 = settings;
}
