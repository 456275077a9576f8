// The vertex buffers of a packed model bundle, found by their number among the
// bundle's vertex-buffer resources.
#include "velra_pch.h"

namespace {

// The record of resource k of a bundle: bundle + 12 + the record offset of
// resource entry k (entries of 16 bytes from bundle + 16, offset at +4).
uint32_t resource_record(const uint8_t* base, uint32_t bundle, uint32_t k) {
  return bundle + 12 + guest::load_u32(base, bundle + 20 + 16 * k);
}

}  // namespace

// Vertex buffer n of a packed model: r3 = PackedModel (word +0 its bundle), r4
// = n. Returns in r3 the record of resource (first vertex-buffer index of the
// directory, the record of resource 0, at +20) + n. The index is not tested
// against the resource count: the model's own parts only name buffers it has.
PPC_FUNC_IMPL(__imp__sub_8248A818) {
  const uint32_t bundle = guest::load_u32(base, guest::r32(ctx.r3));
  const uint32_t directory = resource_record(base, bundle, 0);
  const uint32_t k = guest::load_u32(base, directory + 20) + guest::r32(ctx.r4);
  ctx.r3 = resource_record(base, bundle, k);
}
