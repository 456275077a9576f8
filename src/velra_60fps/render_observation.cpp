// Read-only observation of the renderer's CPU side while
// velra_render_queue_probe is on: the classes the render-stack routines meet
// (each logged once per thread), the matrices they take from their objects
// (filed into the thread's transform history), and the enabled callbacks of
// the CPU render queue (each caller/callback pair logged once per thread).
#include "render_observation.h"

#include "capture_report.h"
#include "native60_common.h"
#include "seam.h"
#include "velra_pch.h"

namespace velra::native60 {

namespace {

using guest::r32;

constexpr size_t kSetCapacity = 128;
constexpr uint32_t kQueueWalk = 4096;
constexpr uint32_t kListBytes = 0x4000;
constexpr uint64_t kQueueReport = 120;

struct QueuePair {
  uint32_t caller, callback;
};

struct ThreadState {
  std::array<uint32_t, kSetCapacity> classes{};
  size_t class_count = 0;
  std::array<QueuePair, kSetCapacity> pairs{};
  size_t pair_count = 0;
  uint64_t dispatcher_calls = 0;
};
thread_local ThreadState t_state;

void reset_state() { t_state = ThreadState{}; }
const seam::ResetRegistration g_reset{&reset_state};

bool probe_on() { return VELRA_FLAG(velra_render_queue_probe); }

std::array<uint32_t, 16> matrix_at(const uint8_t* base, uint32_t address) {
  std::array<uint32_t, 16> m;
  for (uint32_t k = 0; k < 16; ++k) m[k] = guest::load_u32(base, address + 4 * k);
  return m;
}

// The matrices at r3 + 16 + 64 i of a draw-chain object, i below n.
void note_object_matrices(const uint8_t* base, uint32_t object, uint32_t n) {
  TransformHistory& h = ThisThreadTransformHistory();
  if (h.open == 0) return;
  const uint32_t cls = guest::load_u32(base, object);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t at = object + 16 + 64 * i;
    TransformHistoryNote(h, {object, cls, at, 0, 3 + i}, matrix_at(base, at));
  }
}

}  // namespace

// The entry lists of the render-queue dispatcher: the offsets of each list's
// start and end words.
const RenderQueueList kRenderQueueLists[6] = {{116, 24},  {120, 40}, {124, 56},
                                              {136, 104}, {128, 72}, {132, 88}};

