// The small services of a movie handle: the liveness test, the accessors of
// its decoder instance, stream reader and timed-data cursor, the access-mode
// latch, and the interface routines that pass a setting on to the movie's
// decoder instance or its audio tracks. An interface routine given a handle
// that is not live posts its own text and does nothing else.
#include <string_view>

#include "sound/movie_player/movie_module_records.h"
#include "sound/movie_player/track_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;

// The interface routines that test the handle first, with the text each
// posts for a handle that is not live.
struct LivenessRow {
  uint32_t routine;
  std::string_view text;
};
constexpr LivenessRow kLivenessRows[] = {
    {0x829BDD28, "movie instance: the handle is not live"},
    {0x829BDC50, "movie volume: the handle is not live"},
    {0x829BDCD0, "movie output option: the handle is not live"},
    {0x829BDD78, "movie audio stream: the handle is not live"},
    {0x829BDBB8, "movie time: the handle is not live"},
};

// True for a live handle; otherwise posts the routine's text.
bool live_or_report(PPCContext& ctx, uint8_t* base, uint32_t handle, uint32_t routine) {
  if (handle_is_live(base, handle)) return true;
  for (const LivenessRow& row : kLivenessRows) {
    if (row.routine == routine) report_text(ctx, base, row.text);
  }
  return false;
}

uint32_t instance_of(uint8_t* base, uint32_t handle) {
  return handle != 0 ? guest::load_u32(base, handle + MovieHandle::kInstance) : 0;
}

void write_option(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t option,
                  uint32_t value) {
  ctx.r3 = instance;
  ctx.r4 = option;
  ctx.r5 = value;
  sub_829C51A0(ctx, base);
}

void store_if(uint8_t* base, uint32_t address, uint32_t value) {
  if (address != 0) guest::store_u32(base, address, value);
}

}  // namespace

// In-use word of the handle r3 (1 = live); 0 for a null address.
PPC_FUNC_IMPL(__imp__sub_829BD930) {
  const uint32_t handle = r32(ctx.r3);
  ctx.r3 = handle != 0 ? guest::load_u32(base, handle + MovieHandle::kInUse) : 0;
}

// Decoder instance of the handle r3; 0 for a handle that is not live.
PPC_FUNC_IMPL(__imp__sub_829BDD28) {
  const uint32_t handle = r32(ctx.r3);
  ctx.r3 = live_or_report(ctx, base, handle, 0x829BDD28) ? instance_of(base, handle) : 0;
}

// Access-mode latch of the handle r3: the first mode r4 stays; asking for
// another one later is refused with a report.
PPC_FUNC_IMPL(__imp__sub_829BC300) {
  const uint32_t handle = r32(ctx.r3), mode = r32(ctx.r4);
  const uint32_t latch = handle + MovieHandle::kAccessMode;
  const uint32_t held = guest::load_u32(base, latch);
  if (held == 0) {
    guest::store_u32(base, latch, mode);
  } else if (held != mode) {
    report_text(ctx, base, "movie access mode: another mode is already fixed");
  }
}

// Volume r4 of the handle r3: the decoder instance's own audio output, then
// the tracks of slot 0 and slot 1.
PPC_FUNC_IMPL(__imp__sub_829BDC50) {
  const uint32_t handle = r32(ctx.r3), level = r32(ctx.r4);
  if (!live_or_report(ctx, base, handle, 0x829BDC50)) return;
  ctx.r3 = handle;
  ctx.r4 = level;
  sub_829CD928(ctx, base);
  for (uint32_t kind = 0; kind < kTrackKindCount; ++kind) {
    ctx.r3 = track_slot(handle, kind);
    ctx.r4 = level;
    sub_829BD5E0(ctx, base);
  }
}

// Option 71 of the decoder instance of handle r3 = r4.
PPC_FUNC_IMPL(__imp__sub_829BDCD0) {
  const uint32_t handle = r32(ctx.r3), value = r32(ctx.r4);
  if (!live_or_report(ctx, base, handle, 0x829BDCD0)) return;
  write_option(ctx, base, instance_of(base, handle), 71, value);
}

// Requested audio sub-stream (option 30) of handle r3 = r4.
PPC_FUNC_IMPL(__imp__sub_829BDD78) {
  const uint32_t handle = r32(ctx.r3), value = r32(ctx.r4);
  if (!live_or_report(ctx, base, handle, 0x829BDD78)) return;
  ctx.r3 = instance_of(base, handle);
  ctx.r4 = value;
  sub_829CD9D0(ctx, base);
  if (r32(ctx.r3) != 0) report_text(ctx, base, "movie audio stream: the decoder refused it");
}

