// The update passes of model instances: a full update (posing once, then the
// update, buffer and solving kernels over every entry) and a parameter
// update, each run at once or requested for the worker pass. Once a frame
// the job builder turns the requests of all 33 records into at most 47 jobs
// of the deformation job queue at 0x83C0C7C0, one per entry, with copies of
// the record fields; the five deformation workers take them largest first.
// The queue's count, taken count, taken flags and job copies are touched only
// under its critical section.
#include <spdlog/logger.h>

#include "core/engine/shader_state.h"
#include "orun/logging.h"
#include "platform/kernel/kernel_exports.h"
#include "render/model_instances/model_instances.h"

using namespace velra::game::model_instances;
using guest::r32;

namespace {

constexpr uint32_t kFrameSize = 0x180;
constexpr uint32_t kJobCopy = 0x100;  // frame offset of a worker's job copy
constexpr uint32_t kSettingsFlagBit = 0x800;

spdlog::logger* render_log() { return orun::GetCategoryLogger("render"); }

// Places the 64-byte matrix at `matrix` by value from argument slot `slot`
// on, in the open frame (velra::game::engine::pass_matrix).
void matrix_argument(PPCContext& ctx, uint8_t* base, uint32_t matrix, uint32_t slot) {
  velra::game::engine::pass_matrix(ctx, base, velra::game::engine::load_mat4(base, matrix),
                                   static_cast<int>(slot));
}

// The kernels are reached through their function-table entries, as every
// call of the game reaches them (hooks included).
constexpr uint32_t kResetKernel = 0x82493398, kApplyKernel = 0x82493920;
constexpr uint32_t kWriteOutKernel = 0x824969F0, kReadBackEntry = 0x824938B0;
constexpr uint32_t kReadBackKernel = 0x82496F88, kWriteBackKernel = 0x824974F8;

void pose(PPCContext& ctx, uint8_t* base, uint32_t entry, uint32_t bones, uint32_t matrix) {
  matrix_argument(ctx, base, matrix, 2);
  ctx.r3 = entry;
  ctx.r4 = bones;
  guest::call_indirect(ctx, base, kResetKernel);
}

void solve(PPCContext& ctx, uint8_t* base, uint32_t entry, uint32_t solver, uint32_t bones,
           uint32_t matrix) {
  matrix_argument(ctx, base, matrix, 3);
  ctx.r3 = entry;
  ctx.r4 = solver;
  ctx.r5 = bones;
  guest::call_indirect(ctx, base, kApplyKernel);
}

void kernel3(PPCContext& ctx, uint8_t* base, uint32_t kernel, uint32_t entry, uint32_t a,
             uint32_t b) {
  ctx.r3 = entry;
  ctx.r4 = a;
  ctx.r5 = b;
  guest::call_indirect(ctx, base, kernel);
}

void parameter_kernel(PPCContext& ctx, uint8_t* base, uint32_t entry, uint32_t param0,
                      uint32_t bones, uint32_t matrix, uint32_t param1) {
  matrix_argument(ctx, base, matrix, 3);
  velra::game::engine::set_word_after_matrix(base, r32(ctx.r1), 3, 11, param1);
  ctx.r3 = entry;
  ctx.r4 = param0;
  ctx.r5 = bones;
  guest::call_indirect(ctx, base, kWriteBackKernel);
}

// Posing of every entry of the record.
void pose_entries(PPCContext& ctx, uint8_t* base, uint32_t record) {
  auto& r = guest::at<ModelInstance>(base, record);
  for (int32_t j = 0; j < block_count(base, r.block); ++j)
    pose(ctx, base, block_entry(ctx, base, r.block, j), r.bones, record);
}

// Update, buffer and solving kernels on one entry of the record.
void update_entry(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t entry) {
  auto& r = guest::at<ModelInstance>(base, record);
  kernel3(ctx, base, kWriteOutKernel, entry, r.param0, r.param1);
  kernel3(ctx, base, kReadBackEntry, entry, r.param0, r.param1);
  solve(ctx, base, entry, r.solver, r.bones, record);
}

void lock(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kJobQueue;
  RtlEnterCriticalSection(ctx, base);
}
void unlock(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kJobQueue;
  RtlLeaveCriticalSection(ctx, base);
}

bool live_handle(uint8_t* base, int32_t handle) {
  return handle >= 0 && handle <= kLastHandle && instance(base, handle).block.get() != 0;
}

}  // namespace

