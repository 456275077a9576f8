// EffectSurfaceScene's start: its fixed props placed, the textures of its
// layer records and of its effect resolved from the object's resources, the
// effect's shader constants and shaders, and an empty particle record list.
#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/location_scenes/camera_pass.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/scene_textures.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;
namespace engine = velra::game::engine;
using guest::load_f32;
using guest::load_u32;
using guest::store_u32;

constexpr uint32_t kSurfaceProps = 0x82E38218;
constexpr uint32_t kPropSize = 40;
constexpr uint32_t kIdentityList = 0x82B7FDE0;
constexpr uint32_t kIdentityCount = 17;
constexpr uint32_t kRaisedProp = 0x82E38308;  // prop 6
constexpr uint32_t kSetPartMatrix = 0x825B3D90;
constexpr uint32_t kImageZero = 0x823E9434;  // A
constexpr uint32_t kImageUnit = 0x82063DE0;  // C
constexpr uint32_t kRaise = 0x821CE80C;      // H

constexpr uint32_t kScreenTexture = 0x83984108;
constexpr uint32_t kScreenRectangle = 0x824B72C0;
constexpr uint32_t kScreenScale = 0x824B7378;
constexpr uint32_t kDeviceWord = 0x83DC4F30;
// Constants take 16 bytes each, so 3408 = 1792 + 16 * 101. The dirty bit below is bit 25 counted
// from the top, and 101 / 4 = 25: one bit covers four constants. Another constant needs both
// values worked out anew.
constexpr uint32_t kShaderConstant101 = 3408;
constexpr uint64_t kConstant101Dirty = 0x0000004000000000ull;

constexpr uint32_t kLayerEntries = 0x82B7FF88;
constexpr uint32_t kLayerRecords = 0x82B7FE80;  // 16 bytes each
constexpr uint32_t kLayerCount = 17;
constexpr uint32_t kParticleRecords = 0x83441A2C;
constexpr uint32_t kParticleRecordCount = 1024;
constexpr uint32_t kParticleRecordSize = 80;

constexpr uint32_t kEffectFrameCounter = 0x834BDC60;
constexpr uint32_t kEffectShaders = 0x826299E8;
constexpr uint32_t kSurfaceEffect = 0x83C63B00;

constexpr uint32_t kStartFrame = 0x80;

// Opens its own frame first because the call takes a stack argument, the 64-bit zero, which would
// otherwise land in the caller's frame.
void set_part_matrix(PPCContext& ctx, uint8_t* base, uint32_t prop, const engine::Mat4& m) {
  guest::Frame frame(ctx, base, kStartFrame);
  ctx.r3 = prop;
  engine::pass_matrix(ctx, base, m, 1);
  guest::set_stack_arg(base, frame.sp(), 10, uint64_t{0});
  guest::call_indirect(ctx, base, kSetPartMatrix);
}

// The listed props at the identity (a prop listed twice is set twice) and
// prop 6 raised by H.
void place_fixed_props(PPCContext& ctx, uint8_t* base, uint32_t) {
  const float a = load_f32(base, kImageZero), c = load_f32(base, kImageUnit);
  const engine::Mat4 m = ls::image_identity(base);
  for (uint32_t k = 0; k < kIdentityCount; ++k) {
    set_part_matrix(ctx, base, kSurfaceProps + kPropSize * load_u32(base, kIdentityList + 4 * k),
                    m);
  }
  // Row 3 holds the translation (A, H, A) with C as its last element. This runs after the loop, so
  // prop 6 ends up raised even if the list names it as well.
  engine::Mat4 raised{};
  for (int d = 0; d < 3; ++d) raised.m[d][d] = 1.0f;
  raised.m[3][0] = a;
  raised.m[3][1] = load_f32(base, kRaise);
  raised.m[3][2] = a;
  raised.m[3][3] = c;
  set_part_matrix(ctx, base, kRaisedProp, raised);
}

