// Single-instance access to a PackedModel's part instances: the bounds-tested
// element lookups over its instance lists and node matrices, and the product
// local x placement that gives an instance its world matrix.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::packed_models {

// PackedModel offsets used by the instance code.
constexpr uint32_t kModelPlacement = 16;      // 64-byte placement matrix
constexpr uint32_t kModelInstanceLists = 80;  // dynamic array of 16-byte instance lists
constexpr uint32_t kModelNodeMatrices = 96;   // dynamic array of 64-byte matrices

// PartInstance: +0 local matrix, +64 world matrix, +128 u8 up-to-date flag.
constexpr uint32_t kPartInstanceBytes = 144;
constexpr uint32_t kInstanceWorld = 64;
constexpr uint32_t kInstanceFlag = 128;

// A x B for 64-byte row-major matrices in guest memory (row vectors from the
// left): each element is a four-term single-precision dot product summed in
// pairs, (x x' + y y') + (z z' + w w'), with the vector unit's flush of
// denormals. The result goes into `out` (which may alias neither input).
void multiply_matrices_pairwise(uint8_t* base, uint32_t a, uint32_t b, uint32_t out);

}  // namespace velra::game::packed_models
