// Loop playback of a movie handle. A looped pass plays with its file queue
// repeating the source and the decoder instance taking a sequence end as
// more input to come; at an end mark shortly before the end of the pass both
// are switched off, so that the pass ends for real; once it has finished the
// recorded source is queued again and the playback pipeline restarted,
// without releasing the handle. The state machine runs once per handle from
// the main-thread movie callback, in the game's thread. It owns the handle's
// loop words +1316..+1356.
#include <string>
#include <string_view>

#include "sound/movie_player/movie_module_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;
using H = MovieHandle;

constexpr uint32_t kKindName = 1, kKindArchive = 2, kKindRange = 3;
constexpr uint32_t kPhaseArmed = 1, kPhasePlaying = 2, kPhaseEnding = 3, kPhaseEndAction = 4;

uint32_t word(const uint8_t* base, uint32_t handle, uint32_t offset) {
  return guest::load_u32(base, handle + offset);
}
void set_word(uint8_t* base, uint32_t handle, uint32_t offset, uint32_t value) {
  guest::store_u32(base, handle + offset, value);
}

// True for a live handle; otherwise the routine's notice is posted.
bool checked(PPCContext& ctx, uint8_t* base, uint32_t handle, std::string_view routine) {
  ctx.r3 = handle;
  sub_829BD930(ctx, base);
  if (r32(ctx.r3) == 1) return true;
  report_text(ctx, base, std::string(routine) + ": the handle is not live");
  return false;
}

void call1(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t a) {
  ctx.r3 = a;
  fn(ctx, base);
}
void call2(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t a, uint32_t b) {
  ctx.r3 = a;
  ctx.r4 = b;
  fn(ctx, base);
}

uint32_t queue_of(const uint8_t* base, uint32_t handle) {
  return word(base, handle, H::kFileQueue);
}

// Records the restarted source; outside a restart the loop is armed again.
void record_source(uint8_t* base, uint32_t handle, uint32_t kind) {
  set_word(base, handle, H::kLoopSource, kind);
  set_word(base, handle, H::kSourceRecorded, 1);
  if (word(base, handle, H::kRestarting) == 0) set_word(base, handle, H::kLoopPhase, kPhaseArmed);
}

// Repeat on and the pipeline restarted on what was queued.
void repeat_and_restart(PPCContext& ctx, uint8_t* base, uint32_t handle) {
  call2(ctx, base, sub_829CCFD0, handle, 1);
  call1(ctx, base, sub_829CD2F8, handle);
}

}  // namespace

// One step of the loop state machine of the handle r3: an armed loop waits
// for the presentation to start (public status 2) and then computes its end
// mark; while the pass plays or ends, a finished movie is restarted and the
// end mark is tested.
PPC_FUNC_IMPL(__imp__sub_829CD790) {
  const uint32_t handle = r32(ctx.r3);
  if (!checked(ctx, base, handle, "movie loop step")) return;
  if (word(base, handle, H::kLoopRequested) == 0 || word(base, handle, H::kSourceRecorded) == 0) {
    return;
  }
  if (word(base, handle, H::kLoopPhase) == kPhaseArmed) {
    call1(ctx, base, sub_829BDDE0, handle);
    if (r32(ctx.r3) == 2) {
      call1(ctx, base, sub_829CD250, handle);
      if (static_cast<int32_t>(r32(ctx.r3)) < 0) return;
      set_word(base, handle, H::kLoopPhase, kPhasePlaying);
    }
  }
  const uint32_t phase = word(base, handle, H::kLoopPhase);
  if (phase != kPhasePlaying && phase != kPhaseEnding) return;
  call1(ctx, base, sub_829BD948, handle);
  if (r32(ctx.r3) == 3) call1(ctx, base, sub_829CD5F8, handle);
  call1(ctx, base, sub_829CD710, handle);
}

