// The set-up of a location scene class: it hands the ground description of
// the current location to a ground service object and registers the
// location's conditions with the condition list.
#pragma once

#include <cstdint>
#include <span>

#include "guest.h"

namespace velra::game::location_scenes {

// The two ground service objects; their methods are reached through their
// class tables only.
constexpr uint32_t kGroundService = 0x82E2DB50;
constexpr uint32_t kSecondGroundService = 0x82E2DC90;
constexpr uint32_t kGroundConditions = 0;  // r4 = the condition word's address
constexpr uint32_t kGroundArrays = 2;      // r4, r5, r6, r7 = arrays and counts, f1
constexpr uint32_t kGroundGrid = 4;        // r4 = grid, f1-f5, r10 and the stack word

// One data block pointer per scene slot; the block's words are offsets, from
// the block, of its ground headers. A header's five words are offsets, from
// the header, of the first and second arrays, the grid, the list table and
// the condition entries.
constexpr uint32_t kLocationData = 0x839850A8;
constexpr uint32_t kConditionList = 0x82E2DBD0;  // +4 count, +8 list table, +12 entries

// One ground service handed the arrays and the grid of one header.
struct GroundStage {
  uint32_t service;              // kGroundService or kSecondGroundService
  uint32_t header;               // header k of the data block: H = P + word(P + 4k)
  uint32_t first_count;          // with the first array (r5)
  uint32_t second_count;         // with the second array (r7)
  uint32_t arrays_float;         // address of the float handed with the arrays (f1)
  uint32_t grid_floats[5];       // addresses of the grid's floats f1 to f5
  uint32_t grid_columns;         // r10
  uint32_t grid_rows;            // the first stack argument word (r1 + 84), also in r8
  bool grid_word_in_r9 = false;  // r9 of the grid call = the header's third offset word
};

// A class's set-up: the condition word is reset to condition 1 alone, the
// primary stage runs, the condition list takes the header's list table and
// `conditions` entries and is evaluated once; then any further stages run
// (they touch neither the condition word nor the list).
struct LocationSetupRow {
  GroundStage ground;
  uint32_t conditions;
  std::span<const GroundStage> more_stages{};
  // Nothing is done while the slot's data block pointer is 0 (no location
  // loaded): its headers would be read from address 0.
  bool skip_unloaded = false;
};

void location_setup(PPCContext& ctx, uint8_t* base, const LocationSetupRow& row);

// One stage on its own: arrays (slot 2), grid (slot 4), the condition word's
// address (slot 0).
void ground_stage(PPCContext& ctx, uint8_t* base, const GroundStage& stage);

}  // namespace velra::game::location_scenes
