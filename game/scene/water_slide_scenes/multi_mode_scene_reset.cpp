// MultiModeScene's start of a visit: every element takes the identity
// matrix, the class's tables are reset (the state record in its start
// position, twenty picks of 0 to 37, the shared work area cleared), four
// resources of the slot's set are published, the shared particle pool is
// emptied, and while event 7 runs the texture stages with ids 25 onwards are
// rebound, either to the second texture set or back to the slot's own set.
#include "render/packed_models/packed_model_bundle.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/scene_textures.h"
#include "velra_pch.h"

namespace ls = velra::game::location_scenes;
namespace pm = velra::game::packed_models;

namespace {

using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_u32;

constexpr uint32_t kElements = 243;
constexpr uint32_t kElementSize = 40;

// ---- The published resources and the event-7 rebinding ----

constexpr uint32_t kMarkerEntries = 0x82B7CBC0;  // nine {word, halfword, byte}
constexpr uint32_t kMarkerEntryCount = 9;
constexpr uint32_t kParticlePool = 0x83A20490;
constexpr uint32_t kEmptyParticlePool = 0x82447060;
constexpr uint32_t kCameraSetUp = 0x826009D8;

constexpr uint32_t kEventActive = 0x834204BC;
constexpr uint32_t kEventId = 0x833B7454;
constexpr uint32_t kRebindEvent = 7;
constexpr uint32_t kEventVariant = 0x833B7458;
constexpr uint32_t kGameMode = 0x833B851B;
constexpr uint32_t kSecondSet = 0x82E22610;
constexpr uint32_t kFirstReboundId = 25;
constexpr uint32_t kNoTexture = 0xFFFFFFFFu;
constexpr uint32_t kStageSize = 64;

// Entry k of the second texture set, whose header lies at `header`.
uint32_t second_set_entry(const uint8_t* base, uint32_t header, uint32_t k) {
  return header + load_u32(base, header + 16 * k + 20) + 12;
}

// Every texture stage of the model of `handle` whose id is `id` takes
// `texture`.
void rebind_stages(PPCContext& ctx, uint8_t* base, uint32_t handle, uint32_t id, uint32_t texture) {
  const uint32_t header = load_u32(base, load_u32(base, handle));
  const uint32_t nodes = pm::block_count(base, pm::bundle_record(base, header, 1));
  for (uint32_t i = 0; i < nodes; ++i) {
    ctx.r3 = handle;
    ctx.r4 = i;
    guest::call_indirect(ctx, base, 0x827589B8);
    const uint32_t node = r32(ctx.r3);
    const uint32_t parts = load_u32(base, node + 20);
    for (uint32_t j = 0; j < parts; ++j) {
      const uint32_t part = load_u32(base, load_u32(base, node + 32) + 4 * j);
      const uint32_t offset = load_u32(base, part + 28);
      if (offset == 0) continue;
      const uint32_t stages = load_u32(base, part + 24);
      for (uint32_t m = 0; m < stages; ++m) {
        const uint32_t stage = part + offset + kStageSize * m;
        const uint32_t stage_id = load_u32(base, stage + 8);
        if (stage_id != kNoTexture && stage_id == id) store_u32(base, stage + 12, texture);
      }
    }
  }
}

void rebind_for_event(PPCContext& ctx, uint8_t* base, uint32_t object) {
  if (load_u32(base, kEventActive) == 0 || load_u32(base, kEventId) != kRebindEvent) return;
  const uint32_t handle = load_u32(base, object + 40);
  if (handle == 0) return;
  const bool second_set = load_u32(base, kEventVariant) == 10 || load_u8(base, kGameMode) == 8;
  const uint32_t header = load_u32(base, kSecondSet);
  const uint32_t n = load_u32(base, header + 12);
  for (uint32_t k = 0; k < n; ++k) {
    const uint32_t id = k + kFirstReboundId;
    const uint32_t texture = second_set ? second_set_entry(base, header, k)
                                        : ls::object_resource_entry(base, object, id);
    rebind_stages(ctx, base, handle, id, texture);
  }
}

void publish_and_rebind(PPCContext& ctx, uint8_t* base, uint32_t object) {
  for (uint32_t i = 0; i < kMarkerEntryCount; ++i) {
    const uint32_t e = kMarkerEntries + 8 * i;
    store_u32(base, e, 0);
    guest::store_u16(base, e + 4, 0xFFFF);
    guest::store_u8(base, e + 6, 0);
  }
  store_u32(base, 0x832D4798, ls::object_resource_entry(base, object, 421));
  store_u32(base, 0x832D474C, ls::object_resource_entry(base, object, 420));
  store_u32(base, 0x832D4794, ls::object_resource_entry(base, object, 419));
  ctx.r3 = kParticlePool;
  guest::call_indirect(ctx, base, kEmptyParticlePool);
  store_u32(base, 0x832D4790, ls::object_resource_entry(base, object, 418));
  ctx.r3 = object;
  guest::call_indirect(ctx, base, kCameraSetUp);
  rebind_for_event(ctx, base, object);
}

namespace steps = ls::steps;
constexpr ls::SceneStep kMultiModeStart[] = {
    steps::identity_props(kElements),
    steps::call(0x825FB670),
    steps::call(0x825FB858),
    steps::named(publish_and_rebind),
};

// ---- The state reset ----

constexpr uint32_t kState = 0x83353960;
constexpr uint32_t kWorkArea = 0x832D4820;
constexpr uint32_t kWorkAreaSize = 0x4F380;
constexpr uint32_t kStartIndex = 0x83A763C3;
constexpr uint32_t kStartPositions = 0x82D6B110;
constexpr uint32_t kPickCount = 0x83A763AC;
constexpr uint32_t kPicks = 0x83A763AE;
constexpr uint32_t kPickTotal = 20;
constexpr uint32_t kPickRange = 38;
constexpr uint32_t kStateStart = 0x821CE4A4;
constexpr uint32_t kStateRate = 0x82063DE0;
constexpr uint32_t kLastElementCamera = 0x82B7CA00;
constexpr uint32_t kCameraElement = 242;

}  // namespace

