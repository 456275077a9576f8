// The emitter record arrays of the location scene classes' loaders.
#include "guest.h"
#include "scene/location_scenes/emitter_records.h"
#include "velra_pch.h"

namespace ls = velra::game::location_scenes;

// Builds a counted array of emitter records at the arena cursor of a scene
// object and commits it: r3 = the object, r4 = the record count (signed).
// The count goes into the header word, every record gets the emitter record
// class table in its first word (the rest of each record is the emitter
// system's to fill), and the object's commit method is handed the bytes from
// the cursor to the end of the records. Returns r3 = record 0, or 0 when the
// object has no cursor; nothing is written then, and the commit still counts
// the records.
PPC_FUNC_IMPL(__imp__sub_825D2C10) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t object = guest::r32(ctx.r3);
  const int32_t count = static_cast<int32_t>(guest::r32(ctx.r4));
  const uint32_t cursor = guest::at<ls::LocationSceneObject>(base, object).arena_cursor;
  uint32_t records = 0;
  if (cursor != 0) {
    guest::store_u32(base, cursor, static_cast<uint32_t>(count));
    records = cursor + ls::kEmitterArrayHeader;
    for (int32_t i = 0; i < count; ++i) {
      guest::store_u32(base, records + ls::kEmitterRecordSize * static_cast<uint32_t>(i),
                       ls::kEmitterRecordClass);
    }
  }
  ctx.r4 = records + ls::kEmitterRecordSize * static_cast<uint32_t>(count) - cursor;
  guest::call_virtual(ctx, base, object, ls::kArenaCommit);
  ctx.r3 = records;
}
