// Creation of the movie's decoder instances: the configuration check, the
// registry of the eight live instances, the constructor that lays an instance
// out in its work area, the re-initialisation entry and the small block
// initialisers and component broadcasts construction uses.
#include "sound/movie_player/movie_player_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;
using VDI = MoviePlayer;

uint32_t record_error(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t code) {
  ctx.r3 = instance;
  ctx.r4 = code;
  sub_829D0B90(ctx, base);
  return code;
}

void fill_words(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t value, uint32_t count) {
  ctx.r3 = address;
  ctx.r4 = value;
  ctx.r5 = count;
  sub_829D33D0(ctx, base);
}

uint32_t broadcast(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t operation) {
  ctx.r3 = instance;
  ctx.r4 = operation;
  sub_829D16F0(ctx, base);
  return r32(ctx.r3);
}

// The instance sits at the work area rounded up to 32; the whole record must
// lie inside the area, so an unaligned area needs the rounding gap on top of
// the record's size.
uint32_t instance_address(uint32_t area) {
  return (area + VDI::kAlignment - 1) & ~(VDI::kAlignment - 1);
}
bool instance_fits(uint32_t area, uint32_t size) {
  const uint32_t gap = instance_address(area) - area;
  return size >= VDI::kSize && size - VDI::kSize >= gap;
}

}  // namespace

// Configuration check of the config r3: 0, or the recorded 0xFF000204 when the
// size word +4 is 0, or 0xFF000205 when the work area cannot hold the instance
// once its address is rounded up to 32.
PPC_FUNC_IMPL(__imp__sub_829C2A58) {
  const uint32_t config = r32(ctx.r3);
  uint32_t result = 0;
  if (guest::load_u32(base, config + DecoderInstanceConfig::kSizeWord) == 0) {
    result = record_error(ctx, base, 0, kErrNoSizeWord);
  } else if (!instance_fits(guest::load_u32(base, config + DecoderInstanceConfig::kWorkArea),
                            guest::load_u32(base, config + DecoderInstanceConfig::kWorkSize))) {
    result = record_error(ctx, base, 0, kErrWorkTooSmall);
  }
  ctx.r3 = result;
}

// Index 0..7 of the first free registry entry, -1 when all eight are used.
PPC_FUNC_IMPL(__imp__sub_829C2A98) {
  for (uint32_t i = 0; i < kRegistrySize; ++i) {
    if (guest::load_u32(base, kInstanceRegistry + 4 * i) == 0) {
      ctx.r3 = i;
      return;
    }
  }
  ctx.r3 = guest::sign_extend(-1);
}

