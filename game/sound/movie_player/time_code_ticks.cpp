// Time codes to clock ticks. A picture's time code counts hours, minutes,
// seconds and pictures at the nominal whole rate of its frame-rate index; the
// converters turn it into ticks (1000 a picture, 500 a field) stated against
// the true rate in thousandths, so that ticks / rate is the picture's real
// time. Drop-frame counts leave out the picture numbers that drop-frame time
// codes skip at the start of every minute but each tenth. The converter table
// of the image picks the converter by frame-rate index and drop-frame flag;
// an index or flag past the table takes the no-converter path.
#include "sound/movie_player/time_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;

int32_t word(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}

// One converter: its count and the nominal rate it counts at. A drop-frame
// count gives half the pictures of an hour, a minute and a second.
struct ConverterRow {
  bool drop_frame;
  uint32_t nominal_rate;                         // non-drop: ticks per second at the whole rate
  uint32_t half_hour, half_minute, half_second;  // drop frame
};

constexpr ConverterRow kNonDrop24{false, 24000, 0, 0, 0};
constexpr ConverterRow kNonDrop30{false, 30000, 0, 0, 0};
constexpr ConverterRow kNonDrop60{false, 60000, 0, 0, 0};
constexpr ConverterRow kDrop24{true, 0, 43146, 719, 12};
constexpr ConverterRow kDrop30{true, 0, 53946, 899, 15};
constexpr ConverterRow kDrop60{true, 0, 107946, 1799, 30};

// Converter body: r3 = rate, r4 = time code, r5 = ticks word, r6 = rate word.
// Both words are written; the rate word receives the rate argument.
void convert(PPCContext& ctx, uint8_t* base, const ConverterRow& row) {
  const uint32_t rate = r32(ctx.r3);
  const uint32_t code = r32(ctx.r4);
  const uint32_t ticks_word = r32(ctx.r5);
  const uint32_t rate_word = r32(ctx.r6);
  if (!row.drop_frame) {
    ctx.r3 = row.nominal_rate;
    sub_829C58B8(ctx, base);
    guest::store_u32(base, rate_word, rate);
    return;
  }
  // 32-bit wrapping arithmetic as the guest's.
  const uint32_t hours = guest::load_u32(base, code + TimeCode::kHours);
  const uint32_t minutes = guest::load_u32(base, code + TimeCode::kMinutes);
  const uint32_t seconds = guest::load_u32(base, code + TimeCode::kSeconds);
  const uint32_t pictures = guest::load_u32(base, code + TimeCode::kPictures);
  const uint32_t extra = guest::load_u32(base, code + TimeCode::kExtra);
  const auto field = static_cast<uint32_t>(
      int32_t{static_cast<int16_t>(guest::load_u16(base, code + TimeCode::kPosition))});
  const uint32_t tens = static_cast<uint32_t>(guest::divw(static_cast<int32_t>(minutes), 10));
  const uint32_t halves =
      hours * row.half_hour + minutes * row.half_minute + tens + seconds * row.half_second;
  guest::store_u32(base, ticks_word, (2 * halves + pictures + extra) * 1000 + field * 500);
  guest::store_u32(base, rate_word, rate);
}

}  // namespace

// Non-drop conversion at the rate r3 of the time code r4: the ticks word r5 =
// ((h * 60 + m) * 60 + s) * rate + (2 * (pictures + extra) + position) * 500,
// the rate word r6 = r3.
PPC_FUNC_IMPL(__imp__sub_829C58B8) {
  const uint32_t rate = r32(ctx.r3);
  const uint32_t code = r32(ctx.r4);
  const auto load = [&](uint32_t offset) { return guest::load_u32(base, code + offset); };
  const auto field = static_cast<uint32_t>(
      int32_t{static_cast<int16_t>(guest::load_u16(base, code + TimeCode::kPosition))});
  const uint32_t seconds =
      (load(TimeCode::kHours) * 60 + load(TimeCode::kMinutes)) * 60 + load(TimeCode::kSeconds);
  const uint32_t halves = 2 * (load(TimeCode::kPictures) + load(TimeCode::kExtra)) + field;
  guest::store_u32(base, r32(ctx.r5), seconds * rate + halves * 500);
  guest::store_u32(base, r32(ctx.r6), rate);
}