// Full update of instance r3: at once (r4 = 0) or requested for the worker
// pass. At most one per instance and frame; none while the game is paused.
PPC_FUNC_IMPL(__imp__sub_824AF538) {
  const int32_t handle = static_cast<int32_t>(r32(ctx.r3));
  const uint32_t defer = r32(ctx.r4);
  if (handle < 0 || handle > kLastHandle) return;
  if (guest::load_u8(base, kPauseByte) != 0) return;
  const uint32_t frame = guest::load_u32(base, kFrameCounter);
  if (guest::load_u32(base, kFullUpdateFrame) != frame)
    guest::store_u32(base, kFullUpdateFrame, frame);
  auto& r = instance(base, handle);
  if (r.block.get() == 0 || r.frame_stamp.get() == frame) return;
  if (defer != 0) {
    r.frame_stamp = frame;
    r.full_request = 1;
    return;
  }
  guest::Frame f(ctx, base, kFrameSize);
  const uint32_t record = instance_address(handle);
  r.full_request = 0;
  if (r.pose_pending.get() != 0) pose_entries(ctx, base, record);
  for (int32_t j = 0; j < block_count(base, r.block); ++j)
    update_entry(ctx, base, record, block_entry(ctx, base, r.block, j));
  r.pose_pending = 0;
  r.frame_stamp = guest::load_u32(base, kFrameCounter);
}

// Full update of instance r3 at once, with option bit 0x10 of each entry
// cleared while its kernels run; no pause or frame test.
PPC_FUNC_IMPL(__imp__sub_824AF6F0) {
  const int32_t handle = static_cast<int32_t>(r32(ctx.r3));
  if (!live_handle(base, handle)) return;
  guest::Frame f(ctx, base, kFrameSize);
  const uint32_t record = instance_address(handle);
  auto& r = instance(base, handle);
  r.full_request = 0;
  if (r.pose_pending.get() != 0) pose_entries(ctx, base, record);
  for (int32_t j = 0; j < block_count(base, r.block); ++j) {
    const uint32_t entry = block_entry(ctx, base, r.block, j);
    if (!signed_as(base, entry, kSimulationSignature)) continue;
    const uint32_t options =
        guest::load_u32(base, entry + offsetof(DeformUnit, settings)) + kControlOptions;
    const uint32_t saved = guest::load_u32(base, options);
    guest::store_u32(base, options, saved & ~kOptionNoSolveBit);
    update_entry(ctx, base, record, entry);
    guest::store_u32(base, options, saved);
  }
  r.pose_pending = 0;
}

// Parameter update of instance r3: at once when r4 is 0 and no full update
// is requested, else requested for the worker pass.
PPC_FUNC_IMPL(__imp__sub_824AF888) {
  const int32_t handle = static_cast<int32_t>(r32(ctx.r3));
  const uint32_t defer = r32(ctx.r4);
  const uint32_t frame = guest::load_u32(base, kFrameCounter);
  if (guest::load_u32(base, kParamUpdateFrame) != frame)
    guest::store_u32(base, kParamUpdateFrame, frame);
  if (!live_handle(base, handle)) return;
  auto& r = instance(base, handle);
  if (r.full_request.get() != 0 || defer != 0) {
    r.param_request = 1;
    return;
  }
  guest::Frame f(ctx, base, kFrameSize);
  const uint32_t record = instance_address(handle);
  for (int32_t j = 0; j < block_count(base, r.block); ++j)
    parameter_kernel(ctx, base, block_entry(ctx, base, r.block, j), r.param0, r.bones, record,
                     r.param1);
}

