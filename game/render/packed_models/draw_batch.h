// DrawBatch: one index range of one ModelMesh drawn with one shader pair, its
// texture stages and its render-state values. The fields the draw code reads,
// the TextureStage and ShadingBlock records it points at, and the ModelMesh
// fields of the geometry submission.
#pragma once

#include <cstdint>

#include "guest.h"
#include "velra_pch.h"

namespace velra::game::packed_models {

// DrawBatch fields.
constexpr uint32_t kBatchMesh = 12;         // ModelMesh address (bound; 0 while unbound)
constexpr uint32_t kBatchFirstIndex = 16;   // first index in the mesh's index buffer
constexpr uint32_t kBatchIndexCount = 20;   // number of indices
constexpr uint32_t kBatchStageCount = 24;   // number of TextureStage records
constexpr uint32_t kBatchStages = 28;       // offset of the first TextureStage (0 = none)
constexpr uint32_t kBatchShading = 32;      // offset of the ShadingBlock (0 = none)
constexpr uint32_t kBatchShaderPair = 48;   // shader pair number of the ShaderStateCache
constexpr uint32_t kBatchVertexBool1 = 52;  // vertex-shader boolean 1
constexpr uint32_t kBatchBool0 = 56;        // boolean 0 of both shaders
constexpr uint32_t kBatchBlendOn = 80;      // non-zero forces alpha blending on
constexpr uint32_t kBatchSourceBlend = 84;  // 1 (one) is replaced by the blend factor
constexpr uint32_t kBatchDestBlend = 88;
constexpr uint32_t kBatchBlendOp = 92;
constexpr uint32_t kBatchAlphaTest = 96;
constexpr uint32_t kBatchAlphaRef = 100;  // before opacity scaling
constexpr uint32_t kBatchDepthWrite = 104;
constexpr uint32_t kBatchStencil = 108;
constexpr uint32_t kBatchCull = 112;

// ShadingBlock: three shading vectors of four floats and a scalar.
constexpr uint32_t kShadingVector0 = 0;  // its fourth float is replaced by the opacity
constexpr uint32_t kShadingVector1 = 16;
constexpr uint32_t kShadingVector2 = 32;
constexpr uint32_t kShadingScalar = 48;

// TextureStage (64 bytes each).
constexpr uint32_t kStageBytes = 64;
constexpr uint32_t kStageTexture = 12;
constexpr uint32_t kStageCoordMode = 16;
constexpr uint32_t kStageCoordParam = 20;
constexpr uint32_t kStageMipLimit = 32;
constexpr uint32_t kStageMipBias = 36;
constexpr uint32_t kStageScrollU = 48;
constexpr uint32_t kStageScrollV = 52;
constexpr uint32_t kStageScrollMask = 56;

// ModelMesh fields of the draw code.
constexpr uint32_t kMeshStreams = 0;        // vertex-buffer references (+4 stride, +8 buffer)
constexpr uint32_t kMeshIndexBuffer = 8;    // index-buffer object
constexpr uint32_t kMeshStreamMode = 24;    // 2 and above: vertex boolean 3 on
constexpr uint32_t kMeshFetchPending = 28;  // a variant vertex shader fetches the vertices
constexpr uint32_t kMeshPacked = 36;        // packed normal or texture-coordinate format
constexpr uint32_t kMeshDeclaration = 44;

// Globals of the batch draw.
constexpr uint32_t kTextureOffsets = 0x83DC8618;  // texture-coordinate offsets of stages 0..3

// The ModelMesh of a batch; 0 for a batch that was never bound, whose draw
// would read the mesh fields from guest address 0.
inline uint32_t batch_mesh(const uint8_t* base, uint32_t batch) {
  return guest::load_u32(base, batch + kBatchMesh);
}

// The shader steps of a bound batch as the part draws take them: the batch's
// shader pair, the mesh's fetch-pending flag (set when the pair call bound a
// variant vertex shader; a batch without a mesh keeps none), vertex boolean 1
// written straight into the device when it differs from the shader state
// cache's copy (its value passed in the guest word `value_word`), and boolean
// 0 of both shaders.
inline void bind_batch_shaders_inline(PPCContext& ctx, uint8_t* base, uint32_t batch,
                                      uint32_t value_word) {
  constexpr uint32_t kShaderStateCache = 0x83DC5D40;
  constexpr uint32_t kCachedVertexBool1 = kShaderStateCache + 2528;
  constexpr uint32_t kGpuDeviceWord = 0x83DC4EE8 + 72;  // RenderContext +72
  const uint32_t mesh = guest::load_u32(base, batch + kBatchMesh);
  ctx.r3 = kShaderStateCache;
  ctx.r4 = guest::load_u32(base, batch + kBatchShaderPair);
  ctx.r5 = 1;
  ctx.r6 = guest::load_u32(base, mesh + kMeshPacked);
  sub_8273DD58(ctx, base);
  // A batch that was never bound has no mesh to keep the flag.
  if (mesh != 0) guest::store_u32(base, mesh + kMeshFetchPending, guest::r32(ctx.r3) == 0 ? 1 : 0);

  const uint32_t bool1 = guest::load_u32(base, batch + kBatchVertexBool1);
  if (bool1 != guest::load_u32(base, kCachedVertexBool1)) {
    guest::store_u32(base, value_word, bool1 != 0 ? 1 : 0);
    ctx.r3 = guest::load_u32(base, kGpuDeviceWord);
    ctx.r4 = 1;
    ctx.r5 = value_word;
    ctx.r6 = 1;
    sub_826FA9F0(ctx, base);
    guest::store_u32(base, kCachedVertexBool1, bool1);
  }

  ctx.r3 = kShaderStateCache;
  ctx.r4 = guest::load_u32(base, batch + kBatchBool0);
  sub_8273F140(ctx, base);
}

}  // namespace velra::game::packed_models