// The screen texture and the vertex-shader constants of the screen effect.
void screen_constants(PPCContext& ctx, uint8_t* base, uint32_t object) {
  store_u32(base, kScreenTexture, ls::object_resource_entry(base, object, 3));
  engine::set_vreg(ctx, 1,
                   {load_f32(base, 0x823EC808), load_f32(base, 0x823EC80C),
                    load_f32(base, 0x823EC794), load_f32(base, 0x823EC798)});
  guest::call_indirect(ctx, base, kScreenRectangle);
  ctx.f1 = load_f32(base, kImageUnit);
  guest::call_indirect(ctx, base, kScreenScale);
  // The constant is written straight into the device's memory, so its dirty bit has to be set by
  // hand or the new value may not reach the shader. The OR keeps the bits of other changes still
  // pending.
  const uint32_t device = load_u32(base, kDeviceWord);
  const float a = load_f32(base, kImageZero);
  engine::store_vec4(base, device + kShaderConstant101, {load_f32(base, 0x820BD90C), a, a, a});
  guest::store_u64(base, device, guest::load_u64(base, device) | kConstant101Dirty);
}

// Writes one word at the start of each 16-byte step and leaves the rest alone. The last write is
// at 0x82B7FF80, 8 bytes below kLayerEntries, so storing a full 16 bytes there would overwrite the
// first two entries this loop reads.
void layer_textures(PPCContext&, uint8_t* base, uint32_t object) {
  for (uint32_t k = 0; k < kLayerCount; ++k) {
    store_u32(base, kLayerRecords + 16 * k,
              ls::object_resource_entry(base, object, load_u32(base, kLayerEntries + 4 * k)));
  }
  // Zeroing the first word is what empties a record; the other 76 bytes keep their old content.
  // The effect frame does the same when its particle reset flag is set, so size and count must
  // agree in both places.
  for (uint32_t i = 0; i < kParticleRecordCount; ++i) {
    store_u32(base, kParticleRecords + kParticleRecordSize * i, 0);
  }
}

// Copies the values as raw words, with no float conversion. It comes after the call to 0x82539858
// in the step list, so these four values stand even if that call writes the same words.
void particle_parameters(PPCContext&, uint8_t* base, uint32_t) {
  store_u32(base, 0x82BDCEC8, load_u32(base, 0x821CE3C0));
  store_u32(base, 0x82BDCCE4, load_u32(base, 0x821CB0B8));
  store_u32(base, 0x82BDCED0, load_u32(base, 0x82064468));
  store_u32(base, 0x82BDCECC, load_u32(base, 0x823EB9A8));
}

// The steps run in this order. The call to 0x825E56C8 is the effect texture method at the end of
// this file, which in turn runs effect_shaders.
constexpr ls::SceneStep kSurfaceStart[] = {
    ls::steps::named(place_fixed_props), ls::steps::named(screen_constants),
    ls::steps::call(0x825E56C8),         ls::steps::named(layer_textures),
    ls::steps::call(0x82539858),         ls::steps::named(particle_parameters),
};

// The effect's frame counter from 0 and its shaders and constants.
void effect_shaders(PPCContext& ctx, uint8_t* base) {
  // Runs as the follow-up of the texture step below. The effect frame adds 1 to this counter each
  // time, so after a start the first frame sees 1.
  store_u32(base, kEffectFrameCounter, 0);
  const float f12 = load_f32(base, 0x823BD024);
  ctx.r3 = kSurfaceEffect;
  ctx.f1 = f12;
  ctx.f2 = f12;
  ctx.f3 = load_f32(base, kRaise);
  ctx.f4 = load_f32(base, 0x8228AD4C);
  ctx.f5 = load_f32(base, 0x821CE7D4);
  guest::call_indirect(ctx, base, kEffectShaders);
}

// The 20 texture words fill 0x834BDC10 up to 0x834BDC60, where the frame counter begins, so a
// larger count would overwrite it. The effect frame wraps its index at 20 as well, and the render
// hook picks its texture with that index, so the two counts must stay equal.
constexpr ls::FrameTexturesRow kSurfaceEffectTextures{
    .frame_word = 0x834BDC08,
    .frames = 0x834BDC10,
    .entries = 0x82B7FE28,
    .count = 20,
    .then = effect_shaders,
    .object_resources = true,
};

}  // namespace

// Start (r3 = the scene object).
PPC_FUNC_IMPL(__imp__sub_825E4640) { ls::scene_steps(ctx, base, kSurfaceStart); }

// Effect textures, constants and shaders (r3 = the scene object).
PPC_FUNC_IMPL(__imp__sub_825E56C8) { ls::frame_textures(ctx, base, kSurfaceEffectTextures); }
