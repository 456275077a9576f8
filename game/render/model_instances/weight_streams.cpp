// Weight stream players: a layer of a shape layer set plays the shape weights
// of a motion stream frame by frame against the millisecond tick count, so
// that the weights stay in step with a voice started at the same moment
// whatever the frame rate, and turns the weights of the current frame into
// its shape-blend job in list form.
#include "render/model_instances/weight_streams.h"

#include "velra_pch.h"

using guest::r32;
using namespace velra::game::model_instances;

namespace {

constexpr uint32_t kTickCount = 0x834A3918;    // milliseconds, stored once a frame
constexpr uint32_t kWeightScale = 0x823EB868;  // weight of one step of a weight byte
constexpr uint32_t kStartSum = 0x823E9434;     // what the stream's weights add to
constexpr uint32_t kFullWeight = 0x82063DE0;

// Fields of a shape-blend job.
constexpr uint32_t kJobShapeSet = 0;  // 0: the job has no shape data
constexpr uint32_t kJobShapes = 4;    // shapes of the set
constexpr uint32_t kJobIndices = 12;  // s32 x 8
constexpr uint32_t kJobWeights = 44;  // f32 x 8
constexpr uint32_t kJobListCount = 76;
constexpr uint32_t kJobPending = 80;  // bit p: still to be built for buffer parity p
constexpr uint32_t kJobPairs = 8;

bool is_wait_code(uint8_t c) { return c >= 0xF0 && c <= 0xFE; }

// Decodes one frame record at `position`; returns the position after it.
uint32_t decode_frame(uint8_t* base, WeightStreamPlayer& player, uint32_t position) {
  if (player.wait_frames != 0) {
    player.wait_frames = player.wait_frames - 1;
    return position;
  }
  const uint8_t code = guest::load_u8(base, position++);
  if (is_wait_code(code)) {
    player.wait_frames = 14 - (code & 0x0F);
    return position;
  }
  const float scale = guest::load_f32(base, kWeightScale);
  int32_t entries = 0;
  for (uint32_t k = 0; (code >> k) != 0; ++k) {
    if (((code >> k) & 1) == 0) continue;
    const int32_t weight = guest::load_u8(base, position++);
    player.keys[entries] = static_cast<int32_t>(3 + k);
    player.weights[entries] = static_cast<float>(weight - 64) * scale;
    ++entries;
  }
  player.entries = entries;
  return position;
}

}  // namespace

// Advances a weight stream player: r3 = `WeightStreamPlayer`. A start
// request restarts it from the stream block at +12 (without a block it
// stops); the first advance after a start takes the tick count as frame 0's
// time and decodes frame 0, every later one decodes the frames up to the one
// the clock makes due at 60 frames per second (all of them in one step after
// a pause), and the player stops after the stream's last frame. A stream
// whose header counts no frames holds no record to decode: its start stops
// the player like a start without a block. While it is not stopped, every
// advance raises the output mark.
PPC_FUNC_IMPL(__imp__sub_824B2D10) {
  auto& player = guest::at<WeightStreamPlayer>(base, r32(ctx.r3));
  uint32_t position = player.read_position;
  if (player.start_request != 0) {
    player.start_request = 0;
    const uint32_t stream = player.read_position;
    if (stream == 0) {
      player.state = kStreamStopped;
    } else {
      const auto& header = guest::at<MotionStream>(base, stream);
      player.frames_decoded = 0;
      player.state = kStreamStarting;
      player.frame_count = header.frame_count[0] + 256 * header.frame_count[1];
      player.start_ticks = 0;
      player.wait_frames = 0;
      position = stream + kMotionStreamRecords;
      if (player.frame_count == 0) player.state = kStreamStopped;
    }
  }
  if (player.state == kStreamStopped) return;
  player.output_mark = 1;
  const uint32_t ticks = guest::load_u32(base, kTickCount);
  int32_t frames = 1;
  if (player.state == kStreamStarting) {
    player.state = kStreamPlaying;
    player.start_ticks = ticks;
  } else if (player.state == kStreamPlaying) {
    const uint32_t due = (6 * (ticks - player.start_ticks) + 50) / 100;
    frames = static_cast<int32_t>(due - static_cast<uint32_t>(player.frames_decoded) + 1);
    if (frames <= 0) return;
  }
  for (int32_t i = 0; i < frames; ++i) {
    position = decode_frame(base, player, position);
    player.frames_decoded = player.frames_decoded + 1;
    player.read_position = position;
    if (player.frames_decoded >= player.frame_count) {
      player.state = kStreamStopped;
      return;
    }
  }
}

// Writes a player's current weights into a shape-blend job in list form:
// r3 = `WeightStreamPlayer`, r4 = the job, r5 = key table, r6 = its pairs.
// Only after an advance that raised the output mark (which this clears), and
// only for a job with shape data. Each entry's key becomes a shape through
// the key table (0 for no match or a shape beyond the set); while the job
// has room for one more pair, shape 0 takes the weight the entries leave
// over (eight entries leave no room and no remainder).
PPC_FUNC_IMPL(__imp__sub_824B2ED8) {
  auto& player = guest::at<WeightStreamPlayer>(base, r32(ctx.r3));
  const uint32_t job = r32(ctx.r4), table = r32(ctx.r5);
  const int32_t pairs = static_cast<int32_t>(r32(ctx.r6));
  if (player.output_mark == 0) return;
  player.output_mark = 0;
  if (guest::load_u32(base, job + kJobShapeSet) == 0) return;
  const int32_t shapes = static_cast<int32_t>(guest::load_u32(base, job + kJobShapes));
  float sum = guest::load_f32(base, kStartSum);
  const int32_t entries = player.entries;
  uint32_t written = 0;
  for (int32_t i = 0; i < entries; ++i, ++written) {
    int32_t shape = key_shape(base, table, pairs, player.keys[i]);
    if (shape >= shapes) shape = 0;
    const float weight = player.weights[i];
    guest::store_u32(base, job + kJobIndices + 4 * written, static_cast<uint32_t>(shape));
    guest::store_f32(base, job + kJobWeights + 4 * written, weight);
    sum = sum + weight;
  }
  int32_t count = entries;
  if (written < kJobPairs) {
    guest::store_u32(base, job + kJobIndices + 4 * written, 0);
    guest::store_f32(base, job + kJobWeights + 4 * written,
                     guest::load_f32(base, kFullWeight) - sum);
    count = entries + 1;
  }
  guest::store_u32(base, job + kJobListCount, static_cast<uint32_t>(count));
  guest::store_u32(base, job + kJobPending, 3);
}
