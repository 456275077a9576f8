// Layer set step of a blend slot: takes the layer request of this update,
// starts random blinks and the scripted close-and-reopen on layer 1 (the
// blinking layer), advances both layers' key sequences and weight streams,
// and writes each layer's shape-blend job from whichever source produced the
// fresher result.
#include "render/model_instances/weight_streams.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::model_instances;

namespace {

constexpr uint32_t kLayerSets = 0x833A2F18;
constexpr uint32_t kLayerSetBytes = 588;
constexpr uint32_t kBlendPause = 0x832D474A;  // nonzero skips the step
constexpr uint32_t kBlendFeatures = 0x832D4749;
constexpr uint8_t kRunLayer1 = 0x20, kRunLayer2 = 0x40;
constexpr uint32_t kGamePause = 0x833B74B1;  // no blink starts while set
constexpr uint32_t kFrameStep = 0x833B84CC;
constexpr uint32_t kListTableA = 0x82D62778;  // {count, array of entry-pair addresses}
constexpr uint32_t kListTableB = 0x82D63038;
constexpr uint32_t kBlinkEntries = 0x82C3346C;   // four entry numbers of table A
constexpr uint32_t kOneShotPairs = 0x82D63040;   // 8 bytes a slot
constexpr uint32_t kLayer2OneShot = 0x833A2E38;  // 16 bytes a slot
constexpr uint32_t kLayer1OneShot = 0x833A2ED8;  // 16 bytes a slot
constexpr uint32_t kCloseLists = 0x833A2E78;     // 24 bytes a slot
constexpr uint32_t kStartValue = 0x823E9434;
constexpr uint32_t kEndValue = 0x82063DE0;
constexpr uint32_t kBlinkMinStep = 0x820BD90C;  // smaller steps hold the countdown

// ShapeLayerSet fields: the request, then layer 2 (+20 sequence, +92 job,
// +176 stream) and layer 1 (+280, +352, +436).
constexpr uint32_t kStamp = 0, kValue = 4, kPending = 12;
constexpr uint32_t kSequence2 = 20, kJob2 = 92, kStream2 = 176;
constexpr uint32_t kSequence1 = 280, kJob1 = 352, kStream1 = 436;
constexpr uint32_t kBlinkMode = 540;  // 0 off, 1 while layer 1 rests at 0, 2 while idle
constexpr uint32_t kCloseRequest = 544, kBlinkCountdown = 548;
constexpr uint32_t kCloseFrames = 552, kReopenFrames = 556;
constexpr uint32_t kKeys1 = 560, kKeys2 = 568;  // key tables, their pairs in the word after
constexpr uint32_t kOneShotValue = 576, kOneShotFrames = 580, kOneShotLevel = 584;

// KeySequencePlayer fields.
constexpr uint32_t kSequenceValueA = 32, kSequenceLevelA = 40, kSequenceLevelB = 44;
constexpr uint32_t kSequenceRunning = 64, kSequenceMark = 68;

constexpr int32_t kOneShotRequest = 0x6000;

void start_sequence(PPCContext& ctx, uint8_t* base, uint32_t sequence, uint32_t list,
                    uint32_t keep) {
  ctx.r3 = sequence;
  ctx.r4 = list;
  ctx.r5 = keep;
  sub_824B2A80(ctx, base);
}

void put_entry(uint8_t* base, uint32_t entry, int32_t value, uint32_t frames, float level) {
  guest::store_u16(base, entry, static_cast<uint16_t>(value));
  guest::store_u16(base, entry + 2, static_cast<uint16_t>(frames));
  guest::store_f32(base, entry + 4, level);
}

// The entry pair a request value selects: 0x2000 to 0x2FFF address list
// table B, 0x4000 to 0x4FFF and every other value table A; 0 for an entry
// number the table does not hold.
uint32_t request_pair(const uint8_t* base, int32_t value) {
  uint32_t table = kListTableA;
  int32_t entry = value;
  if (value >= 0x2000 && value <= 0x2FFF) {
    table = kListTableB;
    entry = value - 0x2000;
  } else if (value >= 0x4000 && value <= 0x4FFF) {
    entry = value - 0x4000;
  }
  const int32_t count = static_cast<int32_t>(guest::load_u32(base, table));
  if (entry < 0 || entry >= count) return 0;
  return guest::load_u32(base, guest::load_u32(base, table + 4) + 4 * static_cast<uint32_t>(entry));
}

// A 0x6000 request: the last one's value chooses the layer whose one-shot
// list plays it (below 256 layer 2, 256 to 511 layer 1; from 512 on the
// slot's pair keeps its lists and only layer 2's list is rewritten).
uint32_t one_shot_pair(uint8_t* base, uint32_t r, uint32_t slot) {
  const int32_t value = static_cast<int32_t>(guest::load_u32(base, r + kOneShotValue));
  const int32_t code = value & 0xFFF;
  const uint32_t pair = kOneShotPairs + 8 * slot;
  const uint32_t layer2 = kLayer2OneShot + 16 * slot, layer1 = kLayer1OneShot + 16 * slot;
  uint32_t list = layer2;
  if (code < 256) {
    guest::store_u32(base, pair, 0);
    guest::store_u32(base, pair + 4, layer2);
  } else if (code < 512) {
    guest::store_u32(base, pair, layer1);
    guest::store_u32(base, pair + 4, 0);
    list = layer1;
  }
  put_entry(base, list, value & 0xFF, guest::load_u32(base, r + kOneShotFrames),
            guest::load_f32(base, r + kOneShotLevel));
  return pair;
}

void take_request(PPCContext& ctx, uint8_t* base, uint32_t r, uint32_t slot) {
  const int32_t value = static_cast<int32_t>(guest::load_u32(base, r + kValue));
  const uint32_t pair =
      value == kOneShotRequest ? one_shot_pair(base, r, slot) : request_pair(base, value);
  if (pair == 0) return;
  if (const uint32_t list = guest::load_u32(base, pair); list != 0)
    start_sequence(ctx, base, r + kSequence1, list, 1);
  if (const uint32_t list = guest::load_u32(base, pair + 4); list != 0)
    start_sequence(ctx, base, r + kSequence2, list, 1);
}

bool blink_due(const uint8_t* base, uint32_t r) {
  const int32_t mode = static_cast<int32_t>(guest::load_u32(base, r + kBlinkMode));
  if (mode == 0 || guest::load_u32(base, r + kSequence1 + kSequenceRunning) != 0) return false;
  const bool resting_open = guest::load_u32(base, r + kSequence1 + kSequenceValueA) == 0;
  const bool one_shot_at_start =
      guest::load_f32(base, r + kOneShotLevel) == guest::load_f32(base, kStartValue) &&
      static_cast<int32_t>(guest::load_u32(base, r + kValue)) == kOneShotRequest;
  return resting_open || one_shot_at_start || mode == 2;
}

// Counts the blink countdown down; at its end draws the next interval (30 to
// 150 updates) and one of the four blink sequences of table A.
void blink(PPCContext& ctx, uint8_t* base, uint32_t r) {
  const uint32_t countdown = r + kBlinkCountdown;
  if (static_cast<int32_t>(guest::load_u32(base, countdown)) < 2) {
    if (guest::load_u8(base, kGamePause) != 0) return;
    sub_8273FA10(ctx, base);
    const int32_t interval = 30 + static_cast<int32_t>(r32(ctx.r3) & 0x7FFF) * 120 / 32767;
    guest::store_u32(base, countdown, static_cast<uint32_t>(interval));
    sub_8273FA10(ctx, base);
    const uint32_t entry = guest::load_u8(base, kBlinkEntries + (r32(ctx.r3) & 3));
    const uint32_t pair = guest::load_u32(base, guest::load_u32(base, kListTableA + 4) + 4 * entry);
    start_sequence(ctx, base, r + kSequence1, guest::load_u32(base, pair), 0);
    return;
  }
  if (guest::load_f32(base, kFrameStep) < guest::load_f32(base, kBlinkMinStep)) return;
  guest::store_u32(base, countdown, guest::load_u32(base, countdown) - 1);
}

// Closes layer 1 over the close frames (0xFFFF: starts closed) and opens it
// again over the reopen frames.
void close_and_reopen(PPCContext& ctx, uint8_t* base, uint32_t r, uint32_t slot) {
  const float end = guest::load_f32(base, kEndValue);
  guest::store_f32(base, r + kSequence1 + kSequenceLevelA, end);
  guest::store_f32(base, r + kSequence1 + kSequenceLevelB, end);
  const uint32_t list = kCloseLists + 24 * slot;
  put_entry(base, list, 1, guest::load_u32(base, r + kCloseFrames), end);
  put_entry(base, list + 8, 0, guest::load_u32(base, r + kReopenFrames), end);
  put_entry(base, list + 16, 0, 0, end);
  start_sequence(ctx, base, r + kSequence1, list, 0);
}

void advance_layer(PPCContext& ctx, uint8_t* base, uint32_t sequence, uint32_t stream) {
  ctx.r3 = sequence;
  sub_824B2AF0(ctx, base);
  ctx.r3 = stream;
  sub_824B2D10(ctx, base);
}

// A fresh sequence result wins over the stream unless its value is 0 and
// the stream produced frames too. Sequence values from `low` to 99 move
// past the key range (to blend shape 0) before the job is written.
void write_layer_job(PPCContext& ctx, uint8_t* base, uint32_t r, uint32_t sequence, uint32_t stream,
                     uint32_t job, uint32_t keys, int32_t low, int32_t shift) {
  const auto sequence_mark = static_cast<int32_t>(guest::load_u32(base, sequence + kSequenceMark));
  const int32_t stream_mark = guest::at<WeightStreamPlayer>(base, stream).output_mark;
  const bool sequence_wins = sequence_mark > stream_mark;
  if (sequence_wins) {
    const auto value = static_cast<int32_t>(guest::load_u32(base, sequence + kSequenceValueA));
    if (value >= low && value <= 99)
      guest::store_u32(base, sequence + kSequenceValueA, static_cast<uint32_t>(value + shift));
  }
  ctx.r3 = sequence_wins ? sequence : stream;
  ctx.r4 = job;
  ctx.r5 = guest::load_u32(base, r + keys);
  ctx.r6 = guest::sign_extend(static_cast<int32_t>(guest::load_u32(base, r + keys + 4)));
  if (sequence_wins)
    sub_824B2C18(ctx, base);
  else
    sub_824B2ED8(ctx, base);
}

}  // namespace

