// Shape channel paths: each blend slot's two shape channels move from their
// previous target node to a new one along a path of shapes read from the
// shape transition table (up to three shapes between the ends), over the
// requested number of frames, and blend the two path shapes around the
// current position into the channel's shape-blend job every update.
#include "render/model_instances/weight_streams.h"

#include <algorithm>

#include "velra_pch.h"

using guest::r32;
using namespace velra::game::model_instances;

namespace {

constexpr uint32_t kChannels = 0x833B3AC8;  // two per slot
constexpr uint32_t kChannelBytes = 176;
constexpr uint32_t kStartValue = 0x823E9434;
constexpr uint32_t kEndValue = 0x82063DE0;
constexpr uint32_t kLowSnap = 0x8228A57C;   // fractions below it sit on the lower node
constexpr uint32_t kHighSnap = 0x823EBA10;  // fractions above it sit on the upper node

// ShapeChannel fields: the request, the job at +20, the timer at +104.
constexpr uint32_t kStamp = 0, kTarget = 4, kFrames = 8, kPending = 12;
constexpr uint32_t kJob = 20;
constexpr uint32_t kJobShapes = 24;  // job +4: shapes of the set
constexpr uint32_t kShapeA = 32, kShapeB = 36;
constexpr uint32_t kWeightA = 64, kWeightB = 68, kWeightC = 72;
constexpr uint32_t kJobPending = 100;  // job +80
constexpr uint32_t kTimer = 104;
constexpr uint32_t kTransitions = 136;  // 128 x 128 entries of 4 signed bytes
constexpr uint32_t kKeyTable = 140, kKeyPairs = 144;
constexpr uint32_t kPath = 148;  // s16 x 5: start, up to three via shapes, end
constexpr uint32_t kSegments = 158;
constexpr uint32_t kPrevious = 160, kCurrent = 162;  // s16 target values
constexpr uint32_t kRange = 164, kRangeStart = 168, kRangeEnd = 172;

// ProgressTimer fields.
constexpr uint32_t kTimerProgress = 8, kTimerActive = 20, kTimerFinished = 28;

constexpr int32_t kNodes = 128;            // rows and columns of the transition table
constexpr int32_t kPathNodes = 5;          // room of the path
constexpr int32_t kSpecialShape = 0x6000;  // shape values from here on are not clamped

// Shape index of a node value: values below 256 name a key of the key
// table; from 256 on the low byte names the key of a run of shapes whose
// first shape is the key's shape, and the high byte counts within the run.
int32_t node_shape_index(const uint8_t* base, uint32_t table, int32_t pairs, int32_t value) {
  if (value < 256) return key_shape(base, table, pairs, value);
  const int32_t first = key_shape(base, table, pairs, value & 0xFF);
  return first > 0 ? (value >> 8) + first : first;
}

void take_request(PPCContext& ctx, uint8_t* base, uint32_t c) {
  const int32_t from = guest::load_u16(base, c + kCurrent);
  const int32_t target = static_cast<int32_t>(guest::load_u32(base, c + kTarget));
  guest::store_u16(base, c + kCurrent, static_cast<uint16_t>(target));
  guest::store_u16(base, c + kPrevious, static_cast<uint16_t>(from));
  const uint32_t keys = guest::load_u32(base, c + kKeyTable);
  const int32_t pairs = static_cast<int32_t>(guest::load_u32(base, c + kKeyPairs));
  const int32_t i0 = node_shape_index(base, keys, pairs, from);
  const int32_t i1 = node_shape_index(base, keys, pairs, target);
  guest::store_u16(base, c + kPath, static_cast<uint16_t>(i0));
  // Shapes outside the table have no entry: their path is direct.
  uint32_t via = 0;
  if (i0 >= 0 && i0 < kNodes && i1 >= 0 && i1 < kNodes) {
    const uint32_t entry = guest::load_u32(base, c + kTransitions) + 4 * (i0 * kNodes + i1);
    for (; via < 3; ++via) {
      const int8_t shape = static_cast<int8_t>(guest::load_u8(base, entry + via));
      if (shape < 0) break;
      guest::store_u16(base, c + kPath + 2 + 2 * via, static_cast<uint16_t>(shape));
    }
  }
  guest::store_u16(base, c + kPath + 2 * (via + 1), static_cast<uint16_t>(i1));
  guest::store_u8(base, c + kSegments, static_cast<uint8_t>(via + 1));
  int32_t frames = static_cast<int32_t>(guest::load_u32(base, c + kFrames));
  if (frames < 0) frames = 10;
  ctx.r3 = c + kTimer;
  ctx.r4 = guest::sign_extend(frames);
  ctx.r5 = 0;
  sub_824B2998(ctx, base);
}

// The path shape at a position, limited to the nodes of the path; node
// values beyond the set's shapes blend its last shape.
int32_t path_shape(const uint8_t* base, uint32_t c, int64_t position, int64_t last_node) {
  position = std::clamp<int64_t>(position, 0, last_node);
  const int32_t shape =
      static_cast<int16_t>(guest::load_u16(base, c + kPath + 2 * static_cast<uint32_t>(position)));
  const int32_t shapes = static_cast<int32_t>(guest::load_u32(base, c + kJobShapes));
  return shape < kSpecialShape && shape >= shapes ? shapes - 1 : shape;
}

void blend(PPCContext& ctx, uint8_t* base, uint32_t c) {
  ctx.r3 = c + kTimer;
  sub_824B28C0(ctx, base);
  guest::store_u32(base, c + kJobPending, 3);
  const float start = guest::load_f32(base, kStartValue), end = guest::load_f32(base, kEndValue);
  float p = guest::load_f32(base, c + kTimer + kTimerProgress);
  if (guest::load_u32(base, c + kRange) != 0) {
    const float from = guest::load_f32(base, c + kRangeStart);
    const float span = guest::load_f32(base, c + kRangeEnd) - from;
    p = static_cast<float>(guest::fma(double{span}, double{p}, double{from}));
  }
  const int32_t segments = guest::load_u8(base, c + kSegments);
  const float x = p * static_cast<float>(segments);
  const int32_t s = guest::to_s32(x);
  float f = static_cast<float>(double{x} - static_cast<double>(s));
  int64_t first = s, second = int64_t{s} + 1;
  if (f < guest::load_f32(base, kLowSnap)) {
    second = s;
    f = start;
  } else if (f > guest::load_f32(base, kHighSnap)) {
    first = second;
    f = start;
  }
  // The position stays on the nodes of the path even for a range beyond
  // the start and end values.
  const int64_t last_node = std::min(segments, kPathNodes - 1);
  const int32_t a = path_shape(base, c, first, last_node);
  const int32_t b = path_shape(base, c, second, last_node);
  if (a == b) {
    guest::store_f32(base, c + kWeightA, end);
    guest::store_f32(base, c + kWeightB, start);
  } else {
    guest::store_f32(base, c + kWeightB, f);
    guest::store_f32(base, c + kWeightA, end - f);
  }
  guest::store_f32(base, c + kWeightC, start);
  guest::store_u32(base, c + kShapeA, static_cast<uint32_t>(a));
  guest::store_u32(base, c + kShapeB, static_cast<uint32_t>(b));
}

}  // namespace