PPC_FUNC_IMPL(__imp__sub_825F8F98) { ls::scene_steps(ctx, base, kMultiModeStart); }

// The state reset: the work area cleared, the state record at the start
// position of the index byte, the shared pick record filled, twenty picks of
// 0 to 37, and element 242's camera record.
PPC_FUNC_IMPL(__imp__sub_825FB858) {
  const uint32_t object = r32(ctx.r3);
  guest::fill_guest(base, kWorkArea, 0, kWorkAreaSize);
  const uint8_t i = load_u8(base, kStartIndex);
  guest::store_u16(base, kState + 0x62, i);
  guest::store_u16(base, kState + 0x60, i);
  for (uint32_t w = 0; w < 3; ++w)
    store_u32(base, kState + 0x50 + 4 * w, load_u32(base, kStartPositions + 16 * i + 4 * w));
  for (uint32_t w = 0; w < 4; ++w)
    store_u32(base, kState + 0x40 + 4 * w, load_u32(base, kState + 0x50 + 4 * w));
  store_u32(base, kState + 0x64, load_u32(base, kStateRate));
  guest::store_u8(base, kState + 0x68, 0);
  guest::store_u8(base, kState + 0x6B, 0);
  guest::store_u8(base, kState + 0x6C, 1);
  ctx.r3 = load_u8(base, 0x833B745F);
  guest::call_indirect(ctx, base, 0x82452B18);
  guest::fill_guest(base, kState, 0, 0x40);
  store_u32(base, kState, load_u32(base, kStateStart));
  guest::store_u16(base, kPickCount, kPickTotal);
  for (uint32_t p = 0; p < kPickTotal; ++p) {
    guest::call_indirect(ctx, base, 0x8273FA10);
    guest::store_u8(base, kPicks + p, static_cast<uint8_t>(r32(ctx.r3) % kPickRange));
  }
  store_u32(base, load_u32(base, object + 4) + kElementSize * kCameraElement + 16,
            kLastElementCamera);
}
