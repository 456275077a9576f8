// Lookup of a cue's event definition in the loaded SoundEventTable.
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using namespace velra::game::sound_manager;
using guest::r32;

// Event definition of cue r3: r3 = the table's address plus the offset word of
// the first record with that id, 0 when the id is not among the first 5,992
// records (or before the end record, id -2) or no table is loaded. Id
// 0x10000000 is the built-in definition and is never searched.
PPC_FUNC_IMPL(__imp__sub_82668F58) {
  const uint32_t id = r32(ctx.r3);
  if (id == kBuiltInEvent) {
    ctx.r3 = kBuiltInDefinition;
    return;
  }
  const uint32_t table = guest::load_u32(base, kEventTableWord);
  uint32_t definition = 0;
  if (table != 0) {
    for (uint32_t i = 0; i < kEventSearchLimit; ++i) {
      const auto& record = guest::at<SoundEventRecord>(base, table + i * sizeof(SoundEventRecord));
      const uint32_t record_id = record.event_id;
      if (record_id == id) {
        definition = table + record.offset;
        break;
      }
      if (record_id == kEventTableEnd) break;
    }
  }
  ctx.r3 = definition;
}
