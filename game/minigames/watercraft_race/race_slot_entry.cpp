// What entering a race-slot state does, once per change of a slot's state:
// the start's camera sequence, water focus and texts, the racers' state and
// control words, a finisher's prize with the payout screen and the money, the
// online session's result queue and money totals, and the result screens at
// the end. Most actions belong to the local player's slot only. Also the
// completion of the results of the racers no pad drives. Runs on the race
// loop fiber of the guest main thread; nothing is locked.
#include <algorithm>
#include <limits>

#include "minigames/watercraft_race/race_flow.h"
#include "ui/photo_mode/minigame_session.h"
#include "ui/text_messages/display_items.h"
#include "scene/scene_timeline/track_requests.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
namespace minigame = velra::game::minigame;
namespace ui_text = velra::game::ui_text;

namespace {

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kStartAnimFrame = 0x821CD504;  // craft animation frame at the countdown
constexpr uint32_t kCameraPlayer = 0x839BC0F0;
constexpr uint32_t kCameraSlotFocus = 208;
constexpr uint32_t kCameraSlotValue = 2928;
constexpr uint32_t kCameraSlotValueSet = 2932;
constexpr uint32_t kCameraSlotBlock = 2880;
constexpr uint32_t kCameraBlockSize = 48;

// What the water surface reads: the view mode, its focus word and point.
constexpr Global<be<int32_t>> kWaterView{0x834F7EBC};
constexpr Global<be<int32_t>> kWaterFocusWord{0x834F80B4};
constexpr uint32_t kWaterFocus = 0x834F8120;

constexpr uint32_t kFinishWords = 0x834C12DC;  // s32 per racer, 64 bytes apart
constexpr uint32_t kFinishWordStride = 64;
constexpr uint32_t kPayoutLabels = 0x82E71D84;
constexpr uint32_t kPayoutMinigame = 1;
constexpr uint32_t kPayoutHoldStart = 90;
constexpr int32_t kKeptRacerState = 14;  // a racer state no slot state overwrites

// Online session: member ids, money totals and the result queue.
constexpr uint32_t kLocalIdRoutineWord = 0x821F7574;
constexpr uint32_t kMemberCountHigh = 0x83C13C16;  // u32 in two unaligned halves
constexpr uint32_t kMembers = 0x83C13C1A;          // 12-byte entries, u64 id at +0
constexpr uint32_t kMemberSize = 12;
constexpr uint32_t kOwnTotal = 0x83C13CA8;   // A1
constexpr uint32_t kSlotTotal = 0x83C13CB8;  // A2
constexpr uint32_t kQueueWrite = 0x83C14160;
constexpr uint32_t kQueueRead = 0x83C14164;
constexpr uint32_t kQueue = 0x83C14168;
constexpr uint32_t kQueueEntries = 32;
constexpr uint32_t kQueueEntrySize = 24;
enum QueueKind : uint32_t { kAmount = 1, kPlacing = 2 };

constexpr uint32_t kEndMenuOptions = 0x82BF6058;
constexpr uint32_t kStopLevel = 20;

// The start sequences of the camera: 799, 801 or 803 by a draw; 801 is
// forced in a vacation race when the time slot's look-up answers 5.
constexpr uint32_t kSequences[3] = {799, 801, 803};
constexpr int32_t kForcedSequenceAnswer = 5;

// The three display-item starts of the text channel.
struct ItemStart {
  uint32_t item;
  uint8_t kind, variant, priority, stay;
  uint32_t curve;
  int16_t frames;
  uint8_t fade_mode;
};
constexpr ItemStart kStartText{0, 0, 1, 0, 1, 1, 20, 1};
constexpr ItemStart kCountdownText{1, 1, 0, 0, 0, 0, 20, 3};
constexpr ItemStart kEndText{0, 0, 1, 0, 1, 1, 20, 2};

// The frame of the entry actions and its locals.
constexpr uint32_t kFrameSize = 0xE0;
constexpr uint32_t kPrizeLocal = 0x50;     // five s32
constexpr uint32_t kPayoutLocal = 0x70;    // four s32
constexpr uint32_t kSequenceLocal = 0x80;  // twelve s32
constexpr uint32_t kTemplateLocal = 0xB0;  // `DisplayItemTemplate`

int32_t saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

uint32_t finish_word(uint32_t r) { return kFinishWords + kFinishWordStride * r; }

struct Entry {
  PPCContext& ctx;
  uint8_t* base;
  const guest::Frame& frame;
  uint32_t slot_address;
  uint32_t r;  // racer of the slot
  bool local_slot;
  int32_t mode;   // race mode
  int32_t local;  // racer of this console
  uint32_t L;     // current camera track slot

