// The compressed-audio header that begins with the big-endian word 0x8000:
// its fixed part, version and key kind, filter cutoff and 'AINF' chunk
// readers, and the open that fills a stream's format record from them for
// the library's block decoder (encoding types below 5) or for an external
// decoder (5 and up). The readers read only within the byte count they are
// given and take no lock.
#include "sound/stream_layer/format_records.h"
#include "velra_pch.h"

using namespace velra::game::stream_layer;
using guest::r32;

namespace {

constexpr uint16_t kSignature = 0x8000;
constexpr uint32_t kOffsetField = 2;       // u16: data offset - 4
constexpr uint32_t kVersionField = 18;     // u8
constexpr uint32_t kKeyKindField = 19;     // u8
constexpr uint32_t kCutoffField = 16;      // u16
constexpr uint8_t kLongVersion = 4;        // the layout with the sample history
constexpr uint32_t kAinfTag = 0x41494E46;  // 'AINF'
constexpr uint32_t kAinfBytes = 32;
constexpr int8_t kExternalTypes = 5;  // encoding types from here on

constexpr int32_t kShort = -1, kNoSignature = -2;

// The first check of every reader: at least `least` bytes and the
// signature; then a data offset field of at least `least_offset`.
int32_t check(const uint8_t* base, uint32_t header, int32_t count, int32_t least,
              uint32_t least_offset) {
  if (count < least) return kShort;
  if (guest::load_u16(base, header) != kSignature) return kNoSignature;
  if (guest::load_u16(base, header + kOffsetField) < least_offset) return kShort;
  return 0;
}

void answer(PPCContext& ctx, int32_t result) { ctx.r3 = guest::sign_extend(result); }

int32_t result_of(const PPCContext& ctx) { return static_cast<int32_t>(r32(ctx.r3)); }

}  // namespace

// Fixed part of the header at r3 (r4 bytes): r5 = u16 data offset (the
// field at 2 plus 4), bytes 4 to 7 to the bytes at r6 (type), r8 (block
// size), r7 (bits) and r9 (channels), r10 = u32 rate, the ninth argument =
// u32 total, the tenth = samples per block ((block size x 8 - 16) / bits,
// signed, 0 for 0 bits). r3 = 0, -1 for fewer than 16 bytes, -2 without the
// signature.
PPC_FUNC_IMPL(__imp__sub_829B7498) {
  const uint32_t header = r32(ctx.r3);
  const auto count = static_cast<int32_t>(r32(ctx.r4));
  if (count < 16) return answer(ctx, kShort);
  if (guest::load_u16(base, header) != kSignature) return answer(ctx, kNoSignature);
  guest::store_u16(base, r32(ctx.r5),
                   static_cast<uint16_t>(guest::load_u16(base, header + kOffsetField) + 4));
  const uint8_t type = guest::load_u8(base, header + 4);
  const uint8_t block = guest::load_u8(base, header + 5);
  const uint8_t bits = guest::load_u8(base, header + 6);
  guest::store_u8(base, r32(ctx.r6), type);
  guest::store_u8(base, r32(ctx.r8), block);
  guest::store_u8(base, r32(ctx.r7), bits);
  guest::store_u8(base, r32(ctx.r9), guest::load_u8(base, header + 7));
  guest::store_u32(base, r32(ctx.r10), guest::load_u32(base, header + 8));
  guest::store_u32(base, guest::stack_arg<uint32_t>(ctx, base, 8),
                   guest::load_u32(base, header + 12));
  const int32_t per_block =
      guest::divw(static_cast<int8_t>(block) * 8 - 16, static_cast<int8_t>(bits));
  guest::store_u32(base, guest::stack_arg<uint32_t>(ctx, base, 9),
                   static_cast<uint32_t>(per_block));
  answer(ctx, 0);
}

// Version and key kind of the header at r3 (r4 bytes) into the bytes at r5
// and r6. r3 = 0, -1 or -2.
PPC_FUNC_IMPL(__imp__sub_829B75D8) {
  const uint32_t header = r32(ctx.r3);
  const int32_t result = check(base, header, static_cast<int32_t>(r32(ctx.r4)), 20, 16);
  if (result == 0) {
    guest::store_u8(base, r32(ctx.r5), guest::load_u8(base, header + kVersionField));
    guest::store_u8(base, r32(ctx.r6), guest::load_u8(base, header + kKeyKindField));
  }
  answer(ctx, result);
}

