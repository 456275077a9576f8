// Fields of the block format's headers: the search for a header marker
// 0x8000, the length of a closing block 0x8001, the decoder's initial
// history, the loop description and the three mask-sequence parameters of
// the block decoder. All read bytes in guest memory within the count they
// are given, take no lock and keep no state.
#include <algorithm>
#include <string>

#include "platform/crt/crt.h"
#include "sound/stream_layer/format_records.h"
#include "velra_pch.h"

using namespace velra::game::stream_layer;
using guest::r32;

namespace {

constexpr uint16_t kHeaderMarker = 0x8000;
constexpr uint16_t kClosingMarker = 0x8001;

// Header fields, from the marker.
constexpr uint32_t kSizeField = 2;      // s16 header size
constexpr uint32_t kLoopWordField = 4;  // u32, the loop reader's ninth output
constexpr uint32_t kVersionField = 18;  // u8
constexpr uint8_t kLongVersion = 4;     // the longer layout

// The library's default mask-sequence parameters (first halfword of each
// word).
constexpr uint32_t kDefaultMaskParams[3] = {0x82E7D83C, 0x82E7D840, 0x82E7D844};
// Format of the number a coding type of 16 or more derives its parameters
// from.
constexpr uint32_t kMaskNumberFormat = 0x8204ADF0;
constexpr uint32_t kMaskTextBytes = 32;

int16_t load_s16(const uint8_t* base, uint32_t address) {
  return static_cast<int16_t>(guest::load_u16(base, address));
}

}  // namespace

// Finds the first header marker 0x8000 at an even offset of the r4 bytes at
// r3: r3 = 0 and its offset in the u16 at r5, or -1 and 0 there.
PPC_FUNC_IMPL(__imp__sub_829B7448) {
  const uint32_t bytes = r32(ctx.r3), out = r32(ctx.r5);
  const int64_t last = int64_t{static_cast<int32_t>(r32(ctx.r4))} - 1;
  for (int64_t offset = 0; offset < last; offset += 2) {
    const auto at = static_cast<uint32_t>(offset);
    if (guest::load_u16(base, bytes + at) == kHeaderMarker) {
      guest::store_u16(base, out, static_cast<uint16_t>(at));
      ctx.r3 = 0;
      return;
    }
  }
  guest::store_u16(base, out, 0);
  ctx.r3 = guest::sign_extend(-1);
}

// Length of the closing block at r3 (r4 bytes): r3 = 0 and its body length
// + 4 in the u16 at r5; -1 for fewer than 16 bytes, -2 for another marker,
// both without a write.
PPC_FUNC_IMPL(__imp__sub_829B78D8) {
  const uint32_t bytes = r32(ctx.r3);
  if (static_cast<int32_t>(r32(ctx.r4)) < 16) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  if (guest::load_u16(base, bytes) != kClosingMarker) {
    ctx.r3 = guest::sign_extend(-2);
    return;
  }
  guest::store_u16(base, r32(ctx.r5), static_cast<uint16_t>(guest::load_u16(base, bytes + 2) + 4));
  ctx.r3 = 0;
}

// Initial decoder history of the header at r3 (r4 bytes): pair A to r5 and
// pair B to r6 (two s16 each), from offsets 24 to 30 for version 4 and
// later, {0, 0} for earlier versions. r3 = 0, or -1 with nothing written
// for a short or unmarked header.
PPC_FUNC_IMPL(__imp__sub_829B7628) {
  const uint32_t header = r32(ctx.r3), a = r32(ctx.r5), b = r32(ctx.r6);
  const auto count = static_cast<int32_t>(r32(ctx.r4));
  if (count < 20 || guest::load_u16(base, header) != kHeaderMarker ||
      load_s16(base, header + kSizeField) < 16) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  if (guest::load_u8(base, header + kVersionField) >= kLongVersion) {
    if (count < 32 || load_s16(base, header + kSizeField) < 28) {
      ctx.r3 = guest::sign_extend(-1);
      return;
    }
    guest::store_u16(base, a, guest::load_u16(base, header + 24));
    guest::store_u16(base, b, guest::load_u16(base, header + 26));
    guest::store_u16(base, a + 2, guest::load_u16(base, header + 28));
    guest::store_u16(base, b + 2, guest::load_u16(base, header + 30));
  } else {
    guest::store_u32(base, a, 0);
    guest::store_u32(base, b, 0);
  }
  ctx.r3 = 0;
}

