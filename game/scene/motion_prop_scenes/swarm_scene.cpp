// The swarm scene: its start-up, reset, update, frame-counter and message
// methods over the scene step engines, its prop draw, the render-queue entry
// and callback that draw its two emitters, its render texture, its texture
// frame animations and its emitters' destructor.
#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/prop_draw.h"
#include "scene/location_scenes/queue_commands.h"
#include "scene/location_scenes/scene_methods.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/scene_textures.h"
#include "scene/motion_prop_scenes/swarm_records.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using namespace steps;
using guest::load_u32;
using guest::r32;
using guest::store_u32;

// Address of the scene's 63 props; the start, reset and prop draw rows share the count below, so
// the three have to change together.
constexpr uint32_t kSwarmProps = 0x82E341C0;
constexpr uint32_t kSwarmPropCount = 63;
constexpr uint32_t kSwarmEmitters = 0x82E34B98;
constexpr uint32_t kSwarmFrameCounter = 0x834BD8B0;
constexpr uint32_t kSwarmCycle = 0x834BD8AC;
constexpr uint32_t kSwarmTextureHolder = 0x834BD824;
constexpr uint32_t kSwarmTextureHeader = 0x834BD878;
// Seven 32-byte records fill 0x82B81828 to 0x82B81907, right up to the table at kBundleRecords.
constexpr uint32_t kSwarmFlipbooks = 0x82B81828;
constexpr uint32_t kEmitterDraw = 0x826291D8;

bool paused(const uint8_t* base) { return load_u32(base, kTimingPause) != 0; }

const SwarmTable& table(uint8_t* base) { return guest::at<SwarmTable>(base, kSwarmTable); }

// Record i by a stride of 288, the size of SwarmRecord. The index is not checked, so callers keep
// it below the table's count.
uint32_t record(uint8_t* base, uint32_t i) { return table(base).records + 288 * i; }

// Counted frames: every fourth one advances the 5-bit cycle index.
void swarm_frame_step(PPCContext&, uint8_t* base, uint32_t) {
  // A pause leaves both the counter and the cycle index as they are, so the cycle resumes at the
  // same point.
  if (paused(base)) return;
  const uint32_t n = load_u32(base, kSwarmFrameCounter) + 1;
  store_u32(base, kSwarmFrameCounter, n);
  // Counter values 4, 8, 12 and so on each add one, and index 31 wraps to 0, so a full cycle takes
  // 128 counted frames. The mask also keeps the index inside the 32-word table that
  // swarm_after_props reads with it. Both swarm_update and the kSwarmFrame list run this step, and
  // each run counts as a frame.
  if ((n & 3) == 0) store_u32(base, kSwarmCycle, (load_u32(base, kSwarmCycle) + 1) & 31);
}

void swarm_start_records(PPCContext& ctx, uint8_t* base, uint32_t object) {
  // Read once before the loop, so every record is handed the same batch value.
  const uint32_t first_batch = load_u32(base, object + offsetof(LocationSceneObject, slot));
  for (uint32_t i = 0; i < table(base).count; ++i) {
    ctx.r3 = record(base, i);
    ctx.r4 = first_batch;
    ctx.r5 = object;
    ctx.r6 = load_u32(base, table(base).member_counts + 4 * i);
    guest::call_indirect(ctx, base, 0x825DA858);
  }
}

void swarm_reset_state(PPCContext& ctx, uint8_t* base, uint32_t) {
  // Counter and index restart together, which puts the first advance on the fourth counted frame
  // after a reset.
  store_u32(base, kSwarmCycle, 0);
  store_u32(base, kSwarmFrameCounter, 0);
  ctx.r3 = load_u32(base, kSwarmTextureHolder);
  guest::call_indirect(ctx, base, 0x82555D18);
  // Rewinds the same seven records that kSwarmFlipbookRow hands to the texture animation; only
  // their current frame is touched.
  for (uint32_t k = 0; k < 7; ++k) {
    store_u32(base, kSwarmFlipbooks + 32 * k + offsetof(TextureFrameAnimRecord, current), 0);
  }
  for (uint32_t i = 0; i < table(base).count; ++i) {
    // The reset arguments are parallel arrays of 4-byte entries: entry i of each belongs to record
    // i, so all of them need at least count entries.
    const SwarmTable& t = table(base);
    ctx.r3 = record(base, i);
    ctx.r4 = load_u32(base, t.reset_a + 4 * i);
    ctx.r5 = load_u32(base, t.reset_b + 4 * i);
    ctx.f1 = guest::load_f32(base, t.reset_c + 4 * i);
    ctx.r8 = load_u32(base, t.reset_d + 4 * i);
    ctx.f2 = guest::load_f32(base, t.radii + 4 * i);
    guest::call_indirect(ctx, base, 0x825DA930);
  }
}