  RaceSlot& slot() { return guest::at<RaceSlot>(base, slot_address); }
  bool online() const { return mode == 4; }

  uint32_t camera_slot() const {
    return guest::load_u32(base, kCameraSlotsWord) + kCameraSlotSize * L;
  }
  bool camera_usable() const {
    return L < kCameraSlotCount && guest::load_u32(base, camera_slot() + kCameraSlotActive) != 0;
  }

  uint32_t session_flag() const {
    return guest::load_u32(base, kSessionRecord(base) + kSessionHostWord);
  }
  uint64_t local_id() {
    guest::call_indirect(ctx, base, guest::load_u32(base, kLocalIdRoutineWord));
    return ctx.r3;
  }
  // The session id of racer slot r, the local player's when it has none.
  uint64_t slot_id() {
    ctx.r3 = r;
    sub_825234B0(ctx, base);
    const uint64_t id = ctx.r3;
    return id != 0 ? id : local_id();
  }
  void add_total(uint32_t at, int32_t amount) {
    guest::store_u64(base, at, guest::load_u64(base, at) + guest::sign_extend(amount));
  }

  // Appends an entry to the result queue. An entry that would fill the ring
  // up to the read index is dropped: the reader has not taken the entry
  // there yet. A write index past the ring starts it again at 0.
  void append(uint32_t kind, uint64_t id, int32_t value) {
    uint32_t w = guest::load_u32(base, kQueueWrite);
    if (w >= kQueueEntries) w = 0;
    const uint32_t next = w + 1 == kQueueEntries ? 0 : w + 1;
    if (next == guest::load_u32(base, kQueueRead)) return;
    const uint32_t entry = kQueue + kQueueEntrySize * w;
    guest::store_u32(base, entry, kind);
    guest::store_u64(base, entry + 8, id);
    guest::store_u64(base, entry + 16, guest::sign_extend(value));
    guest::store_u32(base, kQueueWrite, next);
  }

  void start_item(const ItemStart& s) {
    const uint32_t t = frame.local(kTemplateLocal);
    guest::fill_guest(base, t, 0, sizeof(ui_text::DisplayItemTemplate));
    auto& tpl = guest::at<ui_text::DisplayItemTemplate>(base, t);
    tpl.kind = s.kind;
    tpl.variant = s.variant;
    tpl.priority = s.priority;
    tpl.stay = s.stay;
    tpl.curve = s.curve;
    tpl.fade_in = s.frames;
    tpl.delay = 0;
    tpl.fade_mode = s.fade_mode;
    ctx.r3 = ui_text::kDisplayItemSet;
    ctx.r4 = ui_text::display_item_address(s.item);
    ctx.r5 = t;
    sub_824DABF0(ctx, base);
  }

  void window(PPCFunc* routine, uint32_t slot_number, uint32_t frames) {
    ctx.r3 = slot_number;
    ctx.r4 = frames;
    ctx.r5 = 0;
    routine(ctx, base);
  }

  void control_flag(uint32_t flag, uint32_t i) {
    ctx.r3 = flag;
    ctx.r4 = i;
    sub_82630168(ctx, base);
  }

  void set_racer_states(int32_t state, bool start_frames) {
    const uint32_t frame_value = guest::load_u32(base, kStartAnimFrame);
    for (uint32_t i = 0; i < kRacerCount; ++i) {
      JetRacer& jr = racer(base, i);
      if (jr.state == kKeptRacerState) continue;
      jr.state = state;
      if (!start_frames) continue;
      const uint32_t c = craft_address(base, i);
      guest::store_u32(base, c + offsetof(CraftPhysics, anim_frame), frame_value);
      CraftPhysics& cp = craft(base, c);
      cp.anim_mode = 1;
      cp.anim_id = -1;
    }
  }

