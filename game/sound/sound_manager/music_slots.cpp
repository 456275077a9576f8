// The sound manager's music slots and playlists.
#include "ppc/unbuilt_routine.h"
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using namespace velra::game::sound_manager;
using guest::r32;

namespace {

constexpr uint32_t kTrackStartSlot = 3;   // the controller slot a single track plays in
constexpr int32_t kTrackStartBlock = 30;  // countdown frames after a track start
constexpr uint32_t kListEnd = 0xFFFFFFFF;

}  // namespace

// ---- Reset of the sound manager's persistent state (the playlists of the
// music slots): no arguments. Not built yet: the state is left as it is.
PPC_FUNC_IMPL(__imp__sub_8265F988) { velra::game::unbuilt_routine(ctx, base, 0x8265F988); }

// Set a controller slot to the enabled tracks of a track table: r3 = slot,
// r4 = 144-byte table of 18 {track id, enabled} pairs, r5 = the value handed
// on. The enabled ids, in table order and ended by -1, go to the controller.
PPC_FUNC_IMPL(__imp__sub_8265F368) {
  const uint32_t slot = r32(ctx.r3), table = r32(ctx.r4), value = r32(ctx.r5);
  guest::Frame frame(ctx, base, 96 + 4 * (kTrackPairs + 1));
  const uint32_t list = frame.local(96);
  uint32_t count = 0;
  for (uint32_t i = 0; i < kTrackPairs; ++i) {
    if (guest::load_u32(base, table + 8 * i + 4) == 0) continue;
    guest::store_u32(base, list + 4 * count++, guest::load_u32(base, table + 8 * i));
  }
  guest::store_u32(base, list + 4 * count, kListEnd);
  ctx.r3 = music_controller(base);
  ctx.r4 = slot;
  ctx.r5 = list;
  ctx.r6 = value;
  sub_827448F0(ctx, base);
}

// Start a game track: r3 = track id. Plays the one-track list in controller
// slot 3 at once, unless a start within the last 30 countdown frames blocks it.
PPC_FUNC_IMPL(__imp__sub_8265F8E0) {
  if (static_cast<int32_t>(guest::load_u32(base, kTrackStartCountdown)) > 0) return;
  const uint32_t track = r32(ctx.r3);
  guest::Frame frame(ctx, base, 112);
  const uint32_t list = frame.local(96), slot_word = frame.local(104);
  guest::store_u32(base, list, track);
  guest::store_u32(base, list + 4, kListEnd);
  ctx.r3 = kTrackStartSlot;
  ctx.r4 = list;
  ctx.r5 = music_set_value(base);
  sub_8265E168(ctx, base);
  guest::store_u32(base, slot_word, kTrackStartSlot);
  ctx.r3 = slot_word;
  sub_8265E118(ctx, base);
  ctx.r3 = music_controller(base);
  sub_82744F38(ctx, base);
  guest::store_u32(base, kTrackStartCountdown, static_cast<uint32_t>(kTrackStartBlock));
}

// ---- Background-music start: r3 = track; starts it unless it is already the
// current track. Not built yet: nothing starts.
PPC_FUNC_IMPL(__imp__sub_8265F2C8) { velra::game::unbuilt_routine(ctx, base, 0x8265F2C8); }
