// The records the poolside scene class's routines share: the value its
// resets write, the pending surface drops, the texture channels, the sway
// parts, the collision quad and the animated model objects.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::location_scenes::poolside {

constexpr uint32_t kRestValue = 0x823E9434;  // the float every reset writes

// Surface drops queued during the frame: a position vector and a strength.
constexpr uint32_t kDrops = 0x83985490;
constexpr uint32_t kDropSize = 32;
constexpr uint32_t kDropCapacity = 16;
constexpr uint32_t kDropCount = 0x8398548C;

// Texture channels of 28 bytes: +0 frame list, +4 frame count, +8 part,
// +12 group, +16 element, +20 period, +24 current frame.
constexpr uint32_t kChannels = 0x82B7FA70;
constexpr uint32_t kChannelSize = 28;
constexpr uint32_t kChannelCount = 4;

// The sway part set: +36 part count, +52 table of {phase, period, amplitude,
// base value}.
constexpr uint32_t kSwayParts = 0x83C676D0;

// The moving collision quad handed to the second ground service.
constexpr uint32_t kQuadVertices = 0x834BDDB8;
constexpr uint32_t kQuadTriangles = 0x834BE0F0;

// Seven animated model objects of 336 bytes.
constexpr uint32_t kModelObjects = 0x82E3AE80;
constexpr uint32_t kModelObjectSize = 336;
constexpr uint32_t model_object(uint32_t k) { return kModelObjects + kModelObjectSize * k; }

// The class's per-frame steps that the second update reaches by address.
constexpr uint32_t kShadingStep = 0x825ECBE8;
constexpr uint32_t kPoseDropStep = 0x825F3410;
constexpr uint32_t kQuadStep = 0x825F3F98;
constexpr uint32_t kLateStep = 0x825F4540;

void frame_start(PPCContext& ctx, uint8_t* base);
void frame_finish(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::location_scenes::poolside
