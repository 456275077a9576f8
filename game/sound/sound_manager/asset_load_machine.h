// Steps that the asset streaming manager's slot machines share: a pair of
// resource files queued into two buffers, and the check whether both have
// arrived or one was displaced from the load queue and must be queued again.
#pragma once

#include <cstdint>

#include "velra_pch.h"

namespace velra::game::sound_manager {

// Two files {id, destination buffer} that a slot loads together.
struct FilePair {
  uint32_t id_a;
  uint32_t buffer_a;
  uint32_t id_b;
  uint32_t buffer_b;
};

enum class PairProgress {
  lost,     // a buffer is associated with another id: queue the pair again
  waiting,  // both are queued or reading
  loaded,   // both files are in their buffers
};

// Queues file A, then file B, with the slot's priority.
void queue_pair(PPCContext& ctx, uint8_t* base, const FilePair& pair, int8_t priority);
// Where the pair stands in the load queue and the loaded-resource table.
PairProgress pair_progress(PPCContext& ctx, uint8_t* base, const FilePair& pair);
// The same two for a pair whose files may be absent (id kNoResource): an
// absent file is neither queued nor waited for.
void queue_present_files(PPCContext& ctx, uint8_t* base, const FilePair& pair, int8_t priority);
PairProgress present_files_progress(PPCContext& ctx, uint8_t* base, const FilePair& pair);
// Cancels the queued loads of both buffers.
void cancel_pair(PPCContext& ctx, uint8_t* base, const FilePair& pair);

}  // namespace velra::game::sound_manager
