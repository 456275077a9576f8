// The file-pair steps shared by the asset streaming manager's slot machines.
#include "sound/sound_manager/asset_load_machine.h"

#include "sound/sound_manager/asset_streaming.h"

namespace velra::game::sound_manager {

namespace {

struct PairFile {
  uint32_t id, buffer;
};

// Where the files stand: lost when a buffer is associated with another id,
// loaded when every file is in its buffer, else waiting.
template <size_t N>
PairProgress files_progress(PPCContext& ctx, uint8_t* base, const PairFile (&files)[N],
                            bool skip_absent) {
  // With skip_absent, a file with id kNoResource passes both loops untested, so a pair with both
  // files absent is loaded at once.
  auto counts = [&](const PairFile& f) { return !skip_absent || f.id != kNoResource; };
  // Both associations are checked before any arrival, so lost wins over waiting: if A is still
  // reading and B's buffer now belongs to another id, the answer is lost.
  for (const PairFile& f : files) {
    if (counts(f) && static_cast<uint32_t>(associated_id(ctx, base, f.buffer)) != f.id)
      return PairProgress::lost;
  }
  for (const PairFile& f : files) {
    if (counts(f) && static_cast<uint32_t>(loaded_id(ctx, base, f.buffer)) != f.id)
      return PairProgress::waiting;
  }
  return PairProgress::loaded;
}

}  // namespace

void queue_pair(PPCContext& ctx, uint8_t* base, const FilePair& pair, int8_t priority) {
  // The queue's answers are dropped here; a request that did not take shows up later as lost in
  // pair_progress, and the caller queues the pair again.
  queue_load(ctx, base, pair.id_a, pair.buffer_a, priority);
  queue_load(ctx, base, pair.id_b, pair.buffer_b, priority);
}

PairProgress pair_progress(PPCContext& ctx, uint8_t* base, const FilePair& pair) {
  const PairFile files[] = {{pair.id_a, pair.buffer_a}, {pair.id_b, pair.buffer_b}};
  return files_progress(ctx, base, files, false);
}

void queue_present_files(PPCContext& ctx, uint8_t* base, const FilePair& pair, int8_t priority) {
  if (pair.id_a != kNoResource) queue_load(ctx, base, pair.id_a, pair.buffer_a, priority);
  if (pair.id_b != kNoResource) queue_load(ctx, base, pair.id_b, pair.buffer_b, priority);
}

PairProgress present_files_progress(PPCContext& ctx, uint8_t* base, const FilePair& pair) {
  const PairFile files[] = {{pair.id_a, pair.buffer_a}, {pair.id_b, pair.buffer_b}};
  return files_progress(ctx, base, files, true);
}

void cancel_pair(PPCContext& ctx, uint8_t* base, const FilePair& pair) {
  cancel_loads(ctx, base, pair.buffer_a);
  cancel_loads(ctx, base, pair.buffer_b);
}

bool file_arrived(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t buffer) {
  return id == kNoResource || static_cast<uint32_t>(loaded_id(ctx, base, buffer)) == id;
}

bool drop_cell(PPCContext& ctx, uint8_t* base, be<uint32_t>& cell) {
  // The word is the holder's guest address. It is cleared after the release so that a second call
  // returns false instead of releasing the same holder twice.
  if (cell == 0) return false;
  release_holder(ctx, base, cell);
  cell = 0;
  return true;
}

int32_t queue_creation(PPCContext& ctx, uint8_t* base, uint32_t cell, uint32_t buffer) {
  ctx.r3 = cell;
  ctx.r4 = buffer;
  sub_8266EE38(ctx, base);
  // Read as signed so that -1 stays recognisable; any other index must be kept for
  // creation_collected.
  return static_cast<int32_t>(ctx.r3);
}

bool creation_collected(PPCContext& ctx, uint8_t* base, int32_t index) {
  ctx.r3 = guest::sign_extend(index);
  sub_8266EEA8(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

bool file_pending(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t buffer, int8_t priority) {
  if (id == kNoResource) return false;
  // Tested before the association, so a file already in its buffer is not queued again.
  if (static_cast<uint32_t>(loaded_id(ctx, base, buffer)) == id) return false;
  if (static_cast<uint32_t>(associated_id(ctx, base, buffer)) != id)
    queue_load(ctx, base, id, buffer, priority);
  return true;
}

}  // namespace velra::game::sound_manager
