// The particle effect system's records and global words: the 144-byte pooled
// particle, its class table slots, the per-slot pools, the live list, the 23
// draw kinds with their double-buffered quad arrays and the effect template
// table.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::effects {

// The image's one and zero floats, which the particle code reads as its
// constants.
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kZero = 0x823E9434;

// EffectParticle, 144 bytes.
constexpr uint32_t kParticleSize = 144;
constexpr uint32_t kParticleClass = 0;
constexpr uint32_t kParticlePosition = 16;
constexpr uint32_t kParticleVelocity = 32;
constexpr uint32_t kParticleAcceleration = 48;
constexpr uint32_t kParticleSize4 = 64;  // quad extent (vec4)
constexpr uint32_t kParticleSizeRate = 80;
constexpr uint32_t kParticleDrag = 96;
constexpr uint32_t kParticleAngle = 100;
constexpr uint32_t kParticleSpin = 104;
constexpr uint32_t kParticleAlpha = 108;
constexpr uint32_t kParticleFade = 112;
constexpr uint32_t kParticleFadeStart = 116;
constexpr uint32_t kParticleLifetime = 120;
constexpr uint32_t kParticleAge = 124;
constexpr uint32_t kParticleKind = 128;  // s32, -1 = free
constexpr uint32_t kParticlePoolIndex = 132;
constexpr uint32_t kParticlePrev = 136;
constexpr uint32_t kParticleNext = 140;
constexpr int32_t kFreeKind = -1;

// EffectParticleClass slots (word indices of the class table).
constexpr uint32_t kClassReset = 0;
constexpr uint32_t kClassUpdate = 1;
constexpr uint32_t kClassWriteQuad = 2;
constexpr uint32_t kClassSetup = 3;
constexpr uint32_t kClassKill = 4;
constexpr uint32_t kClassGravity = 5;
constexpr uint32_t kClassOpacityScale = 6;
constexpr uint32_t kClassColour = 7;
constexpr uint32_t kParticleClassTable = 0x823C0220;

// ParticleQuad: four 24-byte vertices {x, y, z, colour, u, v}.
constexpr uint32_t kQuadSize = 96;

constexpr uint32_t kKindCount = 23;
constexpr uint32_t kTemplateCount = 63;

// EffectTemplate, 208 bytes.
constexpr uint32_t kTemplateVelocity = 0;
constexpr uint32_t kTemplateVelocitySpread = 16;
constexpr uint32_t kTemplateDrag = 32;
constexpr uint32_t kTemplateDragSpread = 36;
constexpr uint32_t kTemplateAcceleration = 48;
constexpr uint32_t kTemplateAccelerationSpread = 64;
constexpr uint32_t kTemplateSize = 80;
constexpr uint32_t kTemplateSizeSpread = 96;
constexpr uint32_t kTemplateSizeRate = 112;
constexpr uint32_t kTemplateSizeRateSpread = 128;
constexpr uint32_t kTemplateSpin = 144;
constexpr uint32_t kTemplateSpinSpread = 148;
constexpr uint32_t kTemplateAlpha = 152;
constexpr uint32_t kTemplateAlphaSpread = 156;
constexpr uint32_t kTemplateFade = 160;
constexpr uint32_t kTemplateFadeSpread = 164;
constexpr uint32_t kTemplateFadeStart = 168;
constexpr uint32_t kTemplateLifetime = 172;
constexpr uint32_t kTemplateLifetimeExtra = 176;
constexpr uint32_t kTemplateCountBase = 180;   // s32
constexpr uint32_t kTemplateCountRange = 184;  // s32
constexpr uint32_t kTemplateOffsetBase = 188;
constexpr uint32_t kTemplateOffsetRange = 192;

// Global words (s = scene slot, p = parity, k = kind).
constexpr uint32_t kParticlePoolBase = 0x839866A4;      // + 4s
constexpr uint32_t kParticlePoolCapacity = 0x839866AC;  // + 4s
constexpr uint32_t kLiveListHead = 0x839866B4;
constexpr uint32_t kLiveListTail = 0x839866B8;
constexpr uint32_t kAllocSearchStart = 0x839866BC;
constexpr uint32_t kLiveParticleCount = 0x839866C0;
constexpr uint32_t kEffectSystemReady = 0x839866C4;
constexpr uint32_t kParticlePoolEnabled = 0x839866C8;  // + 4s
constexpr uint32_t kKindTexture = 0x839866D0;          // + 4k
constexpr uint32_t kKindBlendWord = 0x83986740;        // + 4k
constexpr uint32_t kBuildParity = 0x8398679C;
constexpr uint32_t kKindColour = 0x839867A0;           // + 4k
constexpr uint32_t kEffectTemplateTable = 0x83986800;  // + 4i
constexpr uint32_t kQuadArrayBase = 0x83986950;        // + 184s + 92p + 4k
constexpr uint32_t kQuadCount = 0x83986AC0;            // + 92p + 4k
constexpr uint32_t kDrawParity = 0x82B1EE84;
constexpr uint32_t kEffectAnchorTable = 0x839478B0;  // + 48j
constexpr uint32_t kEffectAnchorCount = 20;
constexpr uint32_t kEffectTemplateList = 0x82B1EE88;  // row c at + 252c
constexpr uint32_t kTemplateListRowSize = 252;
constexpr uint32_t kTemplateListRowWords = 63;

constexpr uint32_t kPauseFlag = 0x82E2DD3C;  // SceneStageBlock +44
constexpr uint32_t kActiveSlotByte = 0x833B745F;

constexpr uint32_t quad_array_slot(uint32_t slot, uint32_t parity, uint32_t kind) {
  return kQuadArrayBase + 184 * slot + 92 * parity + 4 * kind;
}
constexpr uint32_t quad_count_slot(uint32_t parity, uint32_t kind) {
  return kQuadCount + 92 * parity + 4 * kind;
}

// Calls the allocator with r3 = kind, r4 = template and the spawn arguments
// v1 = position, v2 = velocity, f1 = scalar.
void allocate_particle(PPCContext& ctx, uint8_t* base, int32_t kind, uint32_t tmpl,
                       const guest::v128& position, const guest::v128& velocity, double scalar);
// A template's particle count for one spawn: its base count plus a random
// integer below its count range.
int32_t template_count(PPCContext& ctx, uint8_t* base, uint32_t tmpl);
// Creates a template's particle count of particles of the given kind with the
// spawn arguments in f1, v1 and v2, which it keeps.
void spawn_template(PPCContext& ctx, uint8_t* base, uint32_t tmpl, int32_t kind);

}  // namespace velra::game::effects