// Creation of a decoder instance from the config r3 with the setup word r4:
// the instance, entered in the first free registry entry, or 0 (a refused
// configuration, a full registry with 0xFF000206 recorded, or a failed
// construction, which leaves the entry free).
PPC_FUNC_IMPL(__imp__sub_829C3D98) {
  const uint32_t config = r32(ctx.r3);
  const uint32_t setup = r32(ctx.r4);
  sub_829C2A58(ctx, base);
  if (r32(ctx.r3) != 0) {
    ctx.r3 = 0;
    return;
  }
  sub_829C2A98(ctx, base);
  const auto index = static_cast<int32_t>(r32(ctx.r3));
  if (index < 0) {
    record_error(ctx, base, 0, kErrRegistryFull);
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = config;
  ctx.r4 = setup;
  sub_829C3848(ctx, base);
  guest::store_u32(base, kInstanceRegistry + 4 * index, r32(ctx.r3));
}

// Constructor of a decoder instance in the work area of the config r3 (setup
// word r4): the instance, or 0. All instances share one work-area size, kept
// at 0x83DEF0C4 from the first construction on. The config's size word is
// rounded up to 128 in the caller's record before the record is copied. A
// failure after the size word was taken abandons the area as it is.
PPC_FUNC_IMPL(__imp__sub_829C3848) {
  const uint32_t config = r32(ctx.r3);
  const uint32_t setup = r32(ctx.r4);
  const uint32_t area = guest::load_u32(base, config + DecoderInstanceConfig::kWorkArea);
  const uint32_t size = guest::load_u32(base, config + DecoderInstanceConfig::kWorkSize);
  ctx.r3 = 0;
  if (area == 0 || static_cast<int32_t>(size) <= 0 || size > VDI::kMaxWorkSize ||
      !instance_fits(area, size)) {
    return;
  }
  const uint32_t shared = guest::load_u32(base, kInstanceWorkSize);
  if (shared != 0 && shared != size) return;
  guest::store_u32(base, kInstanceWorkSize, size);

  fill_words(ctx, base, area, 0, size / 4);
  const uint32_t p = instance_address(area);
  const auto word = [&](uint32_t offset, uint32_t value) {
    guest::store_u32(base, p + offset, value);
  };
  word(VDI::kRequested, 0);
  word(VDI::kState, 0);
  const uint32_t size_word = config + DecoderInstanceConfig::kSizeWord;
  guest::store_u32(base, size_word, (guest::load_u32(base, size_word) + 127) & ~127u);
  guest::copy_guest(base, p + VDI::kConfig, config, DecoderInstanceConfig::kSize);
  for (uint32_t offset :
       {VDI::kPause, VDI::kPauseCount, VDI::kAccessMode, VDI::kOutputNumber, VDI::kStopRequest}) {
    word(offset, 0);
  }
  word(VDI::kPending, 1);

  ctx.r3 = p + VDI::kBlock120;
  sub_829D3638(ctx, base);
  ctx.r3 = p + VDI::kStreamInfo;
  sub_829C2AD0(ctx, base);
  ctx.r3 = p + VDI::kProgress;
  sub_829C3358(ctx, base);
  ctx.r3 = p + VDI::kStatistics;
  sub_829C2B58(ctx, base);
  ctx.r3 = p + VDI::kErrorRecord;
  sub_829D09A0(ctx, base);
  guest::copy_guest(base, p + VDI::kOptions, kOptionDefaults, 4 * kOptionCount);
  guest::copy_guest(base, p + VDI::kRetained, kOptionDefaults, 4 * kOptionCount);
  guest::fill_guest(base, p + VDI::kCallbacks, 0, VDI::kCallbacksSize);
  word(VDI::kOutputA, 0x7FFFFFFF);
  ctx.r3 = p;
  ctx.r4 = p + VDI::kClockBlock;
  sub_829C66E8(ctx, base);

  ctx.r3 = p;
  ctx.r4 = p + VDI::kChannels;
  ctx.r5 = config;
  sub_829D3080(ctx, base);
  if (r32(ctx.r3) != 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = p;
  ctx.r4 = p + VDI::kComponents;
  ctx.r5 = config;
  ctx.r6 = setup;
  sub_829D1B80(ctx, base);
  ctx.r3 = p + VDI::kBlock13760;
  sub_829D1C18(ctx, base);
  ctx.r3 = p;
  sub_829C2C38(ctx, base);
  if (r32(ctx.r3) != 0) {
    ctx.r3 = 0;
    return;
  }
  word(VDI::kRequested, 1);
  word(VDI::kState, 1);
  ctx.r3 = p;
}

// Re-initialisation of the instance r3: 0 at once in state 1; otherwise the
// output stops (its failure answered as it is), the instance goes to state 0
// and is rebuilt in place with 0x83DEF064 naming it meanwhile; the rebuild's
// answer.
PPC_FUNC_IMPL(__imp__sub_829C3E10) {
  const uint32_t instance = r32(ctx.r3);
  if (static_cast<int32_t>(guest::load_u32(base, instance + VDI::kState)) == 1) {
    ctx.r3 = 0;
    return;
  }
  sub_829C2CA8(ctx, base);
  if (r32(ctx.r3) != 0) return;
  guest::store_u32(base, instance + VDI::kRequested, 0);
  guest::store_u32(base, instance + VDI::kState, 0);
  guest::store_u32(base, kReinitInstance, instance);
  ctx.r3 = instance;
  sub_829C39D8(ctx, base);
  const uint32_t result = r32(ctx.r3);
  guest::store_u32(base, kReinitInstance, 0);
  ctx.r3 = result;
}

// Public re-initialisation of the instance r3: 0xFF000133 recorded when the
// instance check fails; else the re-initialisation's answer, with the
// instance's pending word set to 1 whatever it answered.
PPC_FUNC_IMPL(__imp__sub_829C4048) {
  const uint32_t instance = r32(ctx.r3);
  sub_829D09F8(ctx, base);
  if (r32(ctx.r3) != 0) {
    ctx.r3 = record_error(ctx, base, 0, kErrReinitCheck);
    return;
  }
  ctx.r3 = instance;
  sub_829C3E10(ctx, base);
  guest::store_u32(base, instance + VDI::kPending, 1);
}

// Idle test: 0 when a registered instance that passes the check is in state
// 1 to 4 with work pending, else 1.
PPC_FUNC_IMPL(__imp__sub_829C22B0) {
  for (uint32_t i = 0; i < kRegistrySize; ++i) {
    const uint32_t instance = guest::load_u32(base, kInstanceRegistry + 4 * i);
    ctx.r3 = instance;
    sub_829D09F8(ctx, base);
    if (r32(ctx.r3) != 0) continue;
    const auto state = static_cast<int32_t>(guest::load_u32(base, instance + VDI::kState));
    if (state >= 1 && state <= 4 && guest::load_u32(base, instance + VDI::kPending) != 0) {
      ctx.r3 = 0;
      return;
    }
  }
  ctx.r3 = 1;
}

// Instance under re-initialisation = r3 (0 = none).
PPC_FUNC_IMPL(__imp__sub_829C2C88) { guest::store_u32(base, kReinitInstance, r32(ctx.r3)); }
// The instance under re-initialisation, 0 when none.
PPC_FUNC_IMPL(__imp__sub_829C2C98) { ctx.r3 = guest::load_u32(base, kReinitInstance); }

// Broadcast of component operation 3 on the instance r3: the first non-zero
// answer, else 0.
PPC_FUNC_IMPL(__imp__sub_829C2C38) { ctx.r3 = broadcast(ctx, base, r32(ctx.r3), 3); }
// The instance r3 to state 0 with requested state 0, then component
// operation 4 broadcast (every component releases its work).
PPC_FUNC_IMPL(__imp__sub_829C2C40) {
  const uint32_t instance = r32(ctx.r3);
  guest::store_u32(base, instance + VDI::kState, 0);
  guest::store_u32(base, instance + VDI::kRequested, 0);
  ctx.r3 = broadcast(ctx, base, instance, 4);
}

// Stream information block r3 (64 bytes): zero, +28 = 1, +36..+44 = -1.
PPC_FUNC_IMPL(__imp__sub_829C2AD0) {
  const uint32_t block = r32(ctx.r3);
  fill_words(ctx, base, block, 0, StreamInfoBlock::kSize / 4);
  guest::fill_guest(base, block, 0, 36);
  guest::store_u32(base, block + StreamInfoBlock::kWord28, 1);
  for (uint32_t i = 0; i < 3; ++i) {
    guest::store_u32(base, block + StreamInfoBlock::kWord36 + 4 * i, 0xFFFFFFFF);
  }
}

// Progress block r3 (168 bytes): all zero, its four 24-byte records included.
PPC_FUNC_IMPL(__imp__sub_829C3358) {
  const uint32_t block = r32(ctx.r3);
  fill_words(ctx, base, block, 0, VDI::kProgressSize / 4);
  guest::fill_guest(base, block, 0, 20);
  guest::fill_guest(base, block + 24, 0, 28);
  for (uint32_t offset : {56u, 80u, 104u, 128u}) {
    ctx.r3 = block + offset;
    sub_829C2B40(ctx, base);
  }
}

// Zeroes the 24-byte record r3.
PPC_FUNC_IMPL(__imp__sub_829C2B40) { guest::fill_guest(base, r32(ctx.r3), 0, 24); }

// Statistics block r3 (224 bytes): zero, six empty timing records, the time
// and count words 0 and the average frame rate at its initial value.
PPC_FUNC_IMPL(__imp__sub_829C2B58) {
  const uint32_t block = r32(ctx.r3);
  fill_words(ctx, base, block, 0, StatisticsBlock::kSize / 4);
  for (uint32_t t = 0; t < StatisticsBlock::kRecords; ++t) {
    ctx.r3 = block + StatisticsBlock::kRecordSize * t;
    sub_829D35B0(ctx, base);
  }
  guest::fill_guest(base, block + StatisticsBlock::kFirstTime, 0, 28);
  guest::store_f32(base, block + StatisticsBlock::kFrameRate, kInitialFrameRate);
}

// Records 0xFF000201 in the module error record and answers it.
PPC_FUNC_IMPL(__imp__sub_829C2258) { ctx.r3 = record_error(ctx, base, 0, kErrRaised); }
// Forwards to the per-refresh tick.
PPC_FUNC_IMPL(__imp__sub_829C2268) { sub_829C6BE0(ctx, base); }
// Returns at once.
PPC_FUNC_IMPL(__imp__sub_829C2A90) {}
