// Guest addresses the camera-target scene's routines share: its particle
// emitter and callbacks, its flip-book prop, its texture sequence and render
// texture, and its spawn point.
#pragma once

#include <cstdint>

#include "core/engine/shader_state.h"
#include "guest.h"

namespace velra::game::location_scenes {

constexpr uint32_t kCameraTargetEmitter = 0x82E36050;
constexpr uint32_t kCameraTargetParticleStart = 0x825DE900;
constexpr uint32_t kCameraTargetParticleUpdate = 0x825DEBD8;
constexpr uint32_t kCameraTargetParticleFilter = 0x825DEE78;
constexpr uint32_t kCameraTargetEmitterTick = 0x825DE860;
constexpr uint32_t kCameraTargetSpawnPoint = 0x825DE780;
constexpr uint32_t kCameraTargetSpawn = 0x83C54E30;  // four floats

constexpr uint32_t kModelFlipbookProp = 0x83C54E40;
constexpr uint32_t kModelFlipbookPropUpdate = 0x825DD678;
constexpr uint32_t kModelFlipbookPropMatrix = 0x825DD160;

constexpr uint32_t kCameraTargetFrame = 0x83985198;          // 0 to 39
constexpr uint32_t kCameraTargetFrameTextures = 0x834BD9E0;  // 40 texture addresses
constexpr uint32_t kCameraTargetTexture = 0x8398518C;        // render texture header, 0 = none

constexpr uint32_t kRotationX = 0x82417988;
constexpr uint32_t kRotationY = 0x82417A58;
constexpr uint32_t kRotationZ = 0x82417B28;

// One of the guest's rotation builders (by address) for angle `a`, built at `out`.
inline engine::Mat4 built_rotation(PPCContext& ctx, uint8_t* base, uint32_t builder, uint32_t out,
                                   float a) {
  ctx.r3 = out;
  ctx.f1 = a;
  guest::call_indirect(ctx, base, builder);
  return engine::load_mat4(base, out);
}

// RotX(ax) x RotY(ay) x RotZ(az) x T(p) through the rotation builders, with
// `scratch` 64 bytes of the caller's frame.
engine::Mat4 rotation_then_translation(PPCContext& ctx, uint8_t* base, uint32_t scratch, float ax,
                                       float ay, float az, const float p[3]);

}  // namespace velra::game::location_scenes
