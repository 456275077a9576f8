// The wrappers of the scene-timeline player's routines: each opens a write
// attribution scope named after its routine and feeds one column of the
// camera probes; three of them also correct or report the scene's counters
// and object timeline. One row per routine (scene_camera_columns.csv,
// scene_object_cameras.csv) over the engines below.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::native60 {

// What a wrapper does around its body besides the probes.
enum class SceneWrapperExtra : int32_t {
  kNone = 0,
  kCounterCorrection = 1,   // the scene counter records step on every other call
  kTimelineReport = 2,      // the slot's object timeline is reported, read-only
  kTimelineCorrection = 3,  // the slot's object timeline advances by half a unit
};

// Camera-column wrappers: the camera-publication inputs around the body, and
// the scene index check unless index_check is 0.
struct SceneCameraColumnRow {
  uint32_t routine = 0;
  int32_t column = 0;
  int32_t extra = 0;
  int32_t index_check = 1;
};
void scene_camera_column(PPCContext& ctx, uint8_t* base, const SceneCameraColumnRow& row,
                         PPCFunc* body);

// Object-camera wrappers: the selected scene camera object around the body
// when it is the routine's r3.
struct SceneObjectCameraRow {
  uint32_t routine = 0;
  int32_t column = 0;
  int32_t extra = 0;
};
void scene_object_camera(PPCContext& ctx, uint8_t* base, const SceneObjectCameraRow& row,
                         PPCFunc* body);

// "sub_" and the eight upper-case hex digits of `address`, as a string that
// lives for the process (one per address, so its identity names the routine).
const char* HookName(uint32_t address);

// Counts (tests): scene timeline corrections (process-wide); the calls, held
// calls and held fields of the scene counter correction on this thread.
uint64_t SceneTimelineCorrections();
struct SceneCounterCounts {
  uint64_t calls = 0, held_calls = 0, held_fields = 0;
};
SceneCounterCounts SceneCounterCountsOfThisThread();

}  // namespace velra::native60
