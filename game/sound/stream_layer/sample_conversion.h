// The transfer step every plain sample format of the stream layer shares:
// frames of the record's source window become 16-bit big-endian samples in
// the owner's output planes (one plane, or for two channels a left plane and
// a right plane 2 x stride bytes further), then the consumed report follows.
// Formats differ only in their sample rule: how many source bytes a frame
// takes and which bytes make the high and the low byte of a sample, or which
// entry of a table of big-endian samples in the image a byte selects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"
#include "sound/stream_layer/format_records.h"
#include "velra_pch.h"

namespace velra::game::stream_layer {

// Sample rules: which bytes of a source frame make the high and the low byte
// of each output sample (kZeroByte: a low byte of 0). A one-plane frame takes
// mono_step bytes, a two-plane frame stereo_step; sample_bytes is the source
// bytes one channel's sample counts in the consumed report.
constexpr int kZeroByte = -1;

// 16-bit big-endian: byte 0 high, byte 1 low.
struct BigEndian16 {
  static constexpr uint32_t mono_step = 2, stereo_step = 4, sample_bytes = 2;
  static constexpr int mono_hi = 0, mono_lo = 1;
  static constexpr int left_hi = 0, left_lo = 1, right_hi = 2, right_lo = 3;
};

// 16-bit with the two bytes of each sample exchanged: byte 1 high, byte 0 low.
struct Swapped16 {
  static constexpr uint32_t mono_step = 2, stereo_step = 4, sample_bytes = 2;
  static constexpr int mono_hi = 1, mono_lo = 0;
  static constexpr int left_hi = 1, left_lo = 0, right_hi = 3, right_lo = 2;
};

// 16-bit little-endian with the channels split by byte: a two-plane frame
// holds both low bytes (left, right) and then both high bytes.
struct SplitLittleEndian16 {
  static constexpr uint32_t mono_step = 2, stereo_step = 4, sample_bytes = 2;
  static constexpr int mono_hi = 1, mono_lo = 0;
  static constexpr int left_hi = 2, left_lo = 0, right_hi = 3, right_lo = 1;
};

// 8-bit signed widened to 16 bits: the byte is the high byte, the low byte 0.
struct Widened8 {
  static constexpr uint32_t mono_step = 1, stereo_step = 2, sample_bytes = 1;
  static constexpr int mono_hi = 0, mono_lo = kZeroByte;
  static constexpr int left_hi = 0, left_lo = kZeroByte, right_hi = 1, right_lo = kZeroByte;
};

// 8-bit unsigned: the byte with its top bit inverted is the high byte, the
// low byte 0 (0x80 is silence).
struct Unsigned8 {
  static constexpr uint32_t mono_step = 1, stereo_step = 2, sample_bytes = 1;
  static constexpr int mono_hi = 0, mono_lo = kZeroByte;
  static constexpr int left_hi = 0, left_lo = kZeroByte, right_hi = 1, right_lo = kZeroByte;
  static constexpr uint8_t high_flip = 0x80;
};

// 8-bit table-coded: each byte selects one of 256 big-endian samples of the
// library's expansion table in the image.
struct TableCoded8 {
  static constexpr uint32_t mono_step = 1, stereo_step = 2, sample_bytes = 1;
  static constexpr int mono_hi = 0, mono_lo = kZeroByte;
  static constexpr int left_hi = 0, left_lo = kZeroByte, right_hi = 1, right_lo = kZeroByte;
  static constexpr uint32_t table = 0x82AA2D20;
};

namespace detail {

// What a rule adds to the byte selection: the bits flipped in the high byte,
// and the guest address of its sample table (0: none).
template <typename Rule>
constexpr uint8_t high_flip() {
  if constexpr (requires { Rule::high_flip; }) {
    return Rule::high_flip;
  } else {
    return 0;
  }
}
template <typename Rule>
constexpr uint32_t table_of() {
  if constexpr (requires { Rule::table; }) {
    return Rule::table;
  } else {
    return 0;
  }
}
constexpr uint32_t kTableBytes = 512;

// A guest range that lies in one piece of host memory: below the 4 GiB end
// and not across the shifted high region.
inline bool contiguous(uint32_t address, uint64_t size) {
  return uint64_t{address} + size <= (uint64_t{1} << 32) &&
         !guest::crosses_high_region(address, static_cast<uint32_t>(size));
}

template <int Index>
uint8_t frame_byte(const uint8_t* frame) {
  if constexpr (Index == kZeroByte) {
    return 0;
  } else {
    return frame[Index];
  }
}

// Writes the big-endian sample made of the frame's bytes Hi and Lo at out,
// or for a table rule the table entry that byte Hi selects.
template <typename Rule, int Hi, int Lo>
void put_sample(uint8_t* out, const uint8_t* frame, const uint8_t* table) {
  if constexpr (table_of<Rule>() != 0) {
    std::memcpy(out, table + 2 * frame[Hi], 2);
  } else {
    out[0] = static_cast<uint8_t>(frame_byte<Hi>(frame) ^ high_flip<Rule>());
    out[1] = frame_byte<Lo>(frame);
  }
}

inline bool overlap(const uint8_t* a, uint64_t a_size, const uint8_t* b, uint64_t b_size) {
  return a < b + b_size && b < a + a_size;
}

// The plain loops over host memory; the ranges are known not to overlap.
// They ask for the compiler's full vector cost model, which the -O2 build
// leaves at its cheapest: with it the byte shuffles become vector code.
#define VELRA_VECTOR_LOOP [[gnu::optimize("vect-cost-model=dynamic")]]

template <typename Rule>
VELRA_VECTOR_LOOP void convert_two_planes(const uint8_t* __restrict s, uint8_t* __restrict l,
                                          uint8_t* __restrict r, size_t n,
                                          const uint8_t* __restrict table) {
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* f = s + i * Rule::stereo_step;
    put_sample<Rule, Rule::left_hi, Rule::left_lo>(l + 2 * i, f, table);
    put_sample<Rule, Rule::right_hi, Rule::right_lo>(r + 2 * i, f, table);
  }
}

template <typename Rule>
VELRA_VECTOR_LOOP void convert_one_plane(const uint8_t* __restrict s, uint8_t* __restrict l,
                                         size_t n, const uint8_t* __restrict table) {
  for (size_t i = 0; i < n; ++i) {
    put_sample<Rule, Rule::mono_hi, Rule::mono_lo>(l + 2 * i, s + i * Rule::mono_step, table);
  }
}

#undef VELRA_VECTOR_LOOP

}  // namespace detail