// Filter cutoff of the header at r3 (r4 bytes) into the u16 at r5. r3 = 0,
// -1 or -2.
PPC_FUNC_IMPL(__imp__sub_829B7598) {
  const uint32_t header = r32(ctx.r3);
  const int32_t result = check(base, header, static_cast<int32_t>(r32(ctx.r4)), 18, 14);
  if (result == 0) {
    guest::store_u16(base, r32(ctx.r5), guest::load_u16(base, header + kCutoffField));
  }
  answer(ctx, result);
}

// 'AINF' chunk of the header at r3 (r4 bytes): r5 = u32 chunk size (0 first
// of all), r6 = its 16 data bytes, r7 = s16 level offset, r8 = the pair of
// s16 values. The chunk follows the loop flag's word (at 24, version 4: 36)
// or, when the flag is set, the loop record (44, version 4: 56). r3 = 0; -1
// for a header or data offset too short for the chunk, or a chunk that runs
// past the bytes given; -2 without the signature or the tag.
PPC_FUNC_IMPL(__imp__sub_829B77A0) {
  const uint32_t header = r32(ctx.r3);
  const auto count = static_cast<int32_t>(r32(ctx.r4));
  guest::store_u32(base, r32(ctx.r5), 0);
  int32_t result = check(base, header, count, 20, 16);
  if (result != 0) return answer(ctx, result);
  const bool long_layout = guest::load_u8(base, header + kVersionField) == kLongVersion;
  const uint32_t loop = long_layout ? 32 : 20;
  result = check(base, header, count, long_layout ? 72 : 60, long_layout ? 68 : 56);
  if (result != 0) return answer(ctx, result);
  const bool looped = guest::load_u16(base, header + loop + 2) != 0;
  const uint32_t at = looped ? loop + 24 : loop + 4;
  if (count < static_cast<int32_t>(at + kAinfBytes)) return answer(ctx, kShort);
  const uint32_t chunk = header + at;
  if (guest::load_u32(base, chunk) != kAinfTag) return answer(ctx, kNoSignature);
  guest::store_u32(base, r32(ctx.r5), guest::load_u32(base, chunk + 4));
  guest::copy_guest(base, r32(ctx.r6), chunk + 8, 16);
  guest::store_u16(base, r32(ctx.r7), guest::load_u16(base, chunk + 24));
  guest::store_u16(base, r32(ctx.r8), guest::load_u16(base, chunk + 28));
  guest::store_u16(base, r32(ctx.r8) + 2, guest::load_u16(base, chunk + 30));
  answer(ctx, 0);
}