// Layer set step of a blend slot: r3 = slot (0 to 3). Skipped while shape
// blending is paused or neither layer runs. A request of this update (one of
// an earlier update is dropped) starts the sequences of its entry pair and
// holds the blinks for the update; otherwise layer 1 blinks at random
// intervals while its blink mode allows. A close request then closes and
// reopens layer 1. Both layers advance and write their jobs, and the output
// marks of their sources are cleared for the next update.
PPC_FUNC_IMPL(__imp__sub_824B2108) {
  const uint32_t slot = r32(ctx.r3);
  const uint32_t r = kLayerSets + kLayerSetBytes * slot;
  if (guest::load_u8(base, kBlendPause) != 0) return;
  if ((guest::load_u8(base, kBlendFeatures) & (kRunLayer1 | kRunLayer2)) == 0) return;
  bool took_request = false;
  if (guest::load_u32(base, r + kPending) != 0) {
    guest::store_u32(base, r + kPending, 0);
    if (guest::load_u32(base, r + kStamp) == guest::load_u32(base, kUpdateCounter)) {
      took_request = true;
      take_request(ctx, base, r, slot);
    }
  }
  if (!took_request && blink_due(base, r)) blink(ctx, base, r);
  if (guest::load_u32(base, r + kCloseRequest) != 0) {
    guest::store_u32(base, r + kCloseRequest, 0);
    close_and_reopen(ctx, base, r, slot);
  }
  const uint8_t features = guest::load_u8(base, kBlendFeatures);
  if (features & kRunLayer1) advance_layer(ctx, base, r + kSequence1, r + kStream1);
  if (features & kRunLayer2) advance_layer(ctx, base, r + kSequence2, r + kStream2);
  write_layer_job(ctx, base, r, r + kSequence1, r + kStream1, r + kJob1, kKeys1, 8, 93);
  write_layer_job(ctx, base, r, r + kSequence2, r + kStream2, r + kJob2, kKeys2, 9, 92);
  for (const uint32_t stream : {r + kStream1, r + kStream2})
    guest::at<WeightStreamPlayer>(base, stream).output_mark = 0;
  for (const uint32_t sequence : {r + kSequence1, r + kSequence2})
    guest::store_u32(base, sequence + kSequenceMark, 0);
}
