// Stopping the voices of one sound event.
#include "minigames/casino_games/event_voice_stops.h"

#include <cstddef>

#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

namespace velra::game::casino_games {

// Finds the event's cue in the event table, then hands the voices of each matching group to
// sub_82668EB0 and lowers that group's removal countdown to level; without a table or a matching
// event nothing happens.
void stop_event_voices(PPCContext& ctx, uint8_t* base, uint32_t event, int32_t level) {
  namespace sm = velra::game::sound_manager;
  const uint32_t table = guest::load_u32(base, sm::kEventTableWord);
  if (table == 0) return;
  uint32_t cue = 0;
  for (uint32_t i = 0; i < sm::kEventSearchLimit; ++i) {
    const auto& record = guest::at<sm::SoundEventRecord>(base, table + 16 * i);
    if (record.event_id == event) {
      // Record offsets count from the table's start, so the sum is an address comparable with a
      // group's definition.
      cue = table + record.offset;
      break;
    }
    if (record.event_id == sm::kEventTableEnd) return;
  }
  if (cue == 0) return;
  const uint32_t groups = sm::voice_list_sentinel(guest::load_u32(base, sm::kSoundManagerWord));
  for (uint32_t group = guest::load_u32(base, groups); sm::in_list(group, groups);
       group = guest::load_u32(base, group)) {
    auto& g = sm::voice_at(base, group);
    // Groups already at or below level are skipped: with level 5, a countdown of 8 becomes 5,
    // while 3 stays. The comparison is unsigned, so a negative countdown counts as large.
    if (g.definition != cue ||
        static_cast<uint32_t>(g.removal_countdown.get()) <= static_cast<uint32_t>(level))
      continue;
    const uint32_t voices =
        group + offsetof(sm::SoundVoice, instances) + offsetof(sm::SoundList, sentinel_next);
    for (uint32_t voice = guest::load_u32(base, voices); sm::in_list(voice, voices);
         voice = guest::load_u32(base, voice)) {
      ctx.r3 = voice;
      ctx.r4 = static_cast<uint32_t>(level);
      sub_82668EB0(ctx, base);
    }
    g.removal_countdown = level;
  }
}

}  // namespace velra::game::casino_games