// Open of the 0x8000 header: r3 = StreamFormatRecord, r4 = first bytes, r5
// = bytes available. Encoding types below 5 (as a signed byte) set the
// record up for the block decoder: format, key words, cutoff, prediction
// coefficients and initial history of its job, loop record and 'AINF'
// chunk, kind 0. Types 5 and up need the record's external decoder context
// (+180; without one the open is reported and answers -1): 96 samples of 8
// bits a block, no filter, no loop, kind 10, and the key words go to the key
// hook. r3 = the data offset (s16), 0 for a short or malformed header, -1
// when the key step fails.
PPC_FUNC_IMPL(__imp__sub_829B9180) {
  using F = StreamFormatRecord;
  const uint32_t address = r32(ctx.r3), bytes = r32(ctx.r4);
  const uint64_t count = ctx.r5;
  format_record_at(base, address).opened = 1;
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t sp = frame.sp();
  const uint32_t offset = frame.local(0x70), version = frame.local(0x72),
                 key_kind = frame.local(0x73), keys = frame.local(0x74),
                 first_pair = frame.local(0x80), second_pair = frame.local(0x84),
                 key_block = frame.local(0x88);
  const auto fail = [&](int32_t result) { answer(ctx, result); };
  ctx.r3 = bytes, ctx.r4 = count, ctx.r5 = offset;
  ctx.r6 = address + F::kFormatCode;
  ctx.r7 = address + F::kBits;
  ctx.r8 = address + F::kFrameBytes;
  ctx.r9 = address + F::kChannels;
  ctx.r10 = address + F::kRate;
  guest::set_stack_arg(base, sp, 8, address + F::kFrames);
  guest::set_stack_arg(base, sp, 9, address + F::kFramesPerBlock);
  sub_829B7498(ctx, base);
  if (result_of(ctx) != 0) return fail(0);
  const auto read_version = [&] {
    ctx.r3 = bytes, ctx.r4 = count, ctx.r5 = version, ctx.r6 = key_kind;
    sub_829B75D8(ctx, base);
    return result_of(ctx) == 0;
  };
  // The key step: three 16-bit key words at out, out + 2, out + 4.
  const auto key_step = [&](uint32_t out) {
    ctx.r3 = address;
    ctx.r4 = guest::load_u8(base, version);
    ctx.r5 = guest::load_u8(base, key_kind);
    ctx.r6 = format_record_at(base, address).frame_count.get();
    ctx.r7 = out, ctx.r8 = out + 2, ctx.r9 = out + 4;
    sub_829B8B00(ctx, base);
    return result_of(ctx) >= 0;
  };
  const auto key_word = [&](uint32_t at) {
    return guest::sign_extend(static_cast<int16_t>(guest::load_u16(base, at)));
  };
  if (static_cast<int8_t>(format_record_at(base, address).format_code) < kExternalTypes) {
    if (!read_version()) return fail(0);
    if (!key_step(keys)) return fail(-1);
    const uint32_t job = format_record_at(base, address).job;
    ctx.r3 = job, ctx.r4 = key_word(keys), ctx.r5 = key_word(keys + 2);
    ctx.r6 = key_word(keys + 4);
    sub_829B9EA0(ctx, base);
    ctx.r3 = bytes, ctx.r4 = count, ctx.r5 = address + 28;
    sub_829B7598(ctx, base);
    if (result_of(ctx) != 0) return fail(0);
    ctx.r3 = bytes, ctx.r4 = count, ctx.r5 = first_pair, ctx.r6 = second_pair;
    sub_829B7628(ctx, base);
    if (result_of(ctx) != 0) return fail(0);
    auto& record = format_record_at(base, address);
    ctx.r3 = job, ctx.r4 = record.rate.get();
    ctx.r5 = guest::sign_extend(static_cast<int16_t>(record.word28.get()));
    sub_829B9E38(ctx, base);
    ctx.r3 = job, ctx.r4 = first_pair, ctx.r5 = second_pair;
    sub_829B9E50(ctx, base);
    ctx.r3 = bytes, ctx.r4 = count;
    ctx.r5 = address + 32, ctx.r6 = address + 36, ctx.r7 = address + 38;
    ctx.r8 = address + 40, ctx.r9 = address + 44, ctx.r10 = address + 48;
    guest::set_stack_arg(base, sp, 8, address + 52);
    sub_829B76B0(ctx, base);
    ctx.r3 = bytes, ctx.r4 = count;
    ctx.r5 = address + 192, ctx.r6 = address + 196, ctx.r7 = address + 212;
    ctx.r8 = address + 214;
    sub_829B77A0(ctx, base);
    format_record_at(base, address).kind = kFormatBlocks;
  } else {
    const uint32_t context = format_record_at(base, address).external;
    if (context == 0) {
      ctx.r3 = kTextNoExternalContext, ctx.r4 = kTextNoExternalContextDetail;
      sub_829B0660(ctx, base);
      return fail(-1);
    }
    auto& record = format_record_at(base, address);
    record.bits = 8;
    record.frames_per_block = 96;
    record.frame_bytes = static_cast<uint8_t>(-64 * record.channels);
    record.word28 = 0;
    record.block_reading = 0;
    record.word38 = 0;
    record.word32 = 0;
    record.stop_value = 0;
    record.reposition = 0;
    record.byte_position = 0;
    record.sector_offset = 0;
    record.frames_consumed = 0;
    record.kind = kFormatExternalBlocks;
    if (!read_version()) return fail(0);
    guest::store_u16(base, key_block, 0);
    if (!key_step(key_block + 2)) return fail(-1);
    const uint32_t hook = guest::load_u32(base, kExternalKeyHook);
    if (hook != 0) {
      ctx.r3 = context, ctx.r4 = key_block;
      guest::call_indirect(ctx, base, hook);
    }
  }
  auto& record = format_record_at(base, address);
  record.conv_channels = record.channels;
  record.conv_frame_bytes = record.frame_bytes;
  record.conv_frames_block = record.frames_per_block;
  record.conv_base = record.out_base.get();
  record.conv_capacity = record.out_capacity.get();
  record.conv_stride = record.out_stride.get();
  record.frames_written = 0;
  answer(ctx, static_cast<int16_t>(guest::load_u16(base, offset)));
}
