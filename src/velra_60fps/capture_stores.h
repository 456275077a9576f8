// What feeds the renderer while velra_render_queue_probe is on: interesting
// guest calls become CaptureCall records filed into three process-wide
// stores of distinct call identities (edges), which the capture report
// prints. Nothing here changes the game.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "orun/host_sync.h"
#include "ppc/ppc_context.h"

namespace velra::native60 {

// One recorded call. Its identity is (fn, caller, parent, thread); the epoch,
// the argument words and the result are not part of it.
struct CaptureCall {
  uint32_t fn = 0;
  uint32_t caller = 0;  // the guest link register at entry
  uint32_t parent = 0;  // meaning fixed by the store
  uint64_t thread = 0;  // ThreadTag() of the recording thread
  uint64_t epoch = 0;   // capture_epoch when recorded
  uint32_t a0 = 0, a1 = 0, a2 = 0;
  uint32_t result = 0;
};

// The latest record of one identity, how many were merged into it and the
// epoch of the first.
struct CaptureEdge {
  CaptureCall latest{};
  uint64_t calls = 0;
  uint64_t first_epoch = 0;
};

constexpr size_t kCaptureStoreMaxEntries = 256;

// A table of at most `capacity` edges (256 at most), filled during the run
// and never emptied: once full, new identities are dropped while known ones
// keep merging. Any thread may note; the mutex is held only for the search
// and the copy.
class CaptureEdgeStore {
 public:
  explicit CaptureEdgeStore(size_t capacity)
      : capacity_(capacity < kCaptureStoreMaxEntries ? capacity : kCaptureStoreMaxEntries) {}
  CaptureEdgeStore(const CaptureEdgeStore&) = delete;
  CaptureEdgeStore& operator=(const CaptureEdgeStore&) = delete;

  void Note(const CaptureCall& record);

  struct Contents {
    std::vector<CaptureEdge> entries;  // the used ones, in filing order
    uint64_t used = 0;
    uint64_t events = 0;   // records offered
    uint64_t dropped = 0;  // records that found no entry and no room
  };
  // A copy taken under the mutex; the store is not changed.
  Contents Read() const;
  size_t capacity() const { return capacity_; }

  void ResetForTest();

 private:
  mutable orun::HostMutex mutex_;
  size_t capacity_;
  std::array<CaptureEdge, kCaptureStoreMaxEntries> entries_{};
  uint64_t used_ = 0;
  uint64_t events_ = 0;
  uint64_t dropped_ = 0;
};

// Parent: the thread's capture_parent before the producer set it.
extern CaptureEdgeStore combined_capture_store;
// Parent: the slot or start index of the call (its r4).
extern CaptureEdgeStore geometry_input_store;
// Parent: the thread's draw_parent, or the draw callback's parent word.
extern CaptureEdgeStore shader_input_store;

// Advanced at the start of every probed frame; each record carries it.
extern std::atomic<uint64_t> capture_epoch;

// Per thread, 0 at thread start. capture_parent: the guest address of the
// innermost capture-instrumented hook running on the thread. draw_parent:
// the parent word of the draw callback (or the draw wrapper's address) for
// the length of its body, 0 outside.
extern thread_local uint32_t capture_parent;
extern thread_local uint32_t draw_parent;

// Sets capture_parent to a hook's own address for the length of its body
// and puts the previous value back on any way out; saved() is that previous
// value, its record's parent.
class CaptureParentScope {
 public:
  explicit CaptureParentScope(uint32_t self) : saved_(capture_parent) { capture_parent = self; }
  ~CaptureParentScope() { capture_parent = saved_; }
  CaptureParentScope(const CaptureParentScope&) = delete;
  CaptureParentScope& operator=(const CaptureParentScope&) = delete;
  uint32_t saved() const { return saved_; }

 private:
  uint32_t saved_;
};

// The system's id of the calling host thread.
uint32_t HostThreadId();
// The thread's tag: FNV-1a 64 of the four bytes of its id, lowest first.
uint64_t ThreadTag();
uint64_t ThreadTagOf(uint32_t thread_id);

// A record of the call in ctx (fn, the link register as caller, this thread,
// the current epoch); the producer fills in the rest.
CaptureCall CaptureCallOf(uint32_t fn, const PPCContext& ctx, uint32_t parent);

// The engines of the three recording hooks, around the translated body.
// Draw-side callback of an animated object (r3 object: parent word +8,
// payload +12; r4 material).
void CaptureDrawCallback(PPCContext& ctx, uint8_t* base, PPCFunc* body);
// Vertex-shader float constants (r3 device, r4 start register, r5 source,
// r6 register count).
void CaptureShaderConstants(PPCContext& ctx, uint8_t* base, PPCFunc* body);
// Binding routine (r4 binding index, r5 value): its recording step.
void CaptureBinding(PPCContext& ctx, uint8_t* base, PPCFunc* body);

}  // namespace velra::native60
