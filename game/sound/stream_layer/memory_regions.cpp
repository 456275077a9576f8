// Memory regions {u32 address, u32 length} that buffer objects hand out.
#include <algorithm>

#include "sound/stream_layer/stream_readers.h"
#include "velra_pch.h"

using namespace velra::game::stream_layer;
using guest::r32;

// Splits region r3 after at most r4 bytes: the head {address, min(length,
// r4)} goes to r5 (which may be r3 itself), the rest {address + head, length
// - head} to r6, with address 0 when nothing remains. No result.
PPC_FUNC_IMPL(__imp__sub_829B67B8) {
  const MemRegion source = guest::at<MemRegion>(base, r32(ctx.r3));
  const uint32_t length = source.length;
  const uint32_t head = std::min(length, r32(ctx.r4));
  const uint32_t rest = length - head;
  auto& head_out = guest::at<MemRegion>(base, r32(ctx.r5));
  head_out.address = source.address.get();
  head_out.length = head;
  auto& rest_out = guest::at<MemRegion>(base, r32(ctx.r6));
  rest_out.address = rest != 0 ? source.address + head : 0;
  rest_out.length = rest;
}
