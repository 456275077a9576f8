// Start and stop of the scene script interpreter and its script fiber 3, the
// selectable set of side fibers beside the script, and the audio position in
// frames that the thread's stream position follows.
#include "core/game_flow/game_flow.h"
#include "ui/front_end/script_thread.h"
#include "velra_pch.h"

namespace velra::game::front_end {
namespace {

constexpr uint32_t kStartList = 0x82C3E400;  // fibers started with the interpreter
constexpr uint32_t kStandardSideList = 0x82AE4B08;
constexpr uint32_t kRaceSideFiber = 0x82642228;  // entry of the race side fiber (slot 4)
constexpr uint32_t kScriptFiberSlot = 3;
constexpr uint32_t kRaceFiberSlot = 4;
constexpr uint32_t kScriptFiberEntry = 0x824B8978;

constexpr uint32_t kEventIdWord = 0x833B7454;
constexpr uint32_t kModeByte = 0x833B745D;
constexpr uint32_t kPauseByte = 0x833B8515;
constexpr uint32_t kVoiceLineShown = 0x83984120;
constexpr uint32_t kVoiceLineEvent = 0x833B4E04;
constexpr uint32_t kMirrorNotSet = 0x8398410C;  // 1 while the word at kMirrorNotSetSource is 0
constexpr uint32_t kMirrorNotSetSource = 0x82C3143C;
constexpr uint32_t kMirrorSet = 0x82BDCCD4;  // 1 while the word at kMirrorSetSource is not 0
constexpr uint32_t kMirrorSetSource = 0x82C3192C;

constexpr uint32_t kAudioObject = 0x8398A3F4;
constexpr uint32_t kTickPeriodFactor = 0x823EB8A8;  // f32
constexpr uint32_t kFrameOffset = 0x820BD90C;       // f32

// Deletes the fiber of every slot of a start list, in list order.
void delete_list_fibers(PPCContext& ctx, uint8_t* base, uint32_t list) {
  for (uint32_t entry = list;; entry += 8) {
    const uint8_t slot = guest::load_u8(base, entry);
    if (slot == 0xFF) break;
    ctx.r3 = slot;
    sub_8258CE60(ctx, base);
  }
}

// Every queue entry free with default parameters, and no entry in use.
void empty_script_queue(PPCContext& ctx, uint8_t* base) {
  for (uint32_t k = 0; k < kScriptQueueCapacity; ++k) {
    const uint32_t entry = kScriptQueue + sizeof(ScriptQueueEntry) * k;
    guest::store_u16(base, entry, 0xFFFF);
    ctx.r3 = entry + offsetof(ScriptQueueEntry, params);
    sub_824C0558(ctx, base);
  }
  guest::store_u16(base, kScriptQueueCount, 0);
}

}  // namespace
}  // namespace velra::game::front_end

using namespace velra::game::front_end;

// Starts the interpreter on script r3 with the parameter block r5 (0 = the
// defaults): creates the start list's side fibers held, empties the queue,
// opens the script on the live thread and creates script fiber 3.
PPC_FUNC_IMPL(__imp__sub_824B8AB0) {
  const uint32_t id = guest::r32(ctx.r3);
  const uint32_t params = guest::r32(ctx.r5);
  script_thread(base, kLiveScriptThread).swap_flag = 0;
  ctx.r3 = kStartList;
  sub_8250B438(ctx, base);
  ctx.r3 = kStartList;
  sub_8250B490(ctx, base);
  empty_script_queue(ctx, base);
  ctx.r3 = id;
  ctx.r4 = params;
  sub_824B8C00(ctx, base);
  ctx.r3 = kScriptFiberSlot;
  ctx.r4 = kScriptFiberEntry;
  sub_8258CD58(ctx, base);
}

// Stops the interpreter: deletes the start list's fibers, then ends the scene,
// empties the queue and deletes script fiber 3.
PPC_FUNC_IMPL(__imp__sub_824B8B48) {
  delete_list_fibers(ctx, base, kStartList);
  sub_824B8BA0(ctx, base);
}

// The clean-up half of the stop: the scene end, an empty queue and no script
// fiber 3 (when called from fiber 3 this ends the caller).
PPC_FUNC_IMPL(__imp__sub_824B8BA0) {
  sub_824B91A0(ctx, base);
  empty_script_queue(ctx, base);
  ctx.r3 = kScriptFiberSlot;
  sub_8258CE60(ctx, base);
}

