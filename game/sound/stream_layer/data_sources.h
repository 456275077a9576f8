// Buffer objects of the stream layer: the memory data source, which offers a
// block of guest memory that already holds data as kind-1 data, and the
// region-list buffer, which keeps for each of four kinds an ordered list of
// regions in nodes of a caller's array. Both live in fixed pools under the
// file-system lock; records are big-endian in guest memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"

namespace velra::game::stream_layer {

using guest::be;

// ---- Memory data sources ---------------------------------------------------

// Invariant: unconsumed + read offset = size while every region given back is
// the tail of the last one acquired.
struct MemoryDataSource {
  be<uint32_t> table;       // +0 interface table, kMemorySourceTable
  be<uint32_t> in_use;      // +4 1 in use, 0 free
  be<uint32_t> name;        // +8 name text, kMemorySourceName
  be<int32_t> unconsumed;   // +12 bytes not yet consumed
  be<int32_t> read_offset;  // +16 from the block's base
  be<uint32_t> block;       // +20 base address of the block
  be<int32_t> size;         // +24 size of the block
  be<uint32_t> on_error;    // +28 error callback, called (user, -3)
  be<uint32_t> error_user;  // +32
};
static_assert(offsetof(MemoryDataSource, unconsumed) == 12);
static_assert(offsetof(MemoryDataSource, on_error) == 28);
static_assert(sizeof(MemoryDataSource) == 36);

constexpr uint32_t kMemorySourcePool = 0x83DD63E0;  // 48 records
constexpr uint32_t kMemorySourceCount = 48;
constexpr uint32_t kMemorySourceTable = 0x82AA2AD0;
constexpr uint32_t kMemorySourceName = 0x82049988;
constexpr uint32_t kMemorySourceNotice = 0x82049998;  // the default error callback's text

// ---- Region-list buffers ---------------------------------------------------

constexpr uint32_t kRegionKinds = 4;

struct RegionListBuffer {
  be<uint32_t> table;                // +0 interface table
  uint8_t in_use;                    // +4 1 in use
  uint8_t merge;                     // +5 1 = join contiguous regions
  uint8_t pad6[2];                   //
  be<uint32_t> name;                 // +8 name text
  be<uint32_t> nodes;                // +12 address of the node array
  be<int32_t> node_count;            // +16
  be<uint32_t> free_nodes;           // +20 head of the free-node list
  be<uint32_t> heads[kRegionKinds];  // +24 head of the list of kind 0 to 3
  be<uint32_t> on_error;             // +40 error callback, called (user, -3)
  be<uint32_t> error_user;           // +44
};
static_assert(offsetof(RegionListBuffer, in_use) == 4);
static_assert(offsetof(RegionListBuffer, nodes) == 12);
static_assert(offsetof(RegionListBuffer, heads) == 24);
static_assert(offsetof(RegionListBuffer, on_error) == 40);
static_assert(sizeof(RegionListBuffer) == 48);

// One node of a caller's node array.
struct RegionNode {
  be<uint32_t> next;     // +0 0 = end of its list
  be<uint32_t> unused;   // +4
  be<uint32_t> address;  // +8 region address
  be<int32_t> length;    // +12 region length
};
static_assert(sizeof(RegionNode) == 16);

constexpr uint32_t kRegionListPool = 0x83DD51E0;  // 96 records
constexpr uint32_t kRegionListCount = 96;

// ---- Bodies of the checked operations (data_source_operations.csv) --------

void source_close(PPCContext& ctx, uint8_t* base);
void source_name(PPCContext& ctx, uint8_t* base);
void source_set_error_callback(PPCContext& ctx, uint8_t* base);
void source_rewind(PPCContext& ctx, uint8_t* base);
void source_size_of_kind(PPCContext& ctx, uint8_t* base);
void source_acquire(PPCContext& ctx, uint8_t* base);
void source_commit(PPCContext& ctx, uint8_t* base);
void source_give_back(PPCContext& ctx, uint8_t* base);
void source_available(PPCContext& ctx, uint8_t* base);
void source_total_size(PPCContext& ctx, uint8_t* base);

void region_list_close(PPCContext& ctx, uint8_t* base);
void region_list_name(PPCContext& ctx, uint8_t* base);
void region_list_reset(PPCContext& ctx, uint8_t* base);
void region_list_size_of_kind(PPCContext& ctx, uint8_t* base);
void region_list_acquire(PPCContext& ctx, uint8_t* base);
void region_list_set_error_callback(PPCContext& ctx, uint8_t* base);
void region_list_append(PPCContext& ctx, uint8_t* base);
void region_list_front_insert(PPCContext& ctx, uint8_t* base);
void region_list_available(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::stream_layer
