// The guest C runtime's block memory routines.
//
// Guest ranges are contiguous in host memory except across 0xE0000000, where
// the image is shifted by a page; a range that crosses that line is split.
#include "velra_pch.h"

namespace {

// Calls fn(host pointer, offset into the range, length) once per contiguous piece.
template <typename Fn>
void for_each_piece(uint8_t* base, uint32_t address, uint32_t size, Fn fn) {
  uint32_t done = 0;
  while (done < size) {
    const uint32_t at = address + done;
    uint32_t piece = size - done;
    if (at < guest::kHighRegionStart && piece > guest::kHighRegionStart - at) {
      piece = guest::kHighRegionStart - at;
    }
    fn(guest::host_ptr(base, at), done, piece);
    done += piece;
  }
}

void fill(uint8_t* base, uint32_t address, uint8_t value, uint32_t size) {
  for_each_piece(base, address, size,
                 [&](uint8_t* p, uint32_t, uint32_t n) { std::memset(p, value, n); });
}

}  // namespace

// memcpy: copies r5 bytes from r4 to r3; returns r3 (left as it is). Ranges
// that overlap by a caller's mistake are copied as memmove would, never torn.
PPC_FUNC_IMPL(__imp__sub_829EFE60) {
  const uint32_t dest = static_cast<uint32_t>(ctx.r3);
  const uint32_t src = static_cast<uint32_t>(ctx.r4);
  const uint32_t size = static_cast<uint32_t>(ctx.r5);
  const bool crosses = (uint64_t(dest) + size > guest::kHighRegionStart && dest < guest::kHighRegionStart) ||
                       (uint64_t(src) + size > guest::kHighRegionStart && src < guest::kHighRegionStart);
  if (!crosses) {
    std::memmove(guest::host_ptr(base, dest), guest::host_ptr(base, src), size);
  } else {
    for (uint32_t i = 0; i < size; ++i) {
      guest::store_u8(base, dest + i, guest::load_u8(base, src + i));
    }
  }
}

// memset: fills r5 bytes at r3 with the byte r4; returns r3.
PPC_FUNC_IMPL(__imp__sub_829F0480) {
  fill(base, static_cast<uint32_t>(ctx.r3), static_cast<uint8_t>(ctx.r4),
       static_cast<uint32_t>(ctx.r5));
}

// The platform library's fill: r5 bytes at r3 with the byte r4.
PPC_FUNC_IMPL(__imp__sub_82782250) {
  fill(base, static_cast<uint32_t>(ctx.r3), static_cast<uint8_t>(ctx.r4),
       static_cast<uint32_t>(ctx.r5));
}
