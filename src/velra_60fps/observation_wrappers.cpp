// The frame stages' observation wrappers: the engine of the rows and the two
// wrappers with their own steps.
#include "observation_wrappers.h"

#include "game_step.h"
#include "native60_common.h"
#include "scene_reports.h"
#include "seam.h"
#include "velra_pch.h"
#include "write_attribution.h"

namespace velra::native60 {

namespace {

// The slot dispatch: the slot byte, its mapped value by slot, the object
// table indexed by slot (plus twice the mapped value below 44).
constexpr uint32_t kDispatchSlot = 0x833B745F;
constexpr uint32_t kDispatchMap = 0x833B851C;
constexpr uint32_t kDispatchObjects = 0x82B82CF8;

thread_local uint64_t t_dispatch_calls = 0;

void reset_state() { t_dispatch_calls = 0; }
const seam::ResetRegistration g_reset{&reset_state};

}  // namespace

void observation_wrapper(PPCContext& ctx, uint8_t* base, const ObservationRow& row, PPCFunc* body) {
  Native60WriterScope scope(base, row.site);
  const uint64_t key = TakePhaseKey(base);
  body(ctx, base);
  ReportNative60PhaseBoundary(base, row.site, key);
}

void SceneObjectStage(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  const uint64_t key = TakePhaseKey(base);
  const CameraSourceSnapshot snapshot = Native60CameraSourceSnapshot(base);
  const int32_t scene_index = SceneIndex(base);
  body(ctx, base);
  Native60SceneIndexCheck(base, "sub_825C19C8", scene_index);
  ReportNative60Camera(base, "sub_825C19C8", snapshot, 1);
  ReportNative60PhaseBoundary(base, "sub_825C19C8", key);
}

void SlotDispatch(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  const uint64_t key = TakePhaseKey(base);
  if (VELRA_FLAG(velra_native60_eval_probe)) {
    const uint64_t calls = ++t_dispatch_calls;
    if (calls == 1 || calls % 512 == 0) {
      const uint32_t slot = guest::load_u8(base, kDispatchSlot);
      const uint32_t mapped = guest::load_u8(base, kDispatchMap + slot);
      const uint32_t index = mapped < 44 ? slot + 2 * mapped : slot;
      const uint32_t object = guest::load_u32(base, kDispatchObjects + 4 * index);
      const uint32_t vtable = guest::load_u32(base, object);
      const uint32_t virtual_16 = guest::load_u32(base, vtable + 16);
      const uint32_t virtual_56 = guest::load_u32(base, vtable + 56);
      ORUN_LOG_INFO(CoreLog(),
                    "VELRA native60 825C27C8 dispatch: calls={} slot={} mapped={} object={:08X} "
                    "virtual_56={:08X} virtual_16={:08X}",
                    calls, slot, mapped, object, virtual_56, virtual_16);
    }
  }
  const int32_t scene_index = SceneIndex(base);
  body(ctx, base);
  Native60SceneIndexCheck(base, "sub_825C27C8", scene_index);
  ReportNative60PhaseBoundary(base, "sub_825C27C8", key);
}

uint64_t SlotDispatchCalls() { return t_dispatch_calls; }

}  // namespace velra::native60

// Scene-object and effect stage of the frame.
PPC_FUNC(sub_825C19C8) { velra::native60::SceneObjectStage(ctx, base, __imp__sub_825C19C8); }

// Per-slot dispatch to object methods, called by the scene-object stage.
PPC_FUNC(sub_825C27C8) { velra::native60::SlotDispatch(ctx, base, __imp__sub_825C27C8); }