// End mark of the handle r3 into +1352: option 54 less one and a half times
// the length in thousandths (the held picture's header word +20 over the
// frame rate). r3 = the end mark, or -1 with the mark left at option 54 while
// the frame rate is unknown.
PPC_FUNC_IMPL(__imp__sub_829CD250) {
  const uint32_t handle = r32(ctx.r3);
  if (!checked(ctx, base, handle, "movie end mark")) return;
  guest::Frame frame(ctx, base, 112);
  const uint32_t d_word = frame.local(80), rate_word = frame.local(84);
  guest::store_u32(base, d_word, 0);
  guest::store_u32(base, rate_word, 0xFFFFFFFFu);
  ctx.r3 = handle;
  ctx.r4 = 54;
  ctx.r5 = d_word;
  sub_829BD8C8(ctx, base);
  call2(ctx, base, sub_829C5C50, word(base, handle, H::kInstance), rate_word);
  const auto d = static_cast<int32_t>(guest::load_u32(base, d_word));
  const auto rate = static_cast<int32_t>(guest::load_u32(base, rate_word));
  if (rate <= 0) {
    report_text(ctx, base, "movie end mark: the frame rate is not known yet");
    set_word(base, handle, H::kEndMark, static_cast<uint32_t>(d));
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  call1(ctx, base, sub_829BCDB0, handle);
  const uint32_t n = r32(ctx.r3);
  const int32_t e = guest::divw(static_cast<int32_t>(n * 1000u), rate);
  const auto span = static_cast<int32_t>(static_cast<uint32_t>(e) * 3000u) >> 1;
  const auto mark = static_cast<int32_t>(static_cast<uint32_t>(d) - static_cast<uint32_t>(span));
  set_word(base, handle, H::kEndMark, static_cast<uint32_t>(mark));
  ctx.r3 = guest::sign_extend(mark);
}

// End-mark test of the handle r3: once the presentation time in whole
// seconds reaches the end mark in thousandths, a playing pass runs the end
// action and waits for its end (phase 3).
PPC_FUNC_IMPL(__imp__sub_829CD710) {
  const uint32_t handle = r32(ctx.r3);
  if (!checked(ctx, base, handle, "movie end test")) return;
  guest::Frame frame(ctx, base, 112);
  const uint32_t a_word = frame.local(80), b_word = frame.local(84);
  ctx.r3 = handle;
  ctx.r4 = a_word;
  ctx.r5 = b_word;
  sub_829BDBB8(ctx, base);
  const int32_t q = guest::divw(static_cast<int32_t>(guest::load_u32(base, a_word)),
                                static_cast<int32_t>(guest::load_u32(base, b_word)));
  const int32_t m = static_cast<int32_t>(word(base, handle, H::kEndMark)) / 1000;
  if (q >= m && word(base, handle, H::kLoopPhase) == kPhasePlaying) {
    call1(ctx, base, sub_829CD6A0, handle);
    set_word(base, handle, H::kLoopPhase, kPhaseEnding);
  }
}

// End action of the handle r3: the file queue stops repeating, continuous
// input goes off, phase 4.
PPC_FUNC_IMPL(__imp__sub_829CD6A0) {
  const uint32_t handle = r32(ctx.r3);
  if (!checked(ctx, base, handle, "movie end action")) return;
  call2(ctx, base, sub_829CCFD0, handle, 0);
  call1(ctx, base, sub_829CD458, handle);
  set_word(base, handle, H::kLoopPhase, kPhaseEndAction);
}

// Switches the continuous input of the handle r3 off.
PPC_FUNC_IMPL(__imp__sub_829CD458) {
  const uint32_t handle = r32(ctx.r3);
  if (!checked(ctx, base, handle, "movie output stop")) return;
  call2(ctx, base, sub_829CD198, handle, 0);
}

// Restart of the handle r3 from its recorded source, marked as a restart in
// progress while it runs; the loop count grows by one every time.
PPC_FUNC_IMPL(__imp__sub_829CD5F8) {
  const uint32_t handle = r32(ctx.r3);
  if (!checked(ctx, base, handle, "movie restart")) return;
  {
    guest::Frame frame(ctx, base, 112);
    ctx.r3 = handle;
    ctx.r4 = frame.local(80);
    ctx.r5 = frame.local(84);
    sub_829BDBB8(ctx, base);
  }
  set_word(base, handle, H::kRestarting, 1);
  switch (word(base, handle, H::kLoopSource)) {
    case kKindName:
      call2(ctx, base, sub_829CD3A0, handle, word(base, handle, H::kNameBuffer));
      break;
    case kKindArchive:
      ctx.r3 = handle;
      ctx.r4 = word(base, handle, H::kLoopArchive);
      ctx.r5 = word(base, handle, H::kLoopEntry);
      sub_829CD4B8(ctx, base);
      break;
    case kKindRange:
      ctx.r3 = handle;
      ctx.r4 = word(base, handle, H::kNameBuffer);
      ctx.r5 = word(base, handle, H::kLoopStart);
      ctx.r6 = word(base, handle, H::kLoopLength);
      sub_829CD550(ctx, base);
      break;
    default: break;
  }
  set_word(base, handle, H::kRestarting, 0);
  set_word(base, handle, H::kLoopCount, word(base, handle, H::kLoopCount) + 1);
}

// Restart of the handle r3 from the file named r4.
PPC_FUNC_IMPL(__imp__sub_829CD3A0) {
  const uint32_t handle = r32(ctx.r3), name = r32(ctx.r4);
  if (!checked(ctx, base, handle, "movie restart from a file")) return;
  if (name == 0) {
    report_text(ctx, base, "movie restart from a file: no name");
    return;
  }
  call2(ctx, base, sub_829BEE58, handle, name);
  call1(ctx, base, sub_829B71F8, queue_of(base, handle));
  call2(ctx, base, sub_829CCF28, handle, name);
  repeat_and_restart(ctx, base, handle);
  record_source(base, handle, kKindName);
}

// Restart of the handle r3 from the entry r5 of the archive r4.
PPC_FUNC_IMPL(__imp__sub_829CD4B8) {
  const uint32_t handle = r32(ctx.r3), archive = r32(ctx.r4), entry = r32(ctx.r5);
  if (!checked(ctx, base, handle, "movie restart from an archive")) return;
  call1(ctx, base, sub_829B71F8, queue_of(base, handle));
  ctx.r3 = handle;
  ctx.r4 = archive;
  ctx.r5 = entry;
  sub_829CD030(ctx, base);
  repeat_and_restart(ctx, base, handle);
  set_word(base, handle, H::kLoopArchive, archive);
  set_word(base, handle, H::kLoopEntry, entry);
  record_source(base, handle, kKindArchive);
}

// Restart of the handle r3 from r6 sectors from sector r5 of the file r4.
PPC_FUNC_IMPL(__imp__sub_829CD550) {
  const uint32_t handle = r32(ctx.r3), name = r32(ctx.r4);
  const uint32_t start = r32(ctx.r5), length = r32(ctx.r6);
  if (!checked(ctx, base, handle, "movie restart from a file range")) return;
  call2(ctx, base, sub_829BEE58, handle, name);
  call1(ctx, base, sub_829B71F8, queue_of(base, handle));
  ctx.r3 = handle;
  ctx.r4 = name;
  ctx.r5 = start;
  ctx.r6 = length;
  sub_829CD0D8(ctx, base);
  repeat_and_restart(ctx, base, handle);
  set_word(base, handle, H::kLoopStart, start);
  set_word(base, handle, H::kLoopLength, length);
  record_source(base, handle, kKindRange);
}

// Queues the whole file named r4 on the handle r3's file queue; a refusal
// fails the playback (state 4), an accepted name is counted in +120.
PPC_FUNC_IMPL(__imp__sub_829CCF28) {
  const uint32_t handle = r32(ctx.r3), name = r32(ctx.r4);
  if (!checked(ctx, base, handle, "movie queue file")) return;
  if (name == 0) {
    report_text(ctx, base, "movie queue file: no name");
    return;
  }
  call2(ctx, base, sub_829B7198, queue_of(base, handle), name);
  if (static_cast<int32_t>(r32(ctx.r3)) < 0) {
    set_word(base, handle, H::kState, 4);
    report_text(ctx, base, "movie queue file: refused " + guest::read_cstring(base, name));
    return;
  }
  set_word(base, handle, H::kWord120, word(base, handle, H::kWord120) + 1);
}

// Repeat flag of the handle r3's file queue = the low byte of r4.
PPC_FUNC_IMPL(__imp__sub_829CCFD0) {
  const uint32_t handle = r32(ctx.r3), flag = r32(ctx.r4);
  if (!checked(ctx, base, handle, "movie repeat")) return;
  call2(ctx, base, sub_829B7140, queue_of(base, handle), flag & 0xFFu);
}

// Looks the entry r5 of the archive r4 up (its name into the handle r3's
// name buffer) and queues it on the file queue; a failed lookup queues
// nothing.
PPC_FUNC_IMPL(__imp__sub_829CD030) {
  const uint32_t handle = r32(ctx.r3), archive = r32(ctx.r4), entry = r32(ctx.r5);
  if (!checked(ctx, base, handle, "movie queue archive entry")) return;
  guest::Frame frame(ctx, base, 112);
  const uint32_t x = frame.local(80), y = frame.local(84), z = frame.local(88);
  ctx.r3 = archive;
  ctx.r4 = entry;
  ctx.r5 = word(base, handle, H::kNameBuffer);
  ctx.r6 = x;
  ctx.r7 = y;
  ctx.r8 = z;
  sub_829A75F0(ctx, base);
  if (r32(ctx.r3) != 0) {
    report_text(ctx, base, "movie queue archive entry: no such entry");
    return;
  }
  call1(ctx, base, sub_829A6E88, archive);
  const uint32_t path = r32(ctx.r3);
  ctx.r3 = queue_of(base, handle);
  ctx.r4 = path;
  ctx.r5 = guest::load_u32(base, x);
  ctx.r6 = guest::load_u32(base, y);
  ctx.r7 = guest::load_u32(base, z);
  sub_829B6E90(ctx, base);
}

// Queues r6 sectors from sector r5 of the file r4 (open mode 0) on the
// handle r3's file queue.
PPC_FUNC_IMPL(__imp__sub_829CD0D8) {
  const uint32_t handle = r32(ctx.r3), name = r32(ctx.r4);
  const uint32_t start = r32(ctx.r5), length = r32(ctx.r6);
  if (!checked(ctx, base, handle, "movie queue file range")) return;
  ctx.r3 = queue_of(base, handle);
  ctx.r4 = name;
  ctx.r5 = 0;
  ctx.r6 = start;
  ctx.r7 = length;
  sub_829B6E90(ctx, base);
}

// Restarts the playback pipeline of the handle r3 on what its file queue
// holds: continuous input on, a reader start from its own file reader, the
// read limits, the queue started, the play reader reset, the decoder
// instance told of the source, the access-mode latch cleared.
PPC_FUNC_IMPL(__imp__sub_829CD2F8) {
  const uint32_t handle = r32(ctx.r3);
  if (!checked(ctx, base, handle, "movie pipeline restart")) return;
  call2(ctx, base, sub_829CD198, handle, 1);
  call2(ctx, base, sub_829BF228, handle, word(base, handle, H::kFileReader));
  call1(ctx, base, sub_829BEDB8, handle);
  call1(ctx, base, sub_829B72E8, queue_of(base, handle));
  if (const uint32_t reader = word(base, handle, H::kPlayReader)) {
    ctx.r3 = reader;
    guest::call_table_slot(ctx, base, guest::load_u32(base, reader), 20 / 4);
  }
  call1(ctx, base, sub_829BF588, handle);
  set_word(base, handle, H::kAccessMode, 0);
}
