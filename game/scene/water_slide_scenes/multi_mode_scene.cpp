// MultiModeScene: the location scene of the table game. Its set-up, its
// two empty methods and its reset method, which lets go of the camera-track
// overrides of the current track slot and of track 3 and forgets the scene's
// view words.
#include "scene/water_slide_scenes/multi_mode_scene.h"
#include "scene/location_scenes/location_setup.h"
#include "scene/location_scenes/queue_commands.h"
#include "scene/location_scenes/scene_methods.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/scene_textures.h"
#include "velra_pch.h"

namespace ls = velra::game::location_scenes;

namespace {

using guest::load_u32;
using guest::store_u32;

constexpr ls::ValueRow kMultiModeNothing{ls::ValueKind::kNothing};

constexpr uint32_t kTrackSlot = 0x839BC4B8;
constexpr uint32_t kTracks = 0x839BC490;
constexpr uint32_t kTrackSize = 4144;
constexpr uint32_t kTrackSlots = 8;

constexpr uint32_t kSubState = 0x82E22544;
constexpr uint32_t kC0 = 0x82063DE0;
constexpr uint32_t kC1 = 0x823E9434;
constexpr uint32_t kVectorK = 0x821E286C;
constexpr uint32_t kSpecialFlag = 0x01000000;
constexpr uint32_t kPassRequest = 0x82B7C180;
constexpr uint32_t kPassBlock = 0x83456630;
constexpr uint32_t kVectorsValid = 0x83DC9D20;
constexpr uint32_t kParticipantElements = 0x821DDE74;
constexpr uint32_t kSeatSets = 0x82E40878;

constexpr ls::QueueEntryRow kQuadPoolEntry{
    .list = 4, .word = 0, .callback = 0x825F9CB8, .then_draw_step = 0};

void call(PPCContext& ctx, uint8_t* base, uint32_t routine) {
  guest::call_indirect(ctx, base, routine);
}

// ---- Set-up ----

constexpr uint32_t kSeatSetUp = 0x825ACE20;
constexpr uint32_t kSetUpEnd = 0x826008F8;
constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kMakeVertexShader = 0x824B5B00;
constexpr uint32_t kMakePixelShader = 0x824B5B60;
constexpr uint32_t kShaders = 0x839857D8;  // two vertex, then two pixel shader handles

// The shaders' microcode, in the order of their handles.
constexpr uint32_t kShaderMicrocode[] = {0x821DAA10, 0x821DC438, 0x821DDE98, 0x821DE588};

constexpr ls::ScreenTextureRow kViewTexture{
    .effect = 0, .header = 0x834BE304, .holder = 0x839857E8};

// The seat instance sets on the first four participants' elements, the
// 800 x 464 view texture in the slot's arena, the class's last set-up step
// and, unless the first handle holds one, the four shaders (their results
// not looked at).
void set_up_resources(PPCContext& ctx, uint8_t* base, uint32_t object) {
  for (uint32_t k = 0; k < 4; ++k) {
    ctx.r3 = kSeatSets + 24 * k;
    ctx.r4 = load_u32(base, object + 4) + 40 * load_u32(base, kParticipantElements + 4 * k);
    ctx.r5 = object;
    ctx.r6 = 0;
    ctx.r7 = 0;
    ctx.r8 = 0;
    call(ctx, base, kSeatSetUp);
  }
  ctx.r3 = object;
  ls::screen_texture(ctx, base, kViewTexture);
  ctx.r3 = object;
  call(ctx, base, kSetUpEnd);
  if (load_u32(base, kShaders) != 0) return;
  for (uint32_t k = 0; k < 4; ++k) {
    ctx.r3 = kRenderContext;
    ctx.r4 = kShaderMicrocode[k];
    ctx.r5 = kShaders + 4 * k;
    call(ctx, base, k < 2 ? kMakeVertexShader : kMakePixelShader);
  }
}

constexpr ls::SceneStep kMultiModeSetUp[] = {
    ls::steps::reserve(0x024B3010), ls::steps::commit(6624), ls::steps::load_props(0x82E3C33C, 243),
    ls::steps::named(set_up_resources)};

uint32_t element(const uint8_t* base, uint32_t object, uint32_t n) {
  return load_u32(base, object + 4) + 40 * n;
}

// Presentation mode 163 or 173 is on.
bool presentation_view(const uint8_t* base) {
  const uint16_t mode = guest::load_u16(base, 0x833B4C6E);
  return guest::load_u8(base, 0x833B4C68) == 1 && (mode == 163 || mode == 173);
}

uint32_t group_offset(const uint8_t* base, uint32_t object) {
  const uint32_t handle = load_u32(base, object + 40);
  if (handle == 0) return 0;
  const uint32_t h = load_u32(base, load_u32(base, handle));
  const uint32_t s = h + load_u32(base, h + 20);
  return 16 * (load_u32(base, s + 20) + load_u32(base, s + 28) + load_u32(base, s + 36));
}

void store_vector(uint8_t* base, uint32_t at, float x, float y, float z, float w) {
  const float v[4] = {x, y, z, w};
  for (uint32_t c = 0; c < 4; ++c) guest::store_f32(base, at + 4 * c, v[c]);
}

// A cached 16-byte vector: built once (validity bit set), copied after.
void cached_vector(uint8_t* base, uint32_t bit, uint32_t cache, uint32_t dest, uint32_t x,
                   uint32_t y, uint32_t z) {
  const uint32_t valid = load_u32(base, kVectorsValid);
  if ((valid & bit) == 0) {
    store_u32(base, kVectorsValid, valid | bit);
    store_vector(base, cache, guest::load_f32(base, x), guest::load_f32(base, y),
                 guest::load_f32(base, z), guest::load_f32(base, kC1));
  }
  guest::copy_guest(base, dest, cache, 16);
}

// Element pass 1: the plain elements in mode 1, elements 225 and 226 with a
// draw list that carries the scene's value 431 (flag 1 for 225).
void first_pass(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t list) {
  for (uint32_t i = 0; i < 30; ++i) {
    const uint32_t n = load_u32(base, 0x821DECE8 + 4 * i);
    const uint32_t e = element(base, object, n);
    if (n != 225 && n != 226) {
      guest::store_u16(base, e + 8, 1);
      store_u32(base, e + 12, 0);
      ctx.r3 = e;
      ctx.r5 = 0;
      ctx.f1 = guest::load_f32(base, kC0);
      call(ctx, base, 0x825B4458);
      continue;
    }
    store_u32(base, e + 28, load_u32(base, e + 28) | kSpecialFlag);
    ctx.r3 = e;
    ctx.r4 = 1;
    call(ctx, base, 0x825B4D90);
    guest::store_u16(base, e + 8, 2);
    store_u32(base, e + 12, 0);
    store_u32(base, list, 0);
    store_u32(base, list + 4, 0);
    ctx.r3 = e;
    ctx.r4 = list;
    ctx.r5 = 0;
    call(ctx, base, 0x825B49E8);
    ctx.r3 = 16;
    call(ctx, base, 0x8275A6E0);
    const uint32_t rec = guest::r32(ctx.r3);
    if (rec != 0) {
      ctx.r3 = object;
      ctx.r4 = 431;
      call(ctx, base, 0x825C7EA0);
      const uint32_t v = guest::r32(ctx.r3);
      store_u32(base, rec, 0x823C0C64);
      store_u32(base, rec + 4, 0);
      store_u32(base, rec + 8, v);
      store_u32(base, rec + 12, n == 225 ? 1 : 0);
    }
    if (load_u32(base, list) == 0) {
      store_u32(base, list, rec);
    } else {
      store_u32(base, load_u32(base, list + 4) + 4, rec);
    }
    store_u32(base, list + 4, rec);
    ctx.r3 = e;
    ctx.r4 = list;
    call(ctx, base, 0x825B3F78);
    guest::store_u16(base, e + 8, 0);
    store_u32(base, e + 12, 0);
    store_u32(base, e + 28, load_u32(base, e + 28) & ~kSpecialFlag);
    ctx.r3 = e;
    ctx.r4 = 0;
    call(ctx, base, 0x825B4D90);
  }
}

// The table game's step of the sub-state while event 7 runs, then the seat
// instance sets (except in sub-state 2).
void table_game_step(PPCContext& ctx, uint8_t* base, uint32_t object) {
  if (load_u32(base, 0x834204BC) == 0 || load_u32(base, 0x833B7454) != 7) return;
  const uint32_t s = load_u32(base, kSubState);
  ctx.r3 = object;
  switch (s) {
    case 1: call(ctx, base, 0x826016C8); break;
    case 2: call(ctx, base, 0x825FBBD0); break;
    case 3:
    case 5: call(ctx, base, 0x825FB2D8); break;
    case 4:
      call(ctx, base, 0x825FFD78);
      for (uint32_t i = 0; i < 8; ++i) {
        const uint32_t c = 8 - i;
        const auto put = [&](uint32_t r4, uint32_t r6) {
          ctx.r3 = object;
          ctx.r4 = r4;
          ctx.r5 = c;
          ctx.r6 = r6;
          call(ctx, base, 0x825FEC10);
        };
        put(load_u32(base, 0x83A8D590 + 4 * i), 1);
        if (load_u32(base, 0x83A8D608) != 0 && guest::load_u8(base, 0x83A8D603) == i) {
          put(load_u32(base, 0x83A8D560), 0);
          put(load_u32(base, 0x83975640), 2);
        }
      }
      break;
    default: break;
  }
  if (s == 2) return;
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t p = load_u32(base, 0x834BE2C0 + 4 * k);
    ctx.r3 = kSeatSets + 24 * k;
    ctx.r4 = element(base, object, load_u32(base, kParticipantElements + 4 * p));
    call(ctx, base, 0x825ACEE0);
  }
}

}  // namespace

