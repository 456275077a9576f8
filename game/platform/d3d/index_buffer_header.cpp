// Setting up the header of an index buffer whose data the caller places
// itself: the resource header of an index buffer, its data address (the
// offset, to which the offsetting call that follows adds the data's base)
// and its length.
#include "d3d.h"
#include "velra_pch.h"

namespace {

using namespace velra::platform::d3d;
using guest::r32;

// The index format code lives in bits 4-7 of the common word, next to the
// resource type (1: 16-bit indices, the only format the game asks for).
constexpr uint32_t kIndexFormatShift = 4;
constexpr uint32_t kIndexFormatMask = 0xF;

}  // namespace

// Index-buffer header set-up: r3 = length in bytes, r4 = usage, r5 = index
// format code, r6 = pool, r7 = offset of the data, r8 = the 32-byte header.
// Writes an index buffer's resource header (one reference, no fence, no open
// lock, the format code beside the type), the data address word +24 = the
// offset and the length word +28. Logged {length, format, header}.
PPC_FUNC_IMPL(__imp__sub_8286EB18) {
  const uint32_t length = r32(ctx.r3), format = r32(ctx.r5);
  const uint32_t header_address = r32(ctx.r8);
  record_call(0x8286EB18, "SetIndexBufferHeader", {length, format, header_address});
  if (header_address == 0) {
    log_error("SetIndexBufferHeader without a header");
    return;
  }
  auto& header = guest::at<ResourceHeader>(base, header_address);
  header.common = kResourceIndexBuffer | ((format & kIndexFormatMask) << kIndexFormatShift);
  header.reference_count = 1;
  header.fence = 0;
  header.read_fence = 0;
  header.identifier = 0;
  header.base_flush = 0;
  guest::store_u32(base, header_address + sizeof(ResourceHeader), r32(ctx.r7));
  guest::store_u32(base, header_address + sizeof(ResourceHeader) + 4, length);
}
