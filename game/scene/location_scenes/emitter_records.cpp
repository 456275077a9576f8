// The emitter record arrays of the location scene classes' loaders.
#include "guest.h"
#include "render/packed_models/packed_model_bundle.h"
#include "scene/location_scenes/emitter_records.h"
#include "velra_pch.h"

namespace ls = velra::game::location_scenes;

namespace velra::game::location_scenes {
namespace {

constexpr uint32_t kEmitterStart = 0x826727C8;
constexpr uint32_t kKindResources = 0x839866D0;
constexpr uint32_t kKindCompanions = 0x83986740;
constexpr uint32_t kKindParameters = 0x839867A0;
constexpr uint32_t kViewMode = 0x82E2DDD8;

// Entry k of the shared packed resource set; 0 without a set.
uint32_t shared_entry(uint8_t* base, uint32_t k) {
  const uint32_t handle = guest::load_u32(base, kSharedResources);
  if (handle == 0) return 0;
  const uint32_t bundle = guest::load_u32(base, guest::load_u32(base, handle));
  const uint32_t directory = bundle + guest::load_u32(base, bundle + 20);
  return packed_models::bundle_record(base, bundle, guest::load_u32(base, directory + 24) + k);
}

}  // namespace

void assign_emitter_resources(uint8_t* base, std::span<const EmitterResource> resources) {
  for (const EmitterResource& r : resources) {
    guest::store_u32(base, kKindResources + 4 * r.kind, shared_entry(base, r.entry));
    guest::store_u32(base, kKindCompanions + 4 * r.kind, 0);
  }
}

void bind_emitter_resources(PPCContext& ctx, uint8_t* base, const EmitterResourcesRow& row) {
  const uint32_t object = guest::r32(ctx.r3);
  ctx.r3 = guest::at<LocationSceneObject>(base, object).slot;
  guest::call_indirect(ctx, base, kEmitterStart);
  assign_emitter_resources(base, {row.resources, row.count});
  if (row.view_mode_words == 0) return;
  const uint32_t word =
      guest::load_u32(base, row.view_mode_words + 4 * guest::load_u32(base, kViewMode));
  if (!row.view_kinds.empty()) {
    for (const uint32_t kind : row.view_kinds)
      guest::store_u32(base, kKindParameters + 4 * kind, word);
    return;
  }
  for (uint32_t i = 0; i < row.count; ++i)
    guest::store_u32(base, kKindParameters + 4 * row.resources[i].kind, word);
}

}  // namespace velra::game::location_scenes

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