  uint32_t start_sequence() {
    if (mode == 3) {
      ctx.r3 = guest::sign_extend(static_cast<int8_t>(kTimeSlotByte(base)));
      ctx.r4 = 1;
      sub_826CC098(ctx, base);
      if (static_cast<int32_t>(guest::r32(ctx.r3)) == kForcedSequenceAnswer) return 801;
    }
    sub_8273FA10(ctx, base);
    return kSequences[guest::r32(ctx.r3) % 3];
  }

  void intro() {
    if (!online()) minigame::kPadMode(base) = minigame::kPauseMenuState(base) == 1 ? 1 : 0;
    if (camera_usable()) {
      guest::copy_guest(base, kWaterFocus, camera_slot() + kCameraSlotFocus, 16);
    } else {
      const uint32_t zero = guest::load_u32(base, kZero);
      for (uint32_t k = 0; k < 4; ++k) guest::store_u32(base, kWaterFocus + 4 * k, zero);
    }
    kWaterFocusWord(base) = -1;
    kWaterView(base) = 3;
    const uint32_t sequence = start_sequence();
    velra::game::scene_timeline::request_track_mode(
        ctx, base, kCameraPlayer, L, 3, frame.local(kSequenceLocal),
        {1, 1, 3, 0, static_cast<uint32_t>(local), sequence});
    start_item(kStartText);
  }

  void countdown() {
    set_racer_states(1, true);
    kWaterFocusWord(base) = 3;
    kWaterView(base) = std::clamp(local, 0, 3);
    ctx.r3 = slot_address;
    sub_82658F08(ctx, base);
    if (camera_usable()) {
      const uint32_t s = camera_slot();
      guest::store_u32(base, s + kCameraSlotValue, 9);
      guest::store_u32(base, s + kCameraSlotValueSet, 1);
      guest::fill_guest(base, s + kCameraSlotBlock, 0, kCameraBlockSize);
    }
    start_item(kCountdownText);
    window(sub_824C4258, 11, 8);
  }

  void racing() {
    if (!online()) minigame::kPadMode(base) = 1;
    set_racer_states(2, false);
    for (uint32_t i = 0; i < kRacerCount; ++i) {
      const bool driven =
          guest::load_u32(base, kRacerPresent + 4 * i) != 0 && (mode == 0 || mode == 3) && i != 0;
      control_flag(driven ? 1 : 0, i);
    }
  }

  // A finisher: its control flag, finish word and prize; the local player's
  // payout screen and money; online, the result queue and the totals. The
  // total of the four prize amounts is kept within 32 bits signed rather
  // than wrap into a loss.
  void finished() {
    control_flag(1, r);
    guest::store_u32(base, finish_word(r), 1);
    const int32_t n = race_status(base).racer_count;
    if (local_slot && !online()) sub_826474C8(ctx, base);
    const uint32_t prize = frame.local(kPrizeLocal);
    ctx.r3 = prize;
    ctx.r4 = r;
    sub_826450F0(ctx, base);
    int64_t sum = 0;
    for (uint32_t k = 0; k < 4; ++k)
      sum += static_cast<int32_t>(guest::load_u32(base, prize + 4 * k));
    const int32_t total = saturate(sum);

    if (local_slot) {
      slot().results_ready = 1;
      const uint32_t list = frame.local(kPayoutLocal);
      guest::copy_guest(base, list, prize, 16);
      uint32_t money;
      if (online()) {
        money = static_cast<uint32_t>(
            guest::load_u64(base, session_flag() == 0 ? kSlotTotal : kOwnTotal));
      } else {
        sub_826ED880(ctx, base);
        money = guest::load_u32(base, guest::r32(ctx.r3));
      }
      ctx.r3 = kPayoutMinigame;
      ctx.r4 = money;
      ctx.r5 = list;
      ctx.r6 = kPayoutLabels;
      ctx.r7 = 4;
      sub_824F19F0(ctx, base);
      guest::store_u32(base, kPayoutHold, kPayoutHoldStart);
      guest::store_u32(base, kPayoutPhase, 0);
      if (!online()) {
        ctx.r3 = guest::sign_extend(total);
        sub_826CAAA8(ctx, base);
        return;
      }
      record_local_result(n, total);
    }
    if (online()) record_slot_total(total);
  }

