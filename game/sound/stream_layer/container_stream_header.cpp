// The container module's own reader of a plain compressed-audio stream's
// header: the signature test, the fixed part, the loop count with the first
// loop entry, and the stream description made from them.
#include "sound/stream_layer/container_stream_header.h"

#include "sound/stream_layer/container_player_calls.h"
#include "sound/stream_layer/container_reader.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::stream_layer;
using R = StreamHeaderRecord;
using D = StreamDescription;
using guest::r32;

constexpr uint32_t kVersionOffset = 18;
constexpr uint8_t kLoopAreaVersion = 4;  // the version whose loop area starts at 32
constexpr uint32_t kLoopArea = 20, kLateLoopArea = 32;
constexpr uint32_t kVersion6 = 6;

}  // namespace

// Header parse: r3 = data, r4 = bytes there (signed), r5 = address of the
// u16 header size H (0 = none; 0 is stored first), r6 = the record to fill
// (0 = none). r3 = 0, -1 for fewer than 4 bytes, -4 without the signature,
// -2 for fewer than H + 4 bytes. A header below 22 bytes fills nothing; the
// loop entry is read only when the loop area holds all F entries.
PPC_FUNC_IMPL(__imp__sub_82A075C0) {
  const uint32_t data = r32(ctx.r3), size_out = r32(ctx.r5), record = r32(ctx.r6);
  const auto length = static_cast<int32_t>(r32(ctx.r4));
  const auto answer = [&](int32_t result) { ctx.r3 = guest::sign_extend(result); };
  if (size_out != 0) guest::store_u16(base, size_out, 0);
  if (length < 4) return answer(kStreamHeaderShort);
  if (guest::load_u16(base, data) != kStreamSignature) return answer(kStreamHeaderNoSignature);
  const uint32_t header = guest::load_u16(base, data + 2);
  if (size_out != 0) guest::store_u16(base, size_out, static_cast<uint16_t>(header));
  if (record == 0) return answer(0);
  if (length < static_cast<int32_t>(header + 4)) return answer(kStreamHeaderTruncated);
  if (header < kStreamHeaderFixed) return answer(0);
  ctx.r3 = data + 4, ctx.r4 = record;
  sub_82A07358(ctx, base);
  uint32_t area = kLoopArea;
  int32_t remaining = static_cast<int32_t>(header) - 22;
  if (guest::load_u8(base, data + kVersionOffset) == kLoopAreaVersion) {
    area = kLateLoopArea;
    remaining = static_cast<int32_t>(header) - 34;
  }
  if (remaining >= 4) {
    const auto loops = static_cast<int16_t>(guest::load_u16(base, data + area + 2));
    guest::store_u16(base, record + R::kLoopCount, static_cast<uint16_t>(loops));
    if (loops > 0 && remaining >= loops * static_cast<int32_t>(kStreamLoopEntryBytes)) {
      ctx.r3 = data + area + 4, ctx.r4 = record + R::kLoop;
      sub_82A07410(ctx, base);
    }
  }
  answer(0);
}

// The header's fixed part: r3 = header + 4, r4 = record.
PPC_FUNC_IMPL(__imp__sub_82A07358) {
  const uint32_t source = r32(ctx.r3), record = r32(ctx.r4);
  for (uint32_t i = 0; i < 4; ++i) {
    guest::store_u8(base, record + R::kEncoding + i, guest::load_u8(base, source + i));
  }
  guest::store_u32(base, record + R::kRate, guest::load_u32(base, source + 4));
  guest::store_u32(base, record + R::kTotalSamples, guest::load_u32(base, source + 8));
  guest::store_u16(base, record + R::kCutoff, guest::load_u16(base, source + 12));
  guest::store_u8(base, record + R::kVersion, guest::load_u8(base, source + 14));
  guest::store_u8(base, record + R::kKeyKind, guest::load_u8(base, source + 15));
}

// Stream description: r3 = data, r4 = bytes there, r5 = the 32-byte
// description. Kind 2 for a version-6 header, else 1, with the rate,
// channels, bits, total samples, loop count and the first loop's start and
// end. A null argument, a missing signature or a malformed header is
// reported and writes nothing.
PPC_FUNC_IMPL(__imp__sub_82A07748) {
  const uint32_t data = r32(ctx.r3), out = r32(ctx.r5);
  const uint64_t length = ctx.r4;
  if (data == 0 || out == 0) {
    report_player_error(ctx, base, kTextStreamHeaderNull);
    return;
  }
  guest::Frame frame(ctx, base, 0xB0);
  const uint32_t record = frame.local(0x50), description = frame.local(0x90);
  guest::fill_guest(base, record, 0, R::kSize);
  guest::fill_guest(base, description, 0, D::kSize);
  ctx.r3 = data, ctx.r4 = length, ctx.r5 = 0, ctx.r6 = record;
  sub_82A075C0(ctx, base);
  const auto result = static_cast<int32_t>(r32(ctx.r3));
  if (result == kStreamHeaderNoSignature) {
    report_player_error(ctx, base, kTextStreamHeaderSignature);
    return;
  }
  if (result < 0) {
    report_player_error(ctx, base, kTextStreamHeaderMalformed);
    return;
  }
  const auto put = [&](uint32_t field, uint32_t value) {
    guest::store_u32(base, description + field, value);
  };
  put(D::kKind,
      guest::load_u8(base, record + R::kVersion) == kVersion6 ? kVersion6Stream : kPlainStream);
  put(D::kRate, guest::load_u32(base, record + R::kRate));
  put(D::kChannels, guest::load_u8(base, record + R::kChannels));
  put(D::kBits, guest::load_u8(base, record + R::kBits));
  put(D::kTotalSamples, guest::load_u32(base, record + R::kTotalSamples));
  put(D::kLoopCount, static_cast<uint32_t>(static_cast<int32_t>(
                         static_cast<int16_t>(guest::load_u16(base, record + R::kLoopCount)))));
  put(D::kLoopStart, guest::load_u32(base, record + R::kLoopStart));
  put(D::kLoopEnd, guest::load_u32(base, record + R::kLoopEnd));
  guest::copy_guest(base, out, description, D::kSize);
}