// Converts n > 0 frames from source into the planes at out (left) and, for
// two planes, out + 2 x stride, starting at sample `position`. Guest
// addresses wrap at 4 GiB as the guest's do; overlapping ranges convert
// frame by frame in order, as the guest's loop does.
template <typename Rule>
void convert_frames(uint8_t* base, uint32_t source, uint32_t out, uint32_t stride,
                    uint32_t position, uint32_t n, bool two_planes) {
  const uint32_t left = out + 2 * position;
  const uint32_t right = out + 2 * (stride + position);
  const uint32_t step = two_planes ? Rule::stereo_step : Rule::mono_step;
  const uint64_t plane_bytes = uint64_t{n} * 2;
  constexpr uint32_t table = detail::table_of<Rule>();
  const bool fast = (table == 0 || detail::contiguous(table, detail::kTableBytes)) &&
                    detail::contiguous(source, uint64_t{n} * step) &&
                    detail::contiguous(left, plane_bytes) &&
                    (!two_planes || detail::contiguous(right, plane_bytes));
  if (fast) {
    const uint8_t* s = guest::host_ptr(base, source);
    uint8_t* l = guest::host_ptr(base, left);
    uint8_t* r = two_planes ? guest::host_ptr(base, right) : l;
    const uint64_t source_bytes = uint64_t{n} * step;
    if (!detail::overlap(s, source_bytes, l, plane_bytes) &&
        (!two_planes || (!detail::overlap(s, source_bytes, r, plane_bytes) &&
                         !detail::overlap(l, plane_bytes, r, plane_bytes)))) {
      const uint8_t* t = table != 0 ? guest::host_ptr(base, table) : nullptr;
      if (two_planes) {
        detail::convert_two_planes<Rule>(s, l, r, n, t);
      } else {
        detail::convert_one_plane<Rule>(s, l, n, t);
      }
      return;
    }
  }
  // Table entries loaded from the image, for a table the fast path cannot
  // reach in one piece.
  uint8_t entries[detail::kTableBytes] = {};
  if constexpr (table != 0) {
    for (uint32_t k = 0; k < detail::kTableBytes; ++k) entries[k] = guest::load_u8(base, table + k);
  }
  uint8_t frame[4] = {};
  uint8_t sample[2] = {};
  for (uint32_t i = 0; i < n; ++i) {
    for (uint32_t k = 0; k < step; ++k) frame[k] = guest::load_u8(base, source + i * step + k);
    if (two_planes) {
      detail::put_sample<Rule, Rule::left_hi, Rule::left_lo>(sample, frame, entries);
      guest::store_u8(base, left + 2 * i, sample[0]);
      guest::store_u8(base, left + 2 * i + 1, sample[1]);
      detail::put_sample<Rule, Rule::right_hi, Rule::right_lo>(sample, frame, entries);
      guest::store_u8(base, right + 2 * i, sample[0]);
      guest::store_u8(base, right + 2 * i + 1, sample[1]);
    } else {
      detail::put_sample<Rule, Rule::mono_hi, Rule::mono_lo>(sample, frame, entries);
      guest::store_u8(base, left + 2 * i, sample[0]);
      guest::store_u8(base, left + 2 * i + 1, sample[1]);
    }
  }
}

