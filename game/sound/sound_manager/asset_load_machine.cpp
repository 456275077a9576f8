// The file-pair steps shared by the asset streaming manager's slot machines.
#include "sound/sound_manager/asset_load_machine.h"

#include "sound/sound_manager/asset_streaming.h"

namespace velra::game::sound_manager {

void queue_pair(PPCContext& ctx, uint8_t* base, const FilePair& pair, int8_t priority) {
  queue_load(ctx, base, pair.id_a, pair.buffer_a, priority);
  queue_load(ctx, base, pair.id_b, pair.buffer_b, priority);
}

PairProgress pair_progress(PPCContext& ctx, uint8_t* base, const FilePair& pair) {
  if (static_cast<uint32_t>(associated_id(ctx, base, pair.buffer_a)) != pair.id_a ||
      static_cast<uint32_t>(associated_id(ctx, base, pair.buffer_b)) != pair.id_b) {
    return PairProgress::lost;
  }
  if (static_cast<uint32_t>(loaded_id(ctx, base, pair.buffer_a)) == pair.id_a &&
      static_cast<uint32_t>(loaded_id(ctx, base, pair.buffer_b)) == pair.id_b) {
    return PairProgress::loaded;
  }
  return PairProgress::waiting;
}

void cancel_pair(PPCContext& ctx, uint8_t* base, const FilePair& pair) {
  cancel_loads(ctx, base, pair.buffer_a);
  cancel_loads(ctx, base, pair.buffer_b);
}

bool file_pending(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t buffer, int8_t priority) {
  if (id == kNoResource) return false;
  if (static_cast<uint32_t>(loaded_id(ctx, base, buffer)) == id) return false;
  if (static_cast<uint32_t>(associated_id(ctx, base, buffer)) != id)
    queue_load(ctx, base, id, buffer, priority);
  return true;
}

}  // namespace velra::game::sound_manager
