// The capture stores, the per-thread parent words and the three recording
// hooks of draw callbacks, shader constants and bindings.
#include "capture_stores.h"

#include "native60_common.h"
#include "pass_trace.h"
#include "seam.h"
#include "velra_pch.h"

namespace velra::native60 {

CaptureEdgeStore combined_capture_store{256};
CaptureEdgeStore geometry_input_store{256};
CaptureEdgeStore shader_input_store{128};
std::atomic<uint64_t> capture_epoch{0};
thread_local uint32_t capture_parent = 0;
thread_local uint32_t draw_parent = 0;

namespace {

void reset_state() {
  combined_capture_store.ResetForTest();
  geometry_input_store.ResetForTest();
  shader_input_store.ResetForTest();
  capture_epoch.store(0);
  capture_parent = 0;
  draw_parent = 0;
}
const seam::ResetRegistration g_reset{&reset_state};

bool same_identity(const CaptureCall& a, const CaptureCall& b) {
  return a.fn == b.fn && a.caller == b.caller && a.parent == b.parent && a.thread == b.thread;
}

uint32_t low(uint64_t r) { return static_cast<uint32_t>(r); }

// Puts the thread's draw parent back on any way out of a draw callback.
class DrawParentScope {
 public:
  explicit DrawParentScope(uint32_t parent) : saved_(draw_parent) { draw_parent = parent; }
  ~DrawParentScope() { draw_parent = saved_; }
  DrawParentScope(const DrawParentScope&) = delete;
  DrawParentScope& operator=(const DrawParentScope&) = delete;

 private:
  uint32_t saved_;
};

}  // namespace

void CaptureEdgeStore::Note(const CaptureCall& record) {
  std::lock_guard lock(mutex_);
  ++events_;
  for (uint64_t i = 0; i < used_; ++i) {
    CaptureEdge& edge = entries_[i];
    if (same_identity(edge.latest, record)) {
      edge.latest = record;
      ++edge.calls;
      return;
    }
  }
  if (used_ >= capacity_) {
    ++dropped_;
    return;
  }
  entries_[used_] = CaptureEdge{record, 1, record.epoch};
  ++used_;
}

CaptureEdgeStore::Contents CaptureEdgeStore::Read() const {
  std::lock_guard lock(mutex_);
  Contents out;
  out.entries.assign(entries_.begin(), entries_.begin() + static_cast<ptrdiff_t>(used_));
  out.used = used_;
  out.events = events_;
  out.dropped = dropped_;
  return out;
}

void CaptureEdgeStore::ResetForTest() {
  std::lock_guard lock(mutex_);
  entries_.fill(CaptureEdge{});
  used_ = 0;
  events_ = 0;
  dropped_ = 0;
}

CaptureCall CaptureCallOf(uint32_t fn, const PPCContext& ctx, uint32_t parent) {
  CaptureCall record;
  record.fn = fn;
  record.caller = low(ctx.lr);
  record.parent = parent;
  record.thread = ThreadTag();
  record.epoch = capture_epoch.load(std::memory_order_relaxed);
  return record;
}

void CaptureDrawCallback(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  if (!VELRA_FLAG(velra_render_queue_probe)) {
    body(ctx, base);
    return;
  }
  const uint32_t object = low(ctx.r3);
  const uint32_t parent = guest::load_u32(base, object + 8);
  CaptureCall record = CaptureCallOf(0x825B3E10, ctx, parent);
  record.a0 = object;
  record.a1 = guest::load_u32(base, object + 12);  // payload
  record.a2 = low(ctx.r4);                         // material
  shader_input_store.Note(record);
  DrawParentScope scope(parent);
  body(ctx, base);
}

void CaptureShaderConstants(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  // No flag test: the pass trace and the draw parent are only set while the
  // probe is on.
  if (PassTraceActive()) {
    // constant: count, source, device
    CaptureCall record = CaptureCallOf(0x826FA7D0, ctx, low(ctx.r4));
    record.a0 = low(ctx.r6);
    record.a1 = low(ctx.r5);
    record.a2 = low(ctx.r3);
    geometry_input_store.Note(record);
  }
  if (draw_parent != 0) {
    // uploads: start, count, source
    CaptureCall record = CaptureCallOf(0x826FA7D0, ctx, draw_parent);
    record.a0 = low(ctx.r4);
    record.a1 = low(ctx.r6);
    record.a2 = low(ctx.r5);
    shader_input_store.Note(record);
  }
  body(ctx, base);
}

void CaptureBinding(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  if (PassTraceActive()) {
    CaptureCall record = CaptureCallOf(0x82703AD0, ctx, low(ctx.r4));
    record.a0 = low(ctx.r5);
    record.a1 = low(ctx.r3);
    geometry_input_store.Note(record);
  }
  body(ctx, base);
}

}  // namespace velra::native60

using namespace velra::native60;

// Draw-side callback of an animated object: recorded, and its parent word is
// the draw parent of the constant uploads while it runs.
PPC_FUNC(sub_825B3E10) { CaptureDrawCallback(ctx, base, __imp__sub_825B3E10); }

// Vertex-shader float constants: each upload inside the render root or a draw
// callback is recorded.
PPC_FUNC(sub_826FA7D0) { CaptureShaderConstants(ctx, base, __imp__sub_826FA7D0); }

// Binding routine: recorded inside the render root.
PPC_FUNC(sub_82703AD0) { CaptureBinding(ctx, base, __imp__sub_82703AD0); }