uint32_t ls::multi_mode_resource(const uint8_t* base, uint32_t object, uint32_t o) {
  const uint32_t handle = load_u32(base, object + 40);
  if (handle == 0) return 0;
  const uint32_t h = load_u32(base, load_u32(base, handle));
  const uint32_t s = h + load_u32(base, h + 20);
  return h + load_u32(base, h + 16 * load_u32(base, s + 24) + o + 20) + 12;
}

PPC_FUNC_IMPL(__imp__sub_825F8D60) { ls::scene_steps(ctx, base, kMultiModeSetUp); }

PPC_FUNC_IMPL(__imp__sub_825F94D4) { ls::value_method(ctx, base, kMultiModeNothing); }

PPC_FUNC_IMPL(__imp__sub_825FA8C4) { ls::value_method(ctx, base, kMultiModeNothing); }

// Reset method: clears the override words of the current track slot's record
// (when its override is set) and of the track-3 override, leaving the slot
// word 0xFFFFFFFF when that slot was 3; then clears the scene's view words.
PPC_FUNC_IMPL(__imp__sub_825FA8C8) {
  const uint32_t slot = load_u32(base, kTrackSlot);
  if (slot < kTrackSlots) {
    const uint32_t track = load_u32(base, kTracks) + kTrackSize * slot;
    if (load_u32(base, track + 3620) != 0) {
      store_u32(base, track + 3536, 0);
      store_u32(base, track + 3548, 0);
      store_u32(base, track + 3552, 0);
    }
  }
  const uint32_t tracks = load_u32(base, kTracks);
  if (load_u32(base, tracks + 16052) != 0) {
    store_u32(base, tracks + 16028, 0);
    store_u32(base, tracks + 16052, 0);
    store_u32(base, tracks + 16092, 0);
    if (load_u32(base, kTrackSlot) == 3) store_u32(base, kTrackSlot, 0xFFFFFFFF);
  }
  store_u32(base, 0x839857F8, 0);
  store_u32(base, 0x82B7CC08, 0xFFFFFFFF);
  store_u32(base, 0x8343191C, 0);
}