// One transfer step on the StreamFormatRecord in r3. In state 1 with the
// record's decode job idle: the output query callback runs, the frames that
// fit the plane, the reported room and the window are converted, +144 and
// +148 record them and the state becomes 2. In state 2 (also right after):
// the consumed callback runs and the state becomes 3. Other states: nothing.
template <typename Rule>
void transfer_step(PPCContext& ctx, uint8_t* base) {
  const uint32_t address = guest::r32(ctx.r3);
  auto& record = format_record_at(base, address);
  if (record.transfer.get() == kTransferFilled) {
    ctx.r3 = record.job.get();
    sub_829B9EF0(ctx, base);
    if (guest::r32(ctx.r3) == 0) {
      ctx.r3 = record.query_user.get();
      ctx.r4 = address + offsetof(StreamFormatRecord, write_position);
      ctx.r5 = address + offsetof(StreamFormatRecord, room);
      ctx.r6 = address + offsetof(StreamFormatRecord, query_third);
      guest::call_indirect(ctx, base, record.query.get());
      const int32_t position = record.write_position;
      auto n = static_cast<int32_t>(static_cast<uint32_t>(record.conv_capacity.get()) -
                                    static_cast<uint32_t>(position));
      if (record.room.get() < n) n = record.room;
      if (record.source_frames.get() < n) n = record.source_frames;
      const uint8_t channels = record.channels;
      if (n > 0) {
        convert_frames<Rule>(
            base, record.source, record.conv_base, static_cast<uint32_t>(record.conv_stride.get()),
            static_cast<uint32_t>(position), static_cast<uint32_t>(n), channels == 2);
      }
      record.last_frames = n;
      record.last_bytes =
          static_cast<int32_t>(static_cast<uint32_t>(n) * channels * Rule::sample_bytes);
      record.transfer = kTransferConverted;
    }
  }
  if (record.transfer.get() == kTransferConverted) {
    ctx.r3 = record.consumed_user.get();
    ctx.r4 = guest::sign_extend(record.last_bytes);
    ctx.r5 = guest::sign_extend(record.last_frames);
    guest::call_indirect(ctx, base, record.consumed.get());
    record.transfer = kTransferReported;
  }
}

}  // namespace velra::game::stream_layer
