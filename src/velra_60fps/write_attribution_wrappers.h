// The write-attribution wrappers: one per routine of
// write_attribution_wrappers.csv, each the routine's table entry and the only
// caller of its translated body. With velra_native60_counter_scan off a
// wrapper tests one byte and tail-calls the body; with it on the body runs
// inside a write-attribution scope under the routine's name, so the wrappers
// and the hooks' scopes nest on one per-thread stack.
#pragma once

#include <cstdint>

#include "native60_common.h"
#include "ppc/ppc_context.h"

namespace velra::native60 {

// The part of the game a wrapped routine belongs to (for reading the list).
enum class WrappedArea : uint8_t {
  kCoreServices,
  kCompilerSupport,
  kSceneTimeline,
  kSceneCamera,
  kCasino,
  kGraphicsResources,
  kGraphicsModels,
  kMeshDeformation,
  kModelInstances,
  kCharacterMotion,
  kAnimationSampling,
  kAnimationEvaluators,
  kGameFlow,
  kGameScreens,
  kScreenManager,
  kMenuScreens,
  kPhotoMode,
  kOnlineLobby,
  kRenderPipeline,
  kEffectEmitters,
  kLocationScenes,
  kSound,
  kVolleyballAi,
  kVolleyballMatch,
  kRaceControls,
  kRaceState,
  kRaceEvents,
  kPoolStepping,
  kContest,
  kWaterSlide,
  kFlagSprint,
  kVacation,
};

// One wrapper row: the routine's name ("sub_" and its address, one static
// text per routine: the statistics key on its address) and its area.
struct WrittenRoutine {
  const char* name = nullptr;
  WrappedArea area = WrappedArea::kCoreServices;
};

// The attribution path: the body inside a scope, unless 64 are open.
void Native60AttributeWritesWatched(PPCContext& ctx, uint8_t* base, const char* name,
                                    PPCFunc* body);

inline bool CounterScanOn() {
  static bool& flag = FLAGS_velra_native60_counter_scan_storage_();
  return ::orun::cvar::ReadFlag(flag);
}

inline void Native60AttributeWrites(PPCContext& ctx, uint8_t* base, const char* name,
                                    PPCFunc* body) {
  if (!CounterScanOn()) [[likely]] {
    return body(ctx, base);
  }
  Native60AttributeWritesWatched(ctx, base, name, body);
}

inline void Native60AttributeWrites(PPCContext& ctx, uint8_t* base, const WrittenRoutine& row,
                                    PPCFunc* body) {
  Native60AttributeWrites(ctx, base, row.name, body);
}

}  // namespace velra::native60