// Loop description of the header at r3 (r4 bytes): r5 = s32 first loop
// value, r6 = u16 loop flag, and when the flag is 1 r7 = u16, r8, r9, r10 =
// u32 loop fields and the ninth argument = the u32 at offset 4. The fields
// start at 32 for version 4, else at 20. r3 = 0; -1 for a short header;
// -2 for another marker or a flag other than 1.
PPC_FUNC_IMPL(__imp__sub_829B76B0) {
  const uint32_t header = r32(ctx.r3);
  const auto count = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t flag_out = r32(ctx.r6);
  guest::store_u16(base, flag_out, 0);
  if (count < 20) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  if (guest::load_u16(base, header) != kHeaderMarker) {
    ctx.r3 = guest::sign_extend(-2);
    return;
  }
  const int16_t size = load_s16(base, header + kSizeField);
  const bool long_layout = guest::load_u8(base, header + kVersionField) == kLongVersion;
  const int32_t least_count = long_layout ? 60 : 48, least_size = long_layout ? 56 : 44;
  if (size < 16 || count < least_count || size < least_size) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  const uint32_t loop = header + (long_layout ? 32 : 20);
  guest::store_u32(base, r32(ctx.r5), guest::sign_extend(load_s16(base, loop)));
  const uint16_t flag = guest::load_u16(base, loop + 2);
  guest::store_u16(base, flag_out, flag);
  if (flag != 1) {
    ctx.r3 = guest::sign_extend(-2);
    return;
  }
  guest::store_u16(base, r32(ctx.r7), guest::load_u16(base, loop + 6));
  guest::store_u32(base, r32(ctx.r8), guest::load_u32(base, loop + 8));
  guest::store_u32(base, r32(ctx.r9), guest::load_u32(base, loop + 12));
  guest::store_u32(base, r32(ctx.r10), guest::load_u32(base, loop + 16));
  guest::store_u32(base, guest::stack_arg<uint32_t>(ctx, base, 8),
                   guest::load_u32(base, header + kLoopWordField));
  ctx.r3 = 0;
}

// Mask-sequence parameters of the block decoder for StreamFormatRecord r3,
// header version r4 and coding type r5 (low bytes), into the s16 at r7, r8,
// r9: 0 before version 4 and below coding type 8; the record's own values
// for types 8 to 15 (taken from the library defaults while all three are
// 0); for types 16 and up derived from the number r6 formatted as text.
// r3 = 0.
PPC_FUNC_IMPL(__imp__sub_829B8B00) {
  const uint32_t address = r32(ctx.r3);
  const auto version = static_cast<uint8_t>(ctx.r4), coding = static_cast<uint8_t>(ctx.r5);
  const uint32_t out[3] = {r32(ctx.r7), r32(ctx.r8), r32(ctx.r9)};
  if (version >= kLongVersion && coding >= 16) {
    guest::Frame frame(ctx, base, 128);
    const uint32_t text = frame.local(80);
    ctx.r5 = r32(ctx.r6);
    std::u16string number;
    if (!velra::crt::format_narrow(base, kMaskNumberFormat,
                                   velra::crt::ArgumentReader::registers(ctx, base, 2), number)) {
      number.clear();
    }
    const size_t length = std::min<size_t>(number.size(), kMaskTextBytes - 1);
    velra::crt::put_units(base, text, number, false, length);
    velra::crt::put_terminator(base, text, length, false);
    ctx.r3 = text, ctx.r4 = 8, ctx.r5 = out[0], ctx.r6 = out[1], ctx.r7 = out[2];
    sub_829B8648(ctx, base);
  } else if (version >= kLongVersion && coding >= 8) {
    auto& record = format_record_at(base, address);
    if (record.mask_params[0].get() == 0 && record.mask_params[1].get() == 0 &&
        record.mask_params[2].get() == 0) {
      for (int i = 0; i < 3; ++i) {
        record.mask_params[i] = static_cast<int16_t>(guest::load_u16(base, kDefaultMaskParams[i]));
      }
    }
    for (int i = 0; i < 3; ++i) {
      guest::store_u16(base, out[i], static_cast<uint16_t>(record.mask_params[i].get()));
    }
  } else {
    for (const uint32_t o : out) guest::store_u16(base, o, 0);
  }
  ctx.r3 = 0;
}
