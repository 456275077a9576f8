// The scene and online callbacks of a match: the routine the event start puts
// into the scene object's routine word, which tells the scene code whether the
// volleyball event runs, and the presence report that ends the match set-up in
// online play (the first participating slot's character as the value).
#include "minigames/volleyball/volleyball_records.h"
#include "ui/photo_mode/minigame_session.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;
namespace minigame = velra::game::minigame;
using guest::r32;

namespace {

constexpr uint32_t kVolleyballEvent = 0;
constexpr uint32_t kSessionKindWord = 280;  // word of the online session state record
// Presence kinds by that word: 0 and 1 report, any other value does not.
constexpr uint32_t kPresenceKinds[2] = {7, 4};

}  // namespace

// ---- Scene callback: r3 = 1 while the volleyball event is the active event.
PPC_FUNC_IMPL(__imp__sub_8268AE80) {
  ctx.r3 = minigame::kEventActive(base) != 0 && minigame::kCurrentEvent(base) == kVolleyballEvent
               ? 1
               : 0;
}

// ---- Online presence: offline, or when the session has no place for this
// machine, nothing. Else the character of the first participating slot (-1
// when none takes part) is reported under the session kind's presence.
PPC_FUNC_IMPL(__imp__sub_8268AF70) {
  if (kOnlineMode(base) == 0) return;
  sub_82522070(ctx, base);
  if (static_cast<int32_t>(r32(ctx.r3)) == -1) return;
  int32_t value = -1;
  for (uint32_t a = 0; a < minigame::kSlotCount; ++a) {
    if (guest::load_u32(base, minigame::kSlotOwnerTable + 4 * a) == minigame::kNoSlot) continue;
    value = guest::load_u8(base, kGirlMap + character(base, a).code);
    break;
  }
  const uint32_t record = minigame::kOnlineSessionRecord(base);
  const uint32_t kind = guest::load_u32(base, record + kSessionKindWord);
  if (kind >= 2) return;
  ctx.r3 = kPresenceKinds[kind];
  ctx.r4 = guest::sign_extend(value);
  sub_8252BFB0(ctx, base);
}
