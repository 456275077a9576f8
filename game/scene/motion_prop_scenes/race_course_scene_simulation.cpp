// The race course scene's simulation records: the one-time start of the
// actors' records and rig, the per-frame entry that keeps their buffer
// indices apart, the tracker anchor that follows the current racer, and the
// model instance of the course.
#include <array>

#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/motion_prop_scenes/race_course_scene.h"
#include "scene/scene_timeline/camera_math.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {

namespace {

namespace tl = velra::game::scene_timeline;
using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

// The draw code reads this same block: bytes 0 to 51 hold the anchor, 0x48 and 0x4C the actor
// array and its count, 0x54 and 0x58 the 32-byte entries and theirs.
constexpr uint32_t kState = 0x82E37830;
constexpr uint32_t kStarted = 0x64;
constexpr uint32_t kKindResources = 0x833B88B8;  // 12-byte records by scene kind
constexpr uint32_t kEventNodes = 0x839851A4;
constexpr uint32_t kEventPairs = 0x82B807AC;
constexpr uint32_t kSimObjects = 0x82B804C4;
constexpr uint32_t kSimObjectCount = 9;
constexpr uint32_t kSimTable = 0x82B805BC;
constexpr uint32_t kRig = 0x83C5E450;
constexpr uint32_t kWorkAreas = 0x83C59CB0;
// Four buffers per actor: 576 + 576 + 1152 + 1152 = 3456 bytes. A change here must go with the
// offsets in record_setup, or neighbouring actors' buffers overlap.
constexpr uint32_t kWorkAreaSize = 3456;
constexpr uint32_t kActorSize = 512;
constexpr uint32_t kActorCount = 5;  // the index check's fixed count
constexpr uint32_t kSimRecord = 0xA0;

// The r3 argument is evaluated before ctx.r3 is overwritten, so a caller may derive it from the
// previous call's result. Other argument registers must be set beforehand.
void call(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t r3) {
  ctx.r3 = r3;
  guest::call_indirect(ctx, base, target);
}

// Fills the one rig record that all actor records point to. It must run before record_setup, which
// reads the object count at +0x10 and the pair table at +0x1C back from it.
void rig_setup(PPCContext& ctx, uint8_t* base) {
  guest::copy_guest(base, kRig, 0x83C5E030, 16);
  store_u32(base, kRig + 0x10, kSimObjectCount);
  store_u32(base, kRig + 0x14, 3);
  // The rig keeps the address of the three-word table, whereas record_setup passes on the first
  // word stored in it.
  store_u32(base, kRig + 0x18, kEventNodes);
  store_u32(base, kRig + 0x1C, kEventPairs);
  store_u32(base, kRig + 0x20, 0x83985200);
  store_u32(base, kRig + 0x24, 0x8398520C);
  store_u32(base, kRig + 0x28, 0x82B8088C);
  ctx.r4 = kSimObjects;
  ctx.r5 = kSimTable;
  ctx.r6 = 0x834BDB68;
  ctx.r7 = 1;
  ctx.r8 = 0x8398520C;
  ctx.r9 = 0x83985200;
  ctx.r10 = kEventPairs;
  call(ctx, base, 0x825C7AC8, kRig);
  // Argument registers do not survive a guest call, so even the unchanged r4 is loaded again.
  ctx.r4 = kSimObjects;
  ctx.r5 = 0x834BD9BC;
  ctx.r6 = 0x834BDBD4;
  ctx.r7 = 0x834BDB44;
  ctx.r8 = 0x83C5E090;
  ctx.r9 = load_u32(base, load_u32(base, kSimObjects) + 20);
  call(ctx, base, 0x825C7C70, kRig);
}

// Links the actor's record to the shared rig and tables, then splits its work area into two buffer
// pairs. Index a selects buffer a and its partner a + 2, so index 0 uses work + 0 and work + 1152.
void record_setup(PPCContext& ctx, uint8_t* base, uint32_t actor, uint32_t work) {
  const uint32_t record = actor + kSimRecord;
  store_u32(base, record + 0x0C, actor);
  store_u32(base, record + 0x00, kRig);
  store_u32(base, record + 0x04, kSimObjects);
  store_u32(base, record + 0x08, kSimTable);
  // This is the word at item + 472 that tracker_items tests: at 0 the closing draw skips the
  // actor, at 1 it draws it.
  store_u32(base, actor + 0x1D8, 0);
  ctx.r4 = load_u32(base, kEventNodes);
  ctx.r5 = 0;
  ctx.r6 = load_u32(base, kRig + 0x1C);
  ctx.r7 = 1;
  ctx.r8 = load_u32(base, kRig + 0x10);
  ctx.r9 = 0;
  call(ctx, base, 0x825C04B0, actor);
  store_u32(base, record + 0x20, 0);
  store_u32(base, record + 0x24, 1);
  const uint32_t offsets[] = {0, 576, 1152, 2304};
  for (uint32_t b = 0; b < 4; ++b) store_u32(base, record + 0x10 + 4 * b, work + offsets[b]);
  const uint32_t object = load_u32(base, kSimObjects);
  // Read before the virtual call and kept in a local, since both later calls need it after the
  // registers have changed.
  const uint32_t s = load_u32(base, object + 20);
  guest::call_virtual(ctx, base, object, 1);
  ctx.r4 = 16;
  call(ctx, base, 0x82757A30, load_u32(base, r32(ctx.r3)));
  const uint32_t n = r32(ctx.r3);
  store_u32(base, record + 0x28, 0);
  // The index at +0x20 was set to 0 above, so the first fill goes to buffer 0 while +0x24 names
  // buffer 1.
  const uint32_t a = load_u32(base, record + 0x20);
  const uint32_t buffer = load_u32(base, record + 0x10 + 4 * a);
  ctx.r4 = s;
  ctx.r5 = n;
  ctx.r6 = buffer;
  call(ctx, base, 0x825C4108, record);
  ctx.r4 = buffer;
  ctx.r5 = s;
  ctx.r6 = n;
  ctx.r7 = load_u32(base, record + 0x10 + 4 * (a + 2));
  ctx.r8 = 1;
  call(ctx, base, 0x825C61C8, record);
  store_u32(base, record + 0x40, 1);
}

// Returns at once when the started word is set. Otherwise the order matters: event nodes, then the
// rig (0x825E2620), then one record_setup (0x825E0D50) per actor, which reads both.
void lazy_start(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t object) {
  if (load_u32(base, state + kStarted) != 0) return;
  const uint32_t p = load_u32(base, kKindResources + 12 * load_u32(base, object + 36));
  // The words from p + 12 are offsets from p itself: with p = 0x1000 and a word of 0x40, the
  // stored node address is 0x1040.
  for (uint32_t i = 0; i < 3; ++i)
    store_u32(base, kEventNodes + 4 * i, p + load_u32(base, p + 12 + 4 * i));
  call(ctx, base, 0x825E2620, 0);
  for (uint32_t i = 0; i < kSimObjectCount; ++i) {
    const uint32_t o = load_u32(base, kSimObjects + 4 * i);
    guest::store_u16(base, o + 8, 2);
    store_u32(base, o + 12, 0);
  }
  // Actor i gets work area i, so actor 2 starts 6912 bytes in. The count is loaded again on each
  // pass.
  for (uint32_t i = 0; i < load_u32(base, state + 0x4C); ++i) {
    ctx.r4 = kWorkAreas + kWorkAreaSize * i;
    call(ctx, base, 0x825E0D50, load_u32(base, state + 0x48) + kActorSize * i);
  }
  for (uint32_t j = 0; j < load_u32(base, state + 0x58); ++j)
    store_u32(base, load_u32(base, state + 0x54) + 32 * j + 28, 0);
  store_u32(base, state + 0x50, 0);
  // Set last, so the flag stands only once the whole start has run; frame_entry tests the same
  // word.
  store_u32(base, state + kStarted, 1);
}

// Reached from heading_update with the state in r3 and the scene object in r4. The object is saved
// first because the start needs it in r4.
void frame_entry(PPCContext& ctx, uint8_t* base) {
  const uint32_t object = r32(ctx.r4);
  if (load_u32(base, kState + kStarted) == 0) {
    ctx.r4 = object;
    call(ctx, base, 0x825E1EF0, kState);
  }
  call(ctx, base, 0x825E1D88, kState);
  // The two indices must differ. If both are 1, the one at +0x24 becomes 0; the one at +0x20 is
  // left alone. The array must hold five actors, as the count at +0x4C is not consulted.
  for (uint32_t k = 0; k < kActorCount; ++k) {
    const uint32_t record = load_u32(base, kState + 0x48) + kActorSize * k + kSimRecord;
    if (load_u32(base, record + 0x20) == load_u32(base, record + 0x24))
      store_u32(base, record + 0x24, load_u32(base, record + 0x24) ^ 1);
  }
}

// ---- Tracker anchor ----

constexpr uint32_t kRacers = 0x83CA3050;
constexpr uint32_t kRacerSize = 736;
constexpr uint32_t kTrackedRacer = 0x834D9988;

// Copies the tracked racer's position and derives a heading from the vector at racer + 192,
// flattened so that height does not affect the angle.
void anchor_update(PPCContext& ctx, uint8_t* base) {
  const uint32_t racer = kRacers + kRacerSize * load_u32(base, kTrackedRacer);
  guest::copy_guest(base, kState, racer + 208, 16);
  // Must follow the copy, which also writes this word: the anchor keeps a constant height instead
  // of the racer's.
  store_f32(base, kState + 4, load_f32(base, 0x821CD6DC));
  const float zero = load_f32(base, 0x823E9434);
  auto d = race_vector(base, racer + 192);
  d[1] = zero;
  const float a = race_forward_angle(ctx, base, d);
  // The angle comes from a cosine and carries no side, so the sign of d[0] supplies it. A d[0]
  // equal to zero takes -a here, while heading_update takes a.
  const float heading = d[0] > zero ? a : -a;
  for (uint32_t i = 0; i < 4; ++i) store_f32(base, kState + 16 + 4 * i, heading);
  store_u32(base, kState + 48, load_u32(base, racer + 60));
  guest::copy_guest(base, kState + 32, racer + 96, 16);
}

// ---- Model instance ----

constexpr uint32_t kModelInstances = 0x83C0B740;
constexpr uint32_t kModelInstanceSize = 128;

// Creates the instance from the kind's resource block, whose word at +8 is an offset from the
// block's start, and keeps the returned handle at object + 80.
void model_instance(PPCContext& ctx, uint8_t* base) {
  const uint32_t object = r32(ctx.r3);
  const uint32_t b = load_u32(base, kKindResources + 12 * load_u32(base, object + 36));
  const uint32_t data = b + load_u32(base, b + 8);
  // Rounds the cursor up to 16 bytes: 0x1001 becomes 0x1010, and 0x1010 stays.
  ctx.r4 = (load_u32(base, object + 16) + 15) & ~15u;
  ctx.r5 = 0;
  ctx.r6 = guest::sign_extend(-1);
  call(ctx, base, 0x824AECD8, data);
  store_u32(base, object + 80, r32(ctx.r3));
  uint32_t size = 0;
  if (data != 0) {
    call(ctx, base, 0x82491C68, data);
    size = r32(ctx.r3);
  }
  // The commit happens even when the handle is negative, and with size 0 when data is null.
  ctx.r4 = size;
  guest::call_virtual(ctx, base, object, kArenaCommit);
  const int32_t handle = static_cast<int32_t>(load_u32(base, object + 80));
  // A negative handle would index before the instance array, so the object is left without
  // instance links.
  if (handle < 0) return;
  const uint32_t instance = kModelInstances + kModelInstanceSize * static_cast<uint32_t>(handle);
  store_u32(base, instance + 80, load_u32(base, object + 40));
  // Stores the address of the word, not its value, so later changes to it show through the
  // instance. The object must therefore stay in place while the instance is used.
  store_u32(base, instance + 84, object + 84);
}

}  // namespace

}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// One-time start of the actors' simulation records (r3 = state, r4 = class).
PPC_FUNC_IMPL(__imp__sub_825E1EF0) { lazy_start(ctx, base, r32(ctx.r3), r32(ctx.r4)); }
// The shared rig record and its simulation objects.
PPC_FUNC_IMPL(__imp__sub_825E2620) { rig_setup(ctx, base); }
// The simulation record of actor r3 over the work area r4.
PPC_FUNC_IMPL(__imp__sub_825E0D50) { record_setup(ctx, base, r32(ctx.r3), r32(ctx.r4)); }
// Per-frame entry: lazy start, the anchor, then the five buffer index checks.
PPC_FUNC_IMPL(__imp__sub_825E2098) { frame_entry(ctx, base); }
// The tracker anchor follows the tracked racer.
PPC_FUNC_IMPL(__imp__sub_825E1D88) { anchor_update(ctx, base); }
// The course's model instance at the aligned work cursor.
PPC_FUNC_IMPL(__imp__sub_825E03E0) { model_instance(ctx, base); }
