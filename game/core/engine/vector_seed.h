// Start value of the engine's 4-lane vector generator.
#pragma once

#include <array>
#include <cstdint>

namespace velra::game::engine {

// Guest globals of the vector generator this seed uses.
constexpr uint32_t kVectorSeedMask1 = 0x83DC7460;
constexpr uint32_t kVectorSeedMask2 = 0x83DC7470;
constexpr uint32_t kVectorSeedShift1 = 0x83DC7480;
constexpr uint32_t kVectorSeedShift2 = 0x83DC7490;
constexpr uint32_t kVectorSeedShift3 = 0x83DC74A0;
constexpr uint32_t kVectorSeed = 0x83DC74C0;

// The four words the seed routine mixes: the tick readings plus these.
constexpr std::array<uint32_t, 4> kVectorSeedOffsets = {758969, 254791, 546283, 861037};

// Four state steps of the generator (masks and shift counts read from guest
// memory once) over x0; no output transformation.
std::array<uint32_t, 4> mix_vector_seed(const uint8_t* base, std::array<uint32_t, 4> x0);

}  // namespace velra::game::engine