// Builds this frame's job queue: one job per entry of every record with a
// request, the requests cleared. Jobs past the 47th are dropped (and
// reported); their records' requests are cleared all the same.
PPC_FUNC_IMPL(__imp__sub_824AFC40) {
  auto& q = job_queue(base);
  lock(ctx, base);
  q.count = 0;
  q.taken = 0;
  unlock(ctx, base);
  uint32_t dropped = 0;
  for (int32_t h = 0; h <= kLastHandle; ++h) {
    auto& r = instance(base, h);
    if (r.full_request.get() == 0 && r.param_request.get() == 0) continue;
    const uint32_t block = r.block;
    if (block != 0) {
      for (int32_t j = 0; j < block_count(base, block); ++j) {
        const uint32_t entry = block_entry(ctx, base, block, j);
        ctx.r3 = entry;
        sub_824981C0(ctx, base);
        const uint32_t cost = r32(ctx.r3);
        uint32_t job_class = 0;
        uint32_t flag = 0;
        if (valid_entry(base, entry)) {
          const uint32_t settings = guest::load_u32(base, entry + offsetof(DeformUnit, params));
          job_class = guest::load_u32(base, settings + 104);
          flag = (guest::load_u32(base, settings + 60) & kSettingsFlagBit) != 0 ? 1 : 0;
        }
        lock(ctx, base);
        const int32_t n = q.count;
        if (n < kJobSlots) {
          auto& slot = q.slots[n];
          auto& job = slot.job;
          job.entry = entry;
          job.solver = r.solver.get();
          job.bones = r.bones.get();
          job.param1 = r.param1.get();
          guest::copy_guest(base,
                            kJobQueue + offsetof(DeformationJobQueue, slots) +
                                sizeof(DeformationJobSlot) * static_cast<uint32_t>(n) +
                                offsetof(DeformationJob, matrix),
                            instance_address(h), 64);
          job.priority = (job_class << 24) + cost;
          job.pose_pending = r.pose_pending.get();
          job.full_request = r.full_request.get();
          job.param_request = r.param_request.get();
          job.param0 = r.param0.get();
          job.settings_flag = flag;
          slot.taken = 0;
          q.count = n + 1;
        } else {
          ++dropped;
        }
        unlock(ctx, base);
      }
      if (r.full_request.get() != 0) r.pose_pending = 0;
    }
    r.full_request = 0;
    r.param_request = 0;
  }
  if (dropped != 0)
    render_log()->warn("deformation job queue full: {} entry updates dropped this frame", dropped);
}

// Takes the waiting job of greatest priority (the later slot on a tie) from
// queue r3 into r4; a worker with yield flag r5 takes none once four fifths
// of the queued jobs are taken. r3 = 1 when a job was taken, else 0.
PPC_FUNC_IMPL(__imp__sub_824AEB30) {
  const uint32_t queue = r32(ctx.r3);
  const uint32_t dest = r32(ctx.r4);
  const uint32_t yield = r32(ctx.r5);
  auto& q = guest::at<DeformationJobQueue>(base, queue);
  ctx.r3 = queue;
  RtlEnterCriticalSection(ctx, base);
  const int32_t n = q.count;
  const int32_t t = q.taken;
  const int32_t limit = guest::divw(4 * n, 5);
  uint32_t result = 0;
  if (t < limit || yield == 0) {
    int32_t best = -1;
    for (int32_t i = 0; i < n && i < kJobSlots; ++i) {
      if (q.slots[i].taken.get() != 0) continue;
      if (best < 0 || q.slots[i].job.priority.get() >= q.slots[best].job.priority.get()) best = i;
    }
    if (best >= 0) {
      q.slots[best].taken = 1;
      guest::copy_guest(base, dest,
                        queue + offsetof(DeformationJobQueue, slots) +
                            sizeof(DeformationJobSlot) * static_cast<uint32_t>(best),
                        sizeof(DeformationJob));
      q.taken = t + 1;
      result = 1;
    }
  }
  ctx.r3 = queue;
  RtlLeaveCriticalSection(ctx, base);
  ctx.r3 = result;
}

// Drains the queue for worker block r3: runs each job it takes on the job's
// own copies of the record fields.
PPC_FUNC_IMPL(__imp__sub_824AF970) {
  const uint32_t block = r32(ctx.r3);
  guest::Frame f(ctx, base, kFrameSize);
  const uint32_t copy = f.local(kJobCopy);
  const auto& job = guest::at<DeformationJob>(base, copy);
  for (;;) {
    ctx.r3 = kJobQueue;
    ctx.r4 = copy;
    ctx.r5 = guest::load_u32(base, block + kWorkerYield);
    sub_824AEB30(ctx, base);
    if (r32(ctx.r3) != 1) break;
    const uint32_t matrix = copy + offsetof(DeformationJob, matrix);
    if (job.param_request.get() != 0)
      kernel3(ctx, base, kWriteOutKernel, job.entry, job.param0, job.param1);
    if (job.full_request.get() != 0) {
      if (valid_entry(base, job.entry))
        kernel3(ctx, base, kReadBackKernel, job.entry, job.param0, job.param1);
      if (job.pose_pending.get() != 0) pose(ctx, base, job.entry, job.bones, matrix);
      solve(ctx, base, job.entry, job.solver, job.bones, matrix);
    }
    if (job.param_request.get() != 0)
      parameter_kernel(ctx, base, job.entry, job.param0, job.bones, matrix, job.param1);
  }
}
