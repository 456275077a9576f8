// A loaded race model in guest memory for the race drawing tests: the model
// cell, its packed model with one instance per part, the data block with the
// mesh section (R1) and the draw-description section (R2), and a recorder of
// the draw submissions of part commands.
#pragma once

#include <cstdint>
#include <vector>

#include "guest.h"

namespace velra::test::race_models {

constexpr uint32_t kPartCommandTable = 0x822A78C4;
constexpr uint32_t kModelSlots = 0x839471FC;
constexpr uint32_t kRacerActive = 0x834CD948;
constexpr uint32_t kRaceEntries = 0x834D8ABC;

// Where the pieces of a model placed at `at` lie (the area spans 0x1000 bytes).
constexpr uint32_t packed_model(uint32_t at) { return at + 0x10; }
constexpr uint32_t mesh_word(uint32_t at, uint32_t k) {
  return 0xA000 + (at >> 12 & 0xFF) + 0x100 * k;
}
constexpr uint32_t description(uint32_t at, uint32_t k) { return at + 0x900 + 0x10 * k; }
constexpr uint32_t instance(uint32_t at, uint32_t k) { return at + 0x400 + 144 * k; }

// The model cell at `at`: `meshes` parts in R1 (each with one instance) and
// `descriptions` words in R2, the placement the identity.
inline void place_model(uint8_t* base, uint32_t at, uint32_t meshes, uint32_t descriptions) {
  using guest::store_f32;
  using guest::store_u32;
  const uint32_t model = packed_model(at), data = at + 0x200;
  store_u32(base, at, model);
  store_u32(base, model, data);
  for (uint32_t i = 0; i < 4; ++i) store_f32(base, model + 16 + 20 * i, 1.0f);
  const uint32_t lists = at + 0x100;
  store_u32(base, model + 80 + 4, lists);
  store_u32(base, model + 80 + 8, lists + 16 * meshes);
  for (uint32_t k = 0; k < meshes; ++k) {
    store_u32(base, lists + 16 * k + 4, instance(at, k));
    store_u32(base, lists + 16 * k + 8, instance(at, k) + 144);
  }
  store_u32(base, data + 36, 0x40);
  store_u32(base, data + 52, 0x80);
  store_u32(base, data + 0x40 + 32, meshes);
  store_u32(base, data + 0x40 + 44, at + 0x300);
  store_u32(base, data + 0x80 + 32, descriptions);
  store_u32(base, data + 0x80 + 44, at + 0x340);
  for (uint32_t k = 0; k < meshes; ++k) store_u32(base, at + 0x300 + 4 * k, mesh_word(at, k));
  for (uint32_t k = 0; k < descriptions; ++k)
    store_u32(base, at + 0x340 + 4 * k, description(at, k));
}

// One submission: the part command and the draw description handed over.
struct Submission {
  uint32_t command;
  uint32_t description;
  bool operator==(const Submission&) const = default;
};

// Makes slot 1 (opacity) of the part command's class table the test function
// `fake_address` (which the caller installs with `record_submission`): it
// records the submission and answers opacity 0, so that the submission draws
// nothing further.
inline void route_opacity(uint8_t* base, uint32_t fake_address) {
  guest::store_u32(base, kPartCommandTable + 4, fake_address);
}
inline void record_submission(std::vector<Submission>& out, PPCContext& c) {
  out.push_back({guest::r32(c.r3), guest::r32(c.r4)});
  c.f1 = 0.0;
}

}  // namespace velra::test::race_models