// Converter: 24 pictures a second, without drop frame.
PPC_FUNC_IMPL(__imp__sub_829C5910) { convert(ctx, base, kNonDrop24); }
// Converter: 30 pictures a second, without drop frame.
PPC_FUNC_IMPL(__imp__sub_829C5948) { convert(ctx, base, kNonDrop30); }
// Converter: 60 pictures a second, without drop frame.
PPC_FUNC_IMPL(__imp__sub_829C5980) { convert(ctx, base, kNonDrop60); }
// Converter: 24 pictures a second, drop frame (86,292 an hour, 1,438 a minute).
PPC_FUNC_IMPL(__imp__sub_829C59B8) { convert(ctx, base, kDrop24); }
// Converter: 30 pictures a second, drop frame (107,892 an hour, 1,798 a minute).
PPC_FUNC_IMPL(__imp__sub_829C5A40) { convert(ctx, base, kDrop30); }
// Converter: 60 pictures a second, drop frame (215,892 an hour, 3,598 a minute).
PPC_FUNC_IMPL(__imp__sub_829C5AC8) { convert(ctx, base, kDrop60); }

// Time code r3 to clock ticks: the ticks word r4 and the rate word r5 receive
// the converter's result, reduced by 4 for frame-rate index 1 and by 10 for
// every other index. Without a converter for the code's frame-rate index and
// drop-frame flag (a table entry 0, or an index or flag past the table) the
// module error record gets 0xFF000221, ticks = 0 and rate = 1.
PPC_FUNC_IMPL(__imp__sub_829C57B8) {
  const uint32_t code = r32(ctx.r3);
  const uint32_t ticks_word = r32(ctx.r4);
  const uint32_t rate_word = r32(ctx.r5);
  const uint32_t index = guest::load_u32(base, code + TimeCode::kRateIndex);
  const uint32_t drop = guest::load_u32(base, code + TimeCode::kDropFrame);
  const uint32_t converter = index < kFrameRateIndices && drop <= 1
                                 ? guest::load_u32(base, kConverterTable + 4 * (2 * index + drop))
                                 : 0;
  if (converter == 0) {
    ctx.r3 = 0;
    ctx.r4 = kErrNoConverter;
    sub_829D0B90(ctx, base);
    guest::store_u32(base, ticks_word, 0);
    guest::store_u32(base, rate_word, 1);
    return;
  }
  ctx.r3 = guest::sign_extend(word(base, kFrameRateTable + 4 * index));
  ctx.r4 = code;
  ctx.r5 = ticks_word;
  ctx.r6 = rate_word;
  guest::call_indirect(ctx, base, converter);
  const int32_t divisor = index == 1 ? 4 : 10;
  guest::store_u32(base, ticks_word,
                   static_cast<uint32_t>(guest::divw(word(base, ticks_word), divisor)));
  guest::store_u32(base, rate_word,
                   static_cast<uint32_t>(guest::divw(word(base, rate_word), divisor)));
}

// Clears the time code r3: the seven words +0..+24 and the two 16-bit words
// +28 and +30.
PPC_FUNC_IMPL(__imp__sub_829C52A0) {
  const uint32_t code = r32(ctx.r3);
  for (uint32_t offset = 0; offset < TimeCode::kDuration; offset += 4) {
    guest::store_u32(base, code + offset, 0);
  }
  guest::store_u16(base, code + TimeCode::kDuration, 0);
  guest::store_u16(base, code + TimeCode::kPosition, 0);
}

// Initialises the time record r3: not valid, its time code cleared, ticks =
// r4 and one tick per second.
PPC_FUNC_IMPL(__imp__sub_829C6280) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t value = r32(ctx.r4);
  guest::store_u32(base, record + TimeRecord::kValid, 0);
  ctx.r3 = record + TimeRecord::kCode;
  sub_829C52A0(ctx, base);
  guest::store_u32(base, record + TimeRecord::kTicks, value);
  guest::store_u32(base, record + TimeRecord::kRate, 1);
}