  // Online, the local player's view of the finish: with the session's flag
  // clear the placing of every racer, with it set the local total.
  void record_local_result(int32_t n, int32_t total) {
    if (session_flag() == 0) {
      const uint32_t members = (uint32_t{guest::load_u16(base, kMemberCountHigh)} << 16) |
                               guest::load_u16(base, kMemberCountHigh + 2);
      const int32_t count = std::min<int32_t>(n, static_cast<int32_t>(kRacerCount));
      for (int32_t k = 0; k < count; ++k) {
        const uint32_t uk = static_cast<uint32_t>(k);
        uint64_t id = uk < members ? guest::load_u64(base, kMembers + kMemberSize * uk) : 0;
        if (id == 0) id = local_id();
        const int32_t value = n - 1 - display(base, uk).rank;
        if (id == local_id() || session_flag() == 0) append(kPlacing, id, value);
      }
      return;
    }
    const uint64_t id = local_id();
    if (local_id() != id && session_flag() != 0) return;
    if (local_id() == id) add_total(kOwnTotal, total);
    append(kAmount, id, total);
  }

  void record_slot_total(int32_t total) {
    const uint64_t id = slot_id();
    if (local_id() != id && session_flag() != 0) return;
    if (local_id() == id) add_total(kSlotTotal, total);
    append(kAmount, id, total);
  }

  void out() {
    if (!online() || session_flag() != 0) return;
    const uint64_t id = slot_id();
    if (local_id() != id && session_flag() != 0) return;
    append(kAmount, id, 0);
  }

  void waiting() {
    if (!online() || progress(base, r).phase != 5) return;
    slot().input_allowed = 1;
    JetRacer& jr = racer(base, r);
    if (jr.respawn_stage == 0) jr.respawn_stage = 1;
  }

  void results() {
    sub_824F1B18(ctx, base);
    window(sub_824C42E0, 8, 30);
    window(sub_824C4258, 12, 8);
  }

  void end_menu() {
    auto& menu = minigame::kEndMenu(base);
    menu.columns = 3;
    menu.rows = 1;
    menu.cursor = 1;
    menu.state = 0;
    menu.held = 0;
    menu.repeat = 0;
    menu.frames = 0;
    menu.options = kEndMenuOptions;
  }

  void closing() {
    start_item(kEndText);
    ctx.r3 = kStopLevel;
    sub_82669180(ctx, base);
  }

  void run(uint32_t state) {
    // The actions that index the racer records need a slot of one of the
    // four racers.
    const bool racer_slot = r < kRacerCount;
    switch (state) {
      case 0:
        if (local_slot) intro();
        break;
      case 1:
        if (local_slot) countdown();
        break;
      case 2:
      case 12:
        if (local_slot) racing();
        break;
      case 3:
        if (racer_slot) finished();
        break;
      case 5: out(); break;
      case 6:
        if (racer_slot) guest::store_u32(base, finish_word(r), 0);
        break;
      case 7:
        if (racer_slot) waiting();
        break;
      case 8:
        if (local_slot) results();
        break;
      case 9:
        if (local_slot) end_menu();
        break;
      case 10:
      case 11:
        if (local_slot) closing();
        break;
      default: break;  // 4 and above 12: nothing
    }
  }
};

}  // namespace

// r3 = the `RaceSlot`, r4 = the state it has just entered (above 12 taken
// unsigned: nothing; 4: nothing). The race words are read once, on entry.
PPC_FUNC_IMPL(__imp__sub_826412A8) {
  const uint32_t address = guest::r32(ctx.r3);
  const uint32_t state = guest::r32(ctx.r4);
  if (state > 12 || state == 4) return;
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t r = guest::at<RaceSlot>(base, address).index;
  const int32_t local = kLocalRacer(base);
  Entry entry{ctx,
              base,
              frame,
              address,
              r,
              r == static_cast<uint32_t>(local),
              kPlayMode(base),
              local,
              guest::load_u32(base, kCameraIndexWord)};
  entry.run(state);
}

// No arguments: the results of the racers that no pad drives are completed
// (a racer still racing gets its estimated finish) and marked complete.
PPC_FUNC_IMPL(__imp__sub_826474C8) {
  for (uint32_t i = 0; i < kRacerCount; ++i) {
    if (guest::load_u32(base, kCastSlotActive + 4 * i) != 0) continue;
    ctx.r3 = i;
    sub_82647530(ctx, base);
    progress(base, i).word_168 = 1;
  }
}