// Node value to shape index: r3 = key table ({key, shape} byte pairs),
// r4 = its pairs, r5 = the node value. r3 = the shape index, 0 for a key
// the table does not hold.
PPC_FUNC_IMPL(__imp__sub_824B12D0) {
  ctx.r3 = guest::sign_extend(node_shape_index(base, r32(ctx.r3), static_cast<int32_t>(r32(ctx.r4)),
                                               static_cast<int32_t>(r32(ctx.r5))));
}

// Channel step of an update: r3 = slot (0 to 3), r4 = channel (0 or 1). A
// request posted in this update builds the path from the previous target to
// the new one and restarts the channel's timer (a request of an earlier
// update is dropped). While the timer runs and the job has shape data, the
// job gets the two path shapes around the current position, with weights
// end - f and f, no third shape, and is marked due for both buffer parities.
// When the path ends, the target becomes the start of the next path.
PPC_FUNC_IMPL(__imp__sub_824B1A70) {
  const uint32_t c = kChannels + (2 * r32(ctx.r3) + r32(ctx.r4)) * kChannelBytes;
  const uint32_t timer = c + kTimer;
  if (guest::load_u32(base, c + kPending) != 0) {
    guest::store_u32(base, c + kPending, 0);
    if (guest::load_u32(base, c + kStamp) == guest::load_u32(base, kUpdateCounter))
      take_request(ctx, base, c);
  }
  if (guest::load_u32(base, timer + kTimerActive) != 0 && guest::load_u32(base, c + kJob) != 0)
    blend(ctx, base, c);
  if (guest::load_u32(base, timer + kTimerFinished) != 0) {
    guest::store_u32(base, timer + kTimerFinished, 0);
    guest::store_u16(base, c + kPrevious, guest::load_u16(base, c + kCurrent));
  }
}