// Options 5 and 6 of the instance of handle r3 = r4, without a liveness
// test: a handle of 0 or one without an instance sets the module default.
PPC_FUNC_IMPL(__imp__sub_829BD8A0) {
  write_option(ctx, base, instance_of(base, r32(ctx.r3)), 5, r32(ctx.r4));
}
PPC_FUNC_IMPL(__imp__sub_829BD890) {
  write_option(ctx, base, instance_of(base, r32(ctx.r3)), 6, r32(ctx.r4));
}

// Option r4 of the instance of handle r3 (the default for 0) into word r5.
PPC_FUNC_IMPL(__imp__sub_829BD8C8) {
  ctx.r3 = instance_of(base, r32(ctx.r3));
  sub_829C5068(ctx, base);
}

// StreamReader of the handle r3.
PPC_FUNC_IMPL(__imp__sub_829BD8E0) {
  const uint32_t handle = r32(ctx.r3);
  ctx.r3 = handle != 0 ? guest::load_u32(base, handle + MovieHandle::kReader) : 0;
}

// Read thresholds r4 and r5 of handle r3: onto its stream reader, and r4
// onto its file queue, for each one it has.
PPC_FUNC_IMPL(__imp__sub_829BD8E8) {
  const uint32_t handle = r32(ctx.r3), value = r32(ctx.r4), second = r32(ctx.r5);
  if (handle == 0) return;
  if (const uint32_t reader = guest::load_u32(base, handle + MovieHandle::kReader)) {
    ctx.r3 = reader;
    ctx.r4 = value;
    ctx.r5 = second;
    sub_829CD868(ctx, base);
  }
  if (guest::load_u32(base, handle + MovieHandle::kFileQueue) != 0) {
    ctx.r3 = handle;
    ctx.r4 = value;
    sub_829CD168(ctx, base);
  }
}

// Presentation time of handle r3 as the fraction r4 / r5: 0 / 1 unless the
// decoder instance gives one, and 0 / 1 in place of a negative time. A
// failing instance sets the module's last error to -309.
PPC_FUNC_IMPL(__imp__sub_829BDBB8) {
  const uint32_t handle = r32(ctx.r3), numerator = r32(ctx.r4), denominator = r32(ctx.r5);
  store_if(base, numerator, 0);
  store_if(base, denominator, 1);
  if (!live_or_report(ctx, base, handle, 0x829BDBB8)) return;
  if (const uint32_t instance = instance_of(base, handle)) {
    ctx.r3 = instance;
    ctx.r4 = numerator;
    ctx.r5 = denominator;
    sub_829C6AF0(ctx, base);
    if (r32(ctx.r3) != 0) {
      ctx.r3 = static_cast<uint32_t>(-309);
      sub_829C0C80(ctx, base);
      report_text(ctx, base, "movie time: the decoder gave no time");
    }
  }
  if (numerator != 0 && static_cast<int32_t>(guest::load_u32(base, numerator)) < 0) {
    guest::store_u32(base, numerator, 0);
    store_if(base, denominator, 1);
  }
}

// Pending frame-rate change of handle r3: once the stream's frame rate is
// known, its pacing pattern goes to the decoder instance and the request is
// cleared; until then it stays for the next call.
PPC_FUNC_IMPL(__imp__sub_829BD9F8) {
  const uint32_t handle = r32(ctx.r3);
  if (handle == 0 || guest::load_u32(base, handle + MovieHandle::kRateChange) != 1) return;
  const uint32_t instance = instance_of(base, handle);
  guest::Frame frame(ctx, base, 112);
  const uint32_t rate = frame.local(80), m = frame.local(84), d = frame.local(88);
  guest::store_u32(base, rate, 0xFFFFFFFFu);
  ctx.r3 = instance;
  ctx.r4 = rate;
  sub_829C5C50(ctx, base);
  const uint32_t value = guest::load_u32(base, rate);
  if (value == 0xFFFFFFFFu) return;
  ctx.r3 = value;
  ctx.r4 = m;
  ctx.r5 = d;
  sub_829C60F0(ctx, base);
  ctx.r3 = instance;
  ctx.r4 = guest::load_u32(base, m);
  ctx.r5 = guest::load_u32(base, d);
  sub_829C5F70(ctx, base);
  guest::store_u32(base, handle + MovieHandle::kRateChange, 0);
}

// Address of the timed-data cursor of handle r3 into the word r4.
PPC_FUNC_IMPL(__imp__sub_829BE280) {
  guest::store_u32(base, r32(ctx.r4), r32(ctx.r3) + MovieHandle::kTimedDataCursor);
}