// Entry of script fiber 3: the scene start-up and loading, then one per-frame
// step a frame (skipped while the game is paused) with the model flags, the
// end of a voice line whose voice has stopped, the mirrored flag words and
// the camera sequence, until the scene ends; then the scene end and the end
// of the fiber.
PPC_FUNC_IMPL(__imp__sub_824B8978) {
  ScriptThread& t = script_thread(base, kLiveScriptThread);
  ctx.r3 = kLiveScriptThread;
  sub_824B8D58(ctx, base);
  ctx.r3 = kLiveScriptThread;
  sub_824BFA58(ctx, base);
  guest::store_u8(base, kModeByte, 3);
  while (t.active == 1) {
    do {
      velra::game::flow::wait_one_frame(ctx, base, false);
    } while (guest::load_u8(base, kPauseByte) == 1);
    if (t.active == 0) continue;
    ctx.r3 = kLiveScriptThread;
    sub_824B95F0(ctx, base);
    ctx.r3 = kLiveScriptThread;
    sub_824BBC98(ctx, base);
    if (guest::load_u32(base, kVoiceLineShown) != 0) {
      ctx.r3 = guest::load_u32(base, kVoiceLineEvent);
      sub_826696D0(ctx, base);
      if (guest::r32(ctx.r3) == 0) {
        ctx.r3 = 15;
        sub_824BBED0(ctx, base);
      }
    }
    guest::store_u32(base, kMirrorNotSet, guest::load_u32(base, kMirrorNotSetSource) == 0 ? 1 : 0);
    guest::store_u32(base, kMirrorSet, guest::load_u32(base, kMirrorSetSource) != 0 ? 1 : 0);
    ctx.r3 = kLiveScriptThread + offsetof(ScriptThread, camera_sequence);
    sub_824C02C8(ctx, base);
  }
  sub_824B91A0(ctx, base);
  sub_8258CDF8(ctx, base);
}

// Selects side set r3 (low byte): 0 = the standard side list, 1 = the race
// side fiber in slot 4. The set running before is stopped first; selecting
// the running set does nothing.
PPC_FUNC_IMPL(__imp__sub_824C04D0) {
  const uint8_t k = static_cast<uint8_t>(ctx.r3);
  ScriptThread& t = script_thread(base, kLiveScriptThread);
  if (k == t.side_set) return;
  ctx.r3 = t.side_set;
  sub_824C0458(ctx, base);
  if (k == 0) {
    guest::store_u32(base, kEventIdWord, 0);
    ctx.r3 = kStandardSideList;
    sub_8250B438(ctx, base);
  } else if (k == 1) {
    guest::store_u32(base, kEventIdWord, 1);
    ctx.r3 = kRaceFiberSlot;
    ctx.r4 = kRaceSideFiber;
    sub_8258CD58(ctx, base);
  }
  t.side_set = k;
}

// Stops side set r3 (low byte): 0 deletes the standard side list's fibers, 1
// runs the race side fiber's exit; other values do nothing.
PPC_FUNC_IMPL(__imp__sub_824C0458) {
  const uint8_t k = static_cast<uint8_t>(ctx.r3);
  if (k == 0) {
    delete_list_fibers(ctx, base, kStandardSideList);
  } else if (k == 1) {
    sub_82641EF0(ctx, base);
  }
}

// The audio position in frames: the current stream's tick count over the
// tick period (the performance-counter frequency times an image factor), plus
// an image offset, truncated and saturated to a signed 32-bit number.
PPC_FUNC_IMPL(__imp__sub_824C0198) {
  const uint32_t audio = guest::load_u32(base, kAudioObject);
  ctx.r3 = guest::load_u32(base, audio + 116);
  sub_82750220(ctx, base);
  const int64_t ticks = static_cast<int64_t>(ctx.r3);
  int64_t frequency = 0;
  {
    guest::Frame frame(ctx, base, 0x70);
    const uint32_t slot = frame.local(0x50);
    ctx.r3 = slot;
    sub_82782490(ctx, base);
    frequency = static_cast<int64_t>(guest::load_u64(base, slot));
  }
  const float period =
      guest::load_f32(base, kTickPeriodFactor) * static_cast<float>(static_cast<double>(frequency));
  const float frames =
      guest::load_f32(base, kFrameOffset) + static_cast<float>(static_cast<double>(ticks)) / period;
  ctx.r3 = guest::sign_extend(guest::to_s32(frames));
}