// Per-frame update hub: the quad-pool entry and pools, the two element passes,
// the table game's step, the scene's own step and, by the presentation mode,
// the presentation vectors or the requested pass block.
PPC_FUNC_IMPL(__imp__sub_825FA070) {
  const uint32_t object = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 224);
  const bool view = presentation_view(base);
  if (view) {
    ctx.r3 = 0x82B960E0 + 48 * load_u32(base, load_u32(base, 0x82B971F8));
    call(ctx, base, 0x82545E98);
  }
  ctx.r3 = object;
  ls::queue_entry(ctx, base, kQuadPoolEntry);
  ctx.r3 = 0x83A20490;
  call(ctx, base, 0x82444410);
  first_pass(ctx, base, object, frame.local(0x50));
  if (load_u32(base, kSubState) != 4 && !view) {
    for (uint32_t i = 0; i < 45; ++i) {
      ctx.r3 = element(base, object, load_u32(base, 0x821DED60 + 4 * i));
      ctx.r5 = 0;
      ctx.f1 = guest::load_f32(base, kC0);
      call(ctx, base, 0x825B4458);
    }
  }
  table_game_step(ctx, base, object);
  ctx.r3 = object;
  call(ctx, base, 0x825FDB70);
  if (view) {
    ctx.r3 = 9990;
    call(ctx, base, 0x825480A0);
    cached_vector(base, 1, 0x83DC8F60, 0x83459A10, 0x820BD90C, 0x820BD90C, 0x820BD90C);
    cached_vector(base, 2, 0x83DC8F50, 0x834599F0, 0x821CE114, 0x823EC7DC, 0x821CE114);
    store_u32(base, 0x83459A28, ls::multi_mode_resource(base, object, group_offset(base, object)));
    store_u32(base, 0x83459A24, ls::multi_mode_resource(base, object, 6896));
    store_u32(base, kPassRequest, 0);
  } else if (load_u32(base, kPassRequest) != 0) {
    const float k = guest::load_f32(base, kVectorK), c0 = guest::load_f32(base, kC0),
                c1 = guest::load_f32(base, kC1);
    store_vector(base, kPassBlock, k, k, k, c1);
    store_vector(base, kPassBlock + 16, c0, c0, c0, c1);
    store_vector(base, kPassBlock + 32, c0, c0, c0, c1);
    store_u32(base, kPassBlock + 48, 1);
    guest::store_f32(base, kPassBlock + 52, guest::load_f32(base, 0x8228BD50));
    ctx.r3 = 0;
    ctx.r4 = 2;
    ctx.r5 = 0;
    ctx.r6 = 0;
    call(ctx, base, 0x825409F0);
  }
}

namespace {

// The location's ground (73 and 100 entries, a 12 x 9 grid) and its 148
// conditions; nothing while no location is loaded.
constexpr ls::LocationSetupRow kMultiModeSetup{
    .ground = {.service = ls::kGroundService,
               .header = 0,
               .first_count = 73,
               .second_count = 100,
               .arrays_float = 0x823EBDCC,
               .grid_floats = {0x82D79E2C, 0x821CD504, 0x823EBDC8, 0x8228AD4C, 0x821CE4A4},
               .grid_columns = 12,
               .grid_rows = 9,
               .needs_block = true},
    .conditions = 148};

}  // namespace

// Set-up: r3 = the scene object (not read).
PPC_FUNC_IMPL(__imp__sub_826018B8) { ls::location_setup(ctx, base, kMultiModeSetup); }
