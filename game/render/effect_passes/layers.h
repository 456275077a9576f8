// Layered drawing: the list of mesh parts the model code hands over during a
// frame to be drawn as a stack of blended layers, the per-point lag vectors
// the layers lean along, the layer parameter tables and the per-frame
// commands each layer's draw is built from.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::effect_passes::layers {

using guest::be;

// ---- LayerDrawList ----
constexpr uint32_t kEntries = 0x83C148F0;
constexpr uint32_t kEntryCount = 0x834561F0;
constexpr uint32_t kCapacity = 160;
constexpr uint32_t kEntrySize = 304;

struct LayerDrawEntry {
  be<uint32_t> type;          // +0: 0 one matrix, 1 four, 2 three
  be<uint32_t> point;         // +4: 0 .. 31
  be<uint32_t> word_a;        // +8: command word A
  be<uint32_t> word_b;        // +12: command word B
  be<uint32_t> group;         // +16: 0 .. 3
  be<uint32_t> record_index;  // +20: into the layer point records
  be<uint32_t> part;          // +24: the mesh-part object
  be<float> sort_key;         // +28
  be<uint32_t> asset_id;      // +32
  uint8_t pad36[12];
  uint8_t matrices[4][64];  // +48
};
static_assert(offsetof(LayerDrawEntry, sort_key) == 28);
static_assert(offsetof(LayerDrawEntry, matrices) == 48);
static_assert(sizeof(LayerDrawEntry) == kEntrySize);

inline uint32_t entry_address(uint32_t index) { return kEntries + kEntrySize * index; }

// LayerLagVectors: one float4 per group and point (group x 32 + point).
constexpr uint32_t kLagVectors = 0x834559F0;
constexpr uint32_t kLagVectorCount = 128;
// PointPairTable: two float3 points A (+0) and B (+16) per group and point.
constexpr uint32_t kPointPairs = 0x833B74B8;

// Layer enable word: 1 once the layer shaders exist.
constexpr uint32_t kLayerEnable = 0x82BDCCD4;

// LayerShaderSet: seven vertex shaders, then three pixel shaders.
constexpr uint32_t kShaderSet = 0x83984A18;
constexpr uint32_t kShaderCount = 10;
constexpr uint32_t kVertexShaderCount = 7;

// LayerParamTable: 20 records {asset id, layer count, extent} each, the
// normal table and the one of events 2 to 6; the current parameters.
constexpr uint32_t kParamTable = 0x82BDCCE8;
constexpr uint32_t kEventParamTable = 0x82BDCDD8;
constexpr uint32_t kParamRecords = 20;
constexpr uint32_t kLayerCount = 0x82BDCCC8;
constexpr uint32_t kLayerExtent = 0x82BDCCCC;

// The comparator of the layer sort: sort key descending.
constexpr uint32_t kSortKeyComparator = 0x8253B8B0;

// ---- Per-frame commands ----
constexpr uint32_t kMeshDrawClass = 0x822A7930;    // 96 bytes
constexpr uint32_t kMatrixSet3Class = 0x822A799C;  // 208 bytes, type 1
constexpr uint32_t kMatrixSet2Class = 0x822A7978;  // 144 bytes, type 2
constexpr uint32_t kLayerShadeClass = 0x823BD3F8;  // 48 bytes

struct LayerShadeCommand {
  be<uint32_t> class_word;  // +0
  be<uint32_t> next;        // +4
  uint8_t pad8[8];
  be<float> depth[4];         // +16: (F, F x N, F - N, K)
  be<uint32_t> shader_mode;   // +32
  be<uint32_t> record_index;  // +36
  be<float> f;                // +40
  be<uint32_t> select;        // +44: pixel shader 0 dispatcher pass, 1 render-root pass
};
static_assert(offsetof(LayerShadeCommand, depth) == 16);
static_assert(offsetof(LayerShadeCommand, select) == 44);
static_assert(sizeof(LayerShadeCommand) == 48);

}  // namespace velra::game::effect_passes::layers
