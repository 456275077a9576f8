// Steps that the asset streaming manager's slot machines share: a pair of
// resource files queued into two buffers, and the check whether both have
// arrived or one was displaced from the load queue and must be queued again;
// the arrival of an optional file, the drop of a slot's model cell and the
// deferred creation of its model.
#pragma once

#include <cstdint>

#include "guest.h"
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

// True when the file is loaded into the buffer, or when there is no file
// (id 0xFFFF).
bool file_arrived(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t buffer);
// Destroys the model cell a slot holds, if any, and clears its word. True
// when there was one.
bool drop_cell(PPCContext& ctx, uint8_t* base, guest::be<uint32_t>& cell);
// Queues the creation of the cell's model from the buffer: the request's
// index, or -1 while the creation queue is full.
int32_t queue_creation(PPCContext& ctx, uint8_t* base, uint32_t cell, uint32_t buffer);
// Collects creation request `index`: true once the model is in its cell
// (or there is no request, -1).
bool creation_collected(PPCContext& ctx, uint8_t* base, int32_t index);
// While one wanted file (id not 0xFFFF) is not loaded into its buffer: a
// request that the queue refused or that someone cancelled (the buffer is no
// longer associated with the id) is queued again. True while it is not loaded.
bool file_pending(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t buffer, int8_t priority);

}  // namespace velra::game::sound_manager
