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
// Cancels the queued loads of both buffers.
void cancel_pair(PPCContext& ctx, uint8_t* base, const FilePair& pair);

// While one wanted file (id not 0xFFFF) is not loaded into its buffer: a
// request that the queue refused or that someone cancelled (the buffer is no
// longer associated with the id) is queued again. True while it is not loaded.
bool file_pending(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t buffer, int8_t priority);

}  // namespace velra::game::sound_manager