void swarm_update(PPCContext& ctx, uint8_t* base, uint32_t object) {
  swarm_frame_step(ctx, base, object);
  for (uint32_t i = 0; i < table(base).count; ++i) {
    ctx.r3 = record(base, i);
    ctx.f1 = guest::load_f32(base, kPropDrawUnit);
    guest::call_indirect(ctx, base, 0x825DAAE0);
  }
}

constexpr SceneStep kSwarmStart[] = {
    reserve(0x0153D810),        load_props(kSwarmProps, kSwarmPropCount),
    call(0x825DB728),  // render texture
    named(swarm_start_records),
    call(0x825D9090),  // the emitters' particle storage
};

constexpr SceneStep kSwarmReset[] = {
    identity_props(kSwarmPropCount), named(swarm_reset_state),
    call(0x825D9170),  // emitter reset and warm-up
    call(0x825DB820),  // camera records and track rates
};

constexpr SceneStep kSwarmUpdate[] = {named(swarm_update)};

constexpr SceneStep kSwarmFrame[] = {
    named(swarm_frame_step),
    call(0x825DB600),  // texture frame animations
};

constexpr PhaseCall kSwarmPhases[] = {{0, 0x825D9278}};  // the emitter tick

// The third field is the emitters' draw method further down, which runs as the callback of this
// queue entry.
constexpr QueueEntryRow kSwarmEmitterEntry{5, 0, 0x825D9050, 0};

constexpr TextureFrameAnimRow kSwarmFlipbookRow{kSwarmFlipbooks, 7};

// The holder named here is the word that the reset and swarm_after_props load and pass on to their
// texture calls.
constexpr ScreenTextureRow kSwarmTexture{.effect = 0,
                                         .header = kSwarmTextureHeader,
                                         .holder = kSwarmTextureHolder,
                                         .display_format = 0x18280186,
                                         .protection = 1024};

constexpr DestructorRow kSwarmEmitterDestructor{0x823C0524};

constexpr uint32_t kLateProps = 0x82B8148C;
constexpr uint32_t kClosedProp = 0x82B8199C;
constexpr uint32_t kBundleRecords = 0x82B81908;

constexpr uint32_t kHookedProps = 0x82B81988;
constexpr uint32_t kClosingHookTable = 0x823C0464;

// Prop `index` of the scene object drawn with a closing hook after its simple
// command.
void swarm_hooked_prop(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t index) {
  // The index comes from a guest table and picks one of the scene object's props.
  const uint32_t prop = scene_prop(base, object, index);
  auto& p = guest::at<ScenePropObject>(base, prop);
  p.draw_variant = 2;
  p.draw_word = 0;
  guest::Frame frame(ctx, base, 0x70);
  // The list lives in this method's guest stack frame, so it has to be handed to the draw before
  // the frame is released on return.
  const uint32_t list = frame.local(0x50);
  open_prop_command_list(ctx, base, prop, list);
  // Eight bytes for one list node: its table at +0 and the link to the next node at +4.
  ctx.r3 = 8;
  guest::call_indirect(ctx, base, 0x8275A6E0);
  const uint32_t hook = r32(ctx.r3);
  // When the allocation gives null, the hook is left out and the prop is still drawn.
  if (hook != 0) {
    store_u32(base, hook, kClosingHookTable);
    // A zero link marks the end of the list, since the hook goes in last.
    store_u32(base, hook + 4, 0);
    auto& l = guest::at<DrawCommandList>(base, list);
    // An empty list takes the hook as its first node; otherwise the old last node is linked to it.
    // In both cases it becomes the new last node, so it follows the commands already there.
    if (l.first == 0) {
      l.first = hook;
    } else {
      store_u32(base, l.last + 4, hook);
    }
    l.last = hook;
  }
  queue_prop_model_draw(ctx, base, prop, list);
}

// Draws one prop directly at the unit factor, with no command list; the variant and word are set
// on the prop before the call because they are fields, not arguments.
void draw_prop(PPCContext& ctx, uint8_t* base, uint32_t prop) {
  auto& p = guest::at<ScenePropObject>(base, prop);
  p.draw_variant = 2;
  p.draw_word = 0;
  ctx.r3 = prop;
  ctx.r5 = 0;
  ctx.f1 = guest::load_f32(base, kPropDrawUnit);
  guest::call_indirect(ctx, base, 0x825B4458);
}

