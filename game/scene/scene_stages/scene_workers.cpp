// Worker threads of the scene stages: the five location job workers and one
// more scene worker, then the five scene job workers, all on gate 0. Each
// pass of a worker is released by the frame, runs behind its predecessor in
// its hardware thread's chain and calls a per-pass method of the location
// scene object of the current slot.
#include "core/main_loop/main_loop.h"
#include "scene/scene_stages/scene_slots.h"

using namespace velra::game;
namespace scn = velra::game::scene;

namespace {

// Start records of the starter's six workers, constructed once under one
// guard word: the five location job records (36 bytes, job word +32 = the
// hardware thread index) and the scene worker's 32-byte record.
constexpr uint32_t kWorkerGuard = 0x83DC92C8;
constexpr uint32_t kJobRecords[5] = {0x83DC92A4, 0x83DC9280, 0x83DC925C, 0x83DC9238, 0x83DC9214};
constexpr uint32_t kSceneWorkerRecord = 0x83DC91F4;
constexpr uint32_t kSceneWorkerGuardBit = 0x20;
constexpr uint32_t kJobWordOffset = 32;
constexpr uint32_t kJobRecordBytes = 36;

// Sets a guard bit; true when it was clear (the record is constructed now).
bool construct_once(uint8_t* base, uint32_t bit) {
  const uint32_t guard = guest::load_u32(base, kWorkerGuard);
  if (guard & bit) return false;
  guest::store_u32(base, kWorkerGuard, guard | bit);
  return true;
}

// The pass method in word `method` of the object for (code, slot), with r4 =
// the caller's job word. A slot without an object is skipped.
void call_pass_method(PPCContext& ctx, uint8_t* base, int32_t code, uint32_t slot, uint32_t method,
                      uint32_t job_word) {
  const uint32_t object = scn::location_scene_object(base, code, slot);
  if (object == 0) return;
  ctx.r4 = job_word;
  guest::call_virtual(ctx, base, object, method);
}

// The loop of a worker: copies `bytes` of its start record (r3) into its
// frame once, then runs one pass over the copy per release until its turn
// can no longer be waited for.
template <typename Pass>
void run_worker(PPCContext& ctx, uint8_t* base, uint32_t bytes, Pass pass) {
  const uint32_t record = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t copy = frame.local(0x50);
  guest::copy_guest(base, copy, record, bytes);
  while (worker_wait_for_frame(ctx, base, copy)) pass(copy);
}

}  // namespace

// Starts the location job workers on hardware thread indexes 0 to 4, then
// the scene worker on index 0, all waiting on gate 0. The start order is the
// order in which they run within each frame on their index. A second call
// constructs no record again but starts six more workers; failed starts are
// not retried.
PPC_FUNC_IMPL(__imp__sub_825C3E10) {
  for (uint32_t i = 0; i < 5; ++i) {
    if (construct_once(base, 1u << i)) guest::store_u32(base, kJobRecords[i] + kJobWordOffset, i);
  }
  for (uint32_t i = 0; i < 5; ++i) start_worker_thread(ctx, base, 0x825C3D40, kJobRecords[i], 1, i);
  construct_once(base, kSceneWorkerGuardBit);
  start_worker_thread(ctx, base, 0x825C3C78, kSceneWorkerRecord, 1, 0);
}

// Scene worker: r3 = its 32-byte start record, copied once into its frame.
// Each pass, while a scene runs (byte 0x833B8514 set) and a location is
// current (word 0x82E2DD10 not -1), it calls method word 37 of the scene
// object for the current location and slot. It ends only when its turn can
// no longer be waited for (its events gone).
PPC_FUNC_IMPL(__imp__sub_825C3C78) {
  run_worker(ctx, base, sizeof(WorkerParams), [&](uint32_t) {
    if (guest::load_u8(base, scn::kSceneRunByte) == 0) return;
    const auto code = static_cast<int32_t>(guest::load_u32(base, scn::kCurrentLocation));
    if (code == -1) return;
    const uint32_t object =
        scn::location_scene_object(base, code, guest::load_u32(base, scn::kCurrentSlot));
    if (object == 0) return;
    guest::call_virtual(ctx, base, object, 37);
  });
}

// One pass of a scene job worker: r3 = its copy of the start record, whose
// job word (+32) goes to method word 36 of the scene object of the current
// slot when that slot is ready, and, in two-slot mode, of the other slot's
// object when the two slots hold different locations and the current one is
// not the suppressed second location (word 0x82E2DDD0).
PPC_FUNC_IMPL(__imp__sub_825C34E0) {
  const uint32_t job_word = r32(ctx.r3) + kJobWordOffset;
  if (guest::load_u32(base, scn::kWorkerPassEnable) == 0) return;
  uint32_t slot = guest::load_u8(base, scn::kActiveSlotByte);
  ctx.r3 = slot;
  sub_826713D8(ctx, base);
  if (r32(ctx.r3) != 0) {
    const uint32_t code = scn::slot_location(base, slot);
    call_pass_method(ctx, base, static_cast<int32_t>(code), slot, 36,
                     guest::load_u32(base, job_word));
    slot = guest::load_u8(base, scn::kActiveSlotByte);
  }
  if (guest::load_u32(base, scn::kTwoSlotFlag) == 0) return;
  const uint32_t other = slot ^ 1;
  const uint32_t a = scn::slot_location(base, slot);
  const uint32_t b = scn::slot_location(base, other);
  if (a == b || guest::load_u32(base, scn::kSecondLocation) == a) return;
  ctx.r3 = other;
  sub_826713D8(ctx, base);
  if (r32(ctx.r3) == 0) return;
  call_pass_method(ctx, base, static_cast<int32_t>(b), other, 36, guest::load_u32(base, job_word));
}

// Scene job workers on indexes 0 to 4.
PPC_FUNC_IMPL(__imp__sub_825C3410) {
  constexpr uint32_t kRecords[5] = {0x83C45074, 0x82E2E924, 0x82E2E948, 0x82E2E96C, 0x82E2E990};
  for (uint32_t i = 0; i < 5; ++i) start_worker_thread(ctx, base, 0x825C35F8, kRecords[i], 1, i);
}

// Location job worker: r3 = its 36-byte start record, copied once into its
// frame. Each pass, while a scene is shown and a location is current, it
// hands its job word (+32) to method word 38 of the scene object for the
// current location and slot; a slot without an object is skipped. It ends
// only when its turn can no longer be waited for.
PPC_FUNC_IMPL(__imp__sub_825C3D40) {
  run_worker(ctx, base, kJobRecordBytes, [&](uint32_t copy) {
    if (guest::load_u8(base, scn::kSceneRunByte) == 0) return;
    const auto code = static_cast<int32_t>(guest::load_u32(base, scn::kCurrentLocation));
    if (code == -1) return;
    call_pass_method(ctx, base, code, guest::load_u32(base, scn::kCurrentSlot), 38,
                     guest::load_u32(base, copy + kJobWordOffset));
  });
}

// Scene job worker: r3 = its 36-byte start record, copied once into its
// frame; each released pass runs the scene job over the copy. It ends only
// when its turn can no longer be waited for.
PPC_FUNC_IMPL(__imp__sub_825C35F8) {
  run_worker(ctx, base, kJobRecordBytes, [&](uint32_t copy) {
    ctx.r3 = copy;
    sub_825C34E0(ctx, base);
  });
}
