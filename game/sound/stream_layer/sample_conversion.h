// The transfer step every plain sample format of the stream layer shares:
// frames of the record's source window become 16-bit big-endian samples in
// the owner's output planes (one plane, or for two channels a left plane and
// a right plane 2 x stride bytes further), then the consumed report follows.
// Formats differ only in their sample rule: how many source bytes a frame
// takes and which bytes make the high and the low byte of a sample.
#pragma once

#include <cstdint>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"
#include "sound/stream_layer/format_records.h"
#include "velra_pch.h"

namespace velra::game::stream_layer {

// Sample rules. mono(p) is the sample of a one-plane frame at p; left(p) and
// right(p) are the two samples of a two-plane frame at p. sample_bytes is
// the source bytes one channel's sample counts in the consumed report.

// 16-bit big-endian: byte 0 high, byte 1 low.
struct BigEndian16 {
  static constexpr uint32_t mono_step = 2, stereo_step = 4, sample_bytes = 2;
  static uint16_t mono(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
  static uint16_t left(const uint8_t* p) { return mono(p); }
  static uint16_t right(const uint8_t* p) { return mono(p + 2); }
};

// 16-bit with the two bytes of each sample exchanged: byte 1 high, byte 0 low.
struct Swapped16 {
  static constexpr uint32_t mono_step = 2, stereo_step = 4, sample_bytes = 2;
  static uint16_t mono(const uint8_t* p) { return static_cast<uint16_t>(p[1] << 8 | p[0]); }
  static uint16_t left(const uint8_t* p) { return mono(p); }
  static uint16_t right(const uint8_t* p) { return mono(p + 2); }
};

// 16-bit little-endian with the channels split by byte: a two-plane frame
// holds both low bytes (left, right) and then both high bytes.
struct SplitLittleEndian16 {
  static constexpr uint32_t mono_step = 2, stereo_step = 4, sample_bytes = 2;
  static uint16_t mono(const uint8_t* p) { return static_cast<uint16_t>(p[1] << 8 | p[0]); }
  static uint16_t left(const uint8_t* p) { return static_cast<uint16_t>(p[2] << 8 | p[0]); }
  static uint16_t right(const uint8_t* p) { return static_cast<uint16_t>(p[3] << 8 | p[1]); }
};

// 8-bit signed widened to 16 bits: the byte is the high byte, the low byte 0.
struct Widened8 {
  static constexpr uint32_t mono_step = 1, stereo_step = 2, sample_bytes = 1;
  static uint16_t mono(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8); }
  static uint16_t left(const uint8_t* p) { return mono(p); }
  static uint16_t right(const uint8_t* p) { return mono(p + 1); }
};

namespace detail {

// A guest range that lies in one piece of host memory: below the 4 GiB end
// and not across the shifted high region.
inline bool contiguous(uint32_t address, uint64_t size) {
  return uint64_t{address} + size <= (uint64_t{1} << 32) &&
         !guest::crosses_high_region(address, static_cast<uint32_t>(size));
}

inline void put_sample(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value >> 8);
  p[1] = static_cast<uint8_t>(value);
}

}  // namespace detail

// Converts n > 0 frames from source into the planes at out (left) and, for
// two planes, out + 2 x stride, starting at sample `position`. Guest
// addresses wrap at 4 GiB as the guest's do.
template <typename Rule>
void convert_frames(uint8_t* base, uint32_t source, uint32_t out, uint32_t stride,
                    uint32_t position, uint32_t n, bool two_planes) {
  const uint32_t left = out + 2 * position;
  const uint32_t right = out + 2 * (stride + position);
  const uint32_t step = two_planes ? Rule::stereo_step : Rule::mono_step;
  const uint64_t plane_bytes = uint64_t{n} * 2;
  const bool fast = detail::contiguous(source, uint64_t{n} * step) &&
                    detail::contiguous(left, plane_bytes) &&
                    (!two_planes || detail::contiguous(right, plane_bytes));
  if (fast) {
    const uint8_t* s = guest::host_ptr(base, source);
    uint8_t* l = guest::host_ptr(base, left);
    if (two_planes) {
      uint8_t* r = guest::host_ptr(base, right);
      for (uint32_t i = 0; i < n; ++i, s += Rule::stereo_step) {
        detail::put_sample(l + 2 * i, Rule::left(s));
        detail::put_sample(r + 2 * i, Rule::right(s));
      }
    } else {
      for (uint32_t i = 0; i < n; ++i, s += Rule::mono_step) {
        detail::put_sample(l + 2 * i, Rule::mono(s));
      }
    }
    return;
  }
  uint8_t frame[4] = {};
  for (uint32_t i = 0; i < n; ++i) {
    for (uint32_t k = 0; k < step; ++k) frame[k] = guest::load_u8(base, source + i * step + k);
    if (two_planes) {
      guest::store_u16(base, left + 2 * i, Rule::left(frame));
      guest::store_u16(base, right + 2 * i, Rule::right(frame));
    } else {
      guest::store_u16(base, left + 2 * i, Rule::mono(frame));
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