// The swarm records, the hooked props, the late props, the closed prop, the
// render-texture pass and the emitters' entry, after the main prop pass.
void swarm_after_props(PPCContext& ctx, uint8_t* base, uint32_t object) {
  for (uint32_t j = 0; j < table(base).count; ++j) {
    ctx.r3 = record(base, j);
    guest::call_indirect(ctx, base, 0x825DB188);
  }
  // Calls the method for the five hooked props defined below. The object is put back in r3 because
  // the loop above used that register for records.
  ctx.r3 = object;
  guest::call_indirect(ctx, base, 0x825DB9A0);
  for (uint32_t k = 0; k < 11; ++k) {
    draw_prop(ctx, base, scene_prop(base, object, load_u32(base, kLateProps + 4 * k)));
  }
  swarm_hooked_prop(ctx, base, object, load_u32(base, kClosedProp));

  const uint32_t handle = load_u32(base, object + offsetof(LocationSceneObject, resources));
  // The cycle index selects one of 32 words, so the bundle entry changes every four counted
  // frames.
  const uint32_t entry = load_u32(base, kBundleRecords + 4 * load_u32(base, kSwarmCycle));
  // A scene object without a resource handle passes 0 instead of looking up an entry.
  ctx.r3 = handle != 0 ? packed_resource_entry(base, handle, entry) : 0;
  ctx.r4 = load_u32(base, kSwarmTextureHolder);
  guest::call_indirect(ctx, base, 0x82555B30);
  ctx.r3 = object;
  // Queues the emitters' entry; their drawing happens later, in the queue's callback.
  guest::call_indirect(ctx, base, 0x825D9418);
}

constexpr PropDrawRow kSwarmPropDraw{
    .prop_count = kSwarmPropCount,
    .exclusions = 0x82B814B8,
    .exclusion_count = 35,
    .draw_clears_r5 = true,
    .after_props = swarm_after_props,
    .props_only = true,
    .fixed_variant = 2,
};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

PPC_FUNC_IMPL(__imp__sub_825D8940) { scene_steps(ctx, base, kSwarmStart); }
PPC_FUNC_IMPL(__imp__sub_825D8A38) { scene_steps(ctx, base, kSwarmReset); }
PPC_FUNC_IMPL(__imp__sub_825D8BB8) { scene_steps(ctx, base, kSwarmUpdate); }
PPC_FUNC_IMPL(__imp__sub_825D8C60) { scene_steps(ctx, base, kSwarmFrame); }

// Message 0 ticks the emitters; message 4 builds every record's instances.
PPC_FUNC_IMPL(__imp__sub_825D8F40) {
  // Taken before phase_switch, whose calls may overwrite r4.
  const uint32_t code = r32(ctx.r4);
  phase_switch(ctx, base, kSwarmPhases);
  if (code != 4) return;
  for (uint32_t i = 0; i < table(base).count; ++i) {
    ctx.r3 = record(base, i);
    guest::call_indirect(ctx, base, 0x825DAD18);
  }
}

PPC_FUNC_IMPL(__imp__sub_825D9418) { queue_entry(ctx, base, kSwarmEmitterEntry); }

// The emitters' draw, r4 handed on.
PPC_FUNC_IMPL(__imp__sub_825D9050) {
  // Kept in a local because the first emitter's draw may change r4, and the second needs the same
  // value.
  const uint64_t argument = ctx.r4;
  for (uint32_t k = 0; k < 2; ++k) {
    // Two emitters of 96 bytes end at 0x82E34C58, exactly where the swarm table begins, so a third
    // would overlap it.
    ctx.r3 = kSwarmEmitters + 96 * k;
    ctx.r4 = argument;
    guest::call_indirect(ctx, base, kEmitterDraw);
  }
}

PPC_FUNC_IMPL(__imp__sub_825D8CA8) { prop_draw(ctx, base, kSwarmPropDraw); }

// The five hooked props.
PPC_FUNC_IMPL(__imp__sub_825DB9A0) {
  const uint32_t object = r32(ctx.r3);
  // Five words from 0x82B81988 end where kClosedProp begins; that prop is drawn separately, after
  // the late props.
  for (uint32_t k = 0; k < 5; ++k) {
    swarm_hooked_prop(ctx, base, object, load_u32(base, kHookedProps + 4 * k));
  }
}

PPC_FUNC_IMPL(__imp__sub_825DB600) { texture_frame_anim(ctx, base, kSwarmFlipbookRow); }
PPC_FUNC_IMPL(__imp__sub_825DB728) { screen_texture(ctx, base, kSwarmTexture); }
PPC_FUNC_IMPL(__imp__sub_825D9008) { destructor_method(ctx, base, kSwarmEmitterDestructor); }
