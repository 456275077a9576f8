// Where a volleyball replay starts and how the recording is cut into
// segments: one marker per entry of the match's play history (eight 20-byte
// entries at 0x839507F8, newest index in byte 0x8342D1FB), written into the
// 16 markers at 0x83420570 from the oldest entry taken to the newest, closed
// by a marker at the replay length.
#include "core/match_replay/match_replay.h"

namespace velra::game::replay {
namespace {

constexpr uint32_t kHistory = 0x839507F8;
constexpr Global<uint8_t> kNewestHistory{0x8342D1FB};
constexpr uint32_t kMarkers = 0x83420570;
constexpr uint32_t kMarkerCount = 16;
constexpr uint32_t kLowestTime = 0x823E9434;
constexpr uint32_t kUnfilledTime = 0x8228B9B0;
constexpr uint32_t kNewestTime = 0x821E30F4;
constexpr uint32_t kReplayLength = 0x821E2854;
constexpr int32_t kLongRecording = 390;

struct PlayHistoryEntry {
  uint8_t side;
  uint8_t kind;  // 255 = empty
  uint8_t pad2[2];
  uint8_t flag;
  uint8_t pad5[3];
  be<float> duration;  // frames
  uint8_t pad12[8];
};
static_assert(sizeof(PlayHistoryEntry) == 20);
static_assert(offsetof(PlayHistoryEntry, duration) == 8);

struct ReplayMarker {
  be<float> time;
  uint8_t side;
  uint8_t kind;
  uint8_t point;  // 1 for the kinds 5, 6 and 7
  uint8_t unused;
};
static_assert(sizeof(ReplayMarker) == 8);

PlayHistoryEntry& history(uint8_t* base, uint32_t back) {
  return guest::at<PlayHistoryEntry>(base, kHistory + 20 * ((kNewestHistory(base) - back) & 7));
}
bool point_kind(uint8_t kind) { return kind == 5 || kind == 6 || kind == 7; }
int32_t recorded_frames(uint8_t* base) {
  const int32_t n = kFrameCount(base);
  return n < 1 ? 1 : n;
}

}  // namespace
}  // namespace velra::game::replay

using namespace velra::game;
using namespace velra::game::replay;

// Start offset of the replay in frames from the oldest recorded frame. The
// 300-record ring keeps it at 0; longer recordings start near the last point.
PPC_FUNC_IMPL(__imp__sub_82503038) {
  const int32_t n = recorded_frames(base);
  if (n < kLongRecording) {
    ctx.r3 = 0;
    return;
  }
  const PlayHistoryEntry& newest = history(base, 0);
  if (point_kind(newest.kind) && newest.flag != 0) {
    ctx.r3 = sign_extend(n - 420 < 0 ? 0 : n - 420);
    return;
  }
  float sum = guest::load_f32(base, kLowestTime);
  int32_t candidate = 0;
  for (uint32_t i = 0; i < 8; ++i) {
    const PlayHistoryEntry& e = history(base, i);
    sum = static_cast<float>(double{sum} + guest::to_s32(e.duration.get()));
    if (point_kind(e.kind) && e.flag != 0) {
      ctx.r3 = sign_extend(candidate < 0 ? 0 : candidate);
      return;
    }
    if (point_kind(e.kind) || e.kind == 3 || e.kind == 8) candidate = guest::to_s32(-90.0 - sum);
  }
  ctx.r3 = 0;
}

// Cuts the recording into segments from the play history; returns the number
// of markers written, the closing one included.
PPC_FUNC_IMPL(__imp__sub_82503198) {
  const int32_t n = recorded_frames(base);
  const float end =
      n >= kLongRecording ? guest::load_f32(base, kNewestTime) : static_cast<float>(n - 30);
  const float lowest = guest::load_f32(base, kLowestTime);
  for (uint32_t m = 0; m < kMarkerCount; ++m) {
    ReplayMarker& marker = guest::at<ReplayMarker>(base, kMarkers + 8 * m);
    marker.time = guest::load_f32(base, kUnfilledTime);
    marker.side = 255;
    marker.point = 0;
  }
  int32_t q[8] = {};
  float t = end;
  uint32_t last = 0;
  for (uint32_t i = 0; i < 8; ++i) {
    const PlayHistoryEntry& e = history(base, i);
    if (e.kind == 255) break;
    if (i != 0 || point_kind(e.kind)) {
      t = static_cast<float>(double{t} - guest::to_s32(e.duration.get()));
    }
    q[i] = t >= lowest ? guest::to_s32(t) : 0;
    last = i;
    if (t < lowest) break;
  }
  uint32_t written = 0;
  for (int32_t k = static_cast<int32_t>(last); k >= 0; --k) {
    const PlayHistoryEntry& e = history(base, static_cast<uint32_t>(k));
    ReplayMarker& marker = guest::at<ReplayMarker>(base, kMarkers + 8 * written++);
    marker.time = k == 0 ? guest::load_f32(base, kNewestTime) : static_cast<float>(q[k - 1]);
    marker.side = e.side;
    marker.kind = e.kind;
    if (point_kind(e.kind)) marker.point = 1;
  }
  guest::at<ReplayMarker>(base, kMarkers + 8 * written++).time =
      guest::load_f32(base, kReplayLength);
  ctx.r3 = written;
}
