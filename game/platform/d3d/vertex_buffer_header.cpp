// Setting up the header of a vertex buffer whose data the caller places
// itself: the resource header of a vertex buffer and its fetch words, the
// data address left 0 for the offsetting call that follows.
#include "d3d.h"
#include "velra_pch.h"

namespace {

using namespace velra::platform::d3d;
using guest::r32;

constexpr uint32_t kVertexFetchKind = 3;  // low two bits of the first fetch word
constexpr uint32_t kSizeMask = 0x03FFFFFC;

}  // namespace

// Vertex-buffer header set-up: r3 = length in bytes, r4 = usage, r5 = pool,
// r6 = format (the callers pass 0), r7 = the 32-byte header. Writes a vertex
// buffer's resource header (one reference, no fence, no open lock), the
// fetch word +24 with the vertex kind and data address 0 and the size word
// +28 with the length rounded down to whole words. Logged {length, header}.
PPC_FUNC_IMPL(__imp__sub_8286EA80) {
  const uint32_t length = r32(ctx.r3), header_address = r32(ctx.r7);
  record_call(0x8286EA80, "SetVertexBufferHeader", {length, header_address});
  auto& header = guest::at<ResourceHeader>(base, header_address);
  header.common = kResourceVertexBuffer;
  header.reference_count = 1;
  header.fence = 0;
  header.read_fence = 0;
  header.identifier = 0;
  header.base_flush = 0;
  guest::store_u32(base, header_address + sizeof(ResourceHeader), kVertexFetchKind);
  guest::store_u32(base, header_address + sizeof(ResourceHeader) + 4, length & kSizeMask);
}