void ObserveRenderType(const uint8_t* base, uint32_t object, bool short_form) {
  ThreadState& s = t_state;
  const uint32_t cls = guest::load_u32(base, object);
  for (size_t i = 0; i < s.class_count; ++i) {
    if (s.classes[i] == cls) return;
  }
  if (s.class_count == kSetCapacity) return;
  s.classes[s.class_count++] = cls;
  uint32_t w[8] = {};
  const int words = short_form ? 5 : 8;
  for (int i = 0; i < words; ++i) w[i] = guest::load_u32(base, cls + 4 + 4 * i);
  ORUN_LOG_INFO(CoreLog(),
                "VELRA render type: object {:08X}, vtable {:08X}, slots4-32 {:08X} {:08X} {:08X} "
                "{:08X} {:08X} {:08X} {:08X} {:08X}",
                object, cls, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
}

void ObserveDrawChainMatrices(PPCContext& ctx, uint8_t* base, PPCFunc* body, uint32_t matrices) {
  if (probe_on()) note_object_matrices(base, r32(ctx.r3), matrices);
  body(ctx, base);
}

void ObserveShadingSource(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  if (probe_on()) {
    const uint32_t object = r32(ctx.r3);
    ObserveRenderType(base, object, false);
    const uint32_t cls = guest::load_u32(base, object);
    const uint32_t m = guest::load_u32(base, cls + 28);
    const uint32_t source = m == 0x827AB060   ? guest::load_u32(base, object + 12)
                            : m == 0x8248A848 ? guest::load_u32(base, object + 32)
                                              : 0;
    if (source != 0) {
      TransformHistoryNote(ThisThreadTransformHistory(),
                           {object, cls, source, guest::load_u32(base, object + 8), 2},
                           matrix_at(base, source));
    }
  }
  body(ctx, base);
}

void ObserveBatchDraw(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  if (probe_on()) {
    const uint32_t object = r32(ctx.r4);
    ObserveRenderType(base, object, false);
    const uint32_t cls = guest::load_u32(base, object);
    const uint32_t child = guest::load_u32(base, object + 4);
    if (guest::load_u32(base, cls + 16) == 0x82470660 &&
        guest::load_u32(base, cls + 20) == 0x8275EF00 && child != 0) {
      ObserveRenderType(base, child, true);
    }
  }
  body(ctx, base);
}

RenderQueueWalk WalkRenderQueue(const uint8_t* base, uint32_t dispatcher, uint32_t caller) {
  ThreadState& s = t_state;
  RenderQueueWalk walk;
  for (uint32_t list = 0; list < 6; ++list) {
    const uint32_t start = guest::load_u32(base, dispatcher + kRenderQueueLists[list].start);
    const uint32_t end = guest::load_u32(base, dispatcher + kRenderQueueLists[list].end);
    if (end < start || end - start > kListBytes || start % 4 != 0 || end % 4 != 0) continue;
    for (uint32_t at = start; at < end && walk.entries < kQueueWalk; at += 4) {
      ++walk.entries;
      const uint32_t entry = guest::load_u32(base, at);
      if ((guest::load_u16(base, entry + 12) & 1) == 0) continue;
      ++walk.enabled;
      const uint32_t callback = guest::load_u32(base, entry + 4);
      bool known = false;
      for (size_t i = 0; i < s.pair_count && !known; ++i) {
        known = s.pairs[i].caller == caller && s.pairs[i].callback == callback;
      }
      if (known || s.pair_count == kSetCapacity) continue;
      s.pairs[s.pair_count++] = QueuePair{caller, callback};
      ORUN_LOG_INFO(CoreLog(),
                    "VELRA CPU render queue: caller {:08X}, list {}, callback {:08X}, payload "
                    "{:08X}, record {:08X}; observation only",
                    caller, list, callback, guest::load_u32(base, entry + 8), entry);
    }
  }
  return walk;
}

void ObserveRenderQueue(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  if (probe_on()) {
    const RenderQueueWalk walk = WalkRenderQueue(base, r32(ctx.r3), r32(ctx.lr));
    if (++t_state.dispatcher_calls % kQueueReport == 0) {
      ORUN_LOG_INFO(CoreLog(),
                    "VELRA CPU render queue: {} dispatcher calls, {} entries / {} enabled in this "
                    "invocation, {} distinct caller/callback pairs (capacity 128)",
                    t_state.dispatcher_calls, walk.entries, walk.enabled, t_state.pair_count);
    }
  }
  body(ctx, base);
}

}  // namespace velra::native60

using namespace velra::native60;

// Draw-chain steps taking two and three matrices from their object r3.
PPC_FUNC(sub_8275AAB0) { ObserveDrawChainMatrices(ctx, base, __imp__sub_8275AAB0, 2); }
PPC_FUNC(sub_8275AB70) { ObserveDrawChainMatrices(ctx, base, __imp__sub_8275AB70, 3); }
// Shading snapshot of the object r3.
PPC_FUNC(sub_8275A800) { ObserveShadingSource(ctx, base, __imp__sub_8275A800); }
// Batch draw of the object r4; its result reaches the caller from the body.
PPC_FUNC(sub_8275BDD0) { ObserveBatchDraw(ctx, base, __imp__sub_8275BDD0); }
// The CPU render-queue dispatcher r3 calls the callbacks of its six lists.
PPC_FUNC(sub_827571F8) { ObserveRenderQueue(ctx, base, __imp__sub_827571F8); }
