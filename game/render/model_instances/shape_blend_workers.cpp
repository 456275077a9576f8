// The shape-blend queue and its dispatch: jobs are pushed onto the current
// of two lists during the frame, the four shape-blend workers take them from
// the same list, and the dispatch runs each job once per buffer parity
// through the builder its shapes and weights call for. The lock at
// 0x83C0DFF8 guards pushes, takes and the switch; a job itself is run
// outside it, so a job must be queued only once per list fill.
#include "orun/logging.h"
#include "ppc/records/section_lock.h"
#include "render/model_instances/shape_blend.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::shape_blend;

namespace {

uint32_t current_list(const uint8_t* base) { return guest::load_u32(base, kQueueCurrent) & 1; }

constexpr uint32_t kListBuilder = 3;

// The builder of a three-shape job, by [A negative][w3 equals K0][A equals B]
// (A and B both negative run none).
constexpr uint32_t kThreeShapeBuilders[2][2][2] = {{{2, 2}, {1, 0}}, {{5, 5}, {4, 4}}};

void run_builder(PPCContext& ctx, uint8_t* base, uint32_t number) {
  static constexpr PPCFunc* kBuilders[6] = {sub_824B4128, sub_824B42A8, sub_824B45D8,
                                            sub_824B4A00, sub_824B4E00, sub_824B5180};
  kBuilders[number](ctx, base);
}

spdlog::logger* log() { return orun::GetCategoryLogger("render"); }

}  // namespace

// Queues a job on the current list: r3 = ShapeBlendJob. A job without a
// shape set, a model object or a pending parity is not queued, nor one
// beyond the list's 20 places.
PPC_FUNC_IMPL(__imp__sub_824B30E8) {
  const uint32_t job = r32(ctx.r3);
  const auto& j = guest::at<ShapeBlendJob>(base, job);
  if (j.pending == 0 || j.model == 0 || j.shape_set == 0) return;
  guest::SectionLock lock(ctx, base, kQueueLock);
  ShapeBlendQueue& q = queue(base);
  const uint32_t i = current_list(base);
  const int32_t c = q.count[i];
  if (c >= 0 && c < kQueueCapacity) {
    q.jobs[i][c] = job;
    q.count[i] = c + 1;
    return;
  }
  ORUN_LOG_WARN_LIMITED(log(), "VELRA shape-blend queue list {} is full: job {:08X} left out", i,
                        job);
}

// Switches the queue to its other list, emptied; jobs left unread in the old
// list are not run.
PPC_FUNC_IMPL(__imp__sub_824B3E18) {
  guest::SectionLock lock(ctx, base, kQueueLock);
  const uint32_t i = current_list(base) ^ 1;
  guest::store_u32(base, kQueueCurrent, i);
  ShapeBlendQueue& q = queue(base);
  q.count[i] = 0;
  q.read[i] = 0;
}

// Takes the next job of the current list: r3 = its address, 0 when the list
// is exhausted.
PPC_FUNC_IMPL(__imp__sub_824B3E88) {
  uint32_t job = 0;
  {
    guest::SectionLock lock(ctx, base, kQueueLock);
    ShapeBlendQueue& q = queue(base);
    const uint32_t i = current_list(base);
    const int32_t read = q.read[i];
    if (read >= 0 && read < q.count[i] && read < kQueueCapacity) {
      job = q.jobs[i][read];
      q.read[i] = read + 1;
    }
  }
  ctx.r3 = job;
}

// Runs a job for the current buffer parity: r3 = ShapeBlendJob. A job whose
// parity bit is clear has run for this parity already; otherwise the bit is
// cleared and the job's builder writes the blend. A list of more pairs than
// the job holds (8) is refused.
PPC_FUNC_IMPL(__imp__sub_824B3198) {
  const uint32_t job = r32(ctx.r3);
  auto& j = guest::at<ShapeBlendJob>(base, job);
  const uint32_t parity = guest::load_u32(base, kBufferParity);
  const uint32_t bit = parity < 32 ? 1u << parity : 0;
  const uint32_t pending = j.pending;
  if ((pending & bit) == 0) return;
  j.pending = pending & ~bit;

  ctx.r3 = j.model.get();
  ctx.r4 = j.shape_set.get();
  const int32_t list_count = j.list_count;
  if (list_count > 0) {
    if (list_count > static_cast<int32_t>(kListPairs)) return;
    ctx.r5 = static_cast<uint32_t>(list_count);
    ctx.r6 = job + offsetof(ShapeBlendJob, index);
    ctx.r7 = job + offsetof(ShapeBlendJob, weight);
    run_builder(ctx, base, kListBuilder);
    return;
  }
  const int32_t a = j.index[0], b = j.index[1];
  const float w3 = j.weight[2];
  const bool no_a = a < 0;
  if (no_a && b < 0) return;
  const uint32_t number = kThreeShapeBuilders[no_a][w3 == guest::load_f32(base, kK0)][a == b];
  // The shapes and weights from the first one named: A, B, C or B, C.
  const uint32_t first = no_a ? 1 : 0;
  ctx.r5 = static_cast<uint32_t>(j.index[first].get());
  ctx.r7 = static_cast<uint32_t>(j.index[first + 1].get());
  ctx.r9 = static_cast<uint32_t>(j.index[first + 2].get());
  ctx.f1 = j.weight[first];
  ctx.f2 = j.weight[first + 1];
  ctx.f3 = j.weight[first + 2];
  run_builder(ctx, base, number);
}
