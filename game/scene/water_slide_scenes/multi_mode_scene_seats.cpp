// MultiModeScene seats: the seat map of the table game's participants, the
// seat instance sets fed from the table game's instance-event queue, the
// per-frame element reset and the redraw of the presentation draw list under a
// temporary camera.
//
// The table-game code fills the queue and the draw list; their counts and the
// participant numbers and element indices they carry are checked here against
// the fixed arrays they index (9 participants, 243 elements), and the counts
// against the records' capacities, so a bad producer cannot drive the loops
// outside them.
#include "core/engine/shader_state.h"
#include "velra_pch.h"

namespace engine = velra::game::engine;

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kSubState = 0x82E22544;
constexpr uint32_t kSeatOfParticipant = 0x834BE19C;
constexpr uint32_t kParticipantAtSeat = 0x834BE2C0;
constexpr uint32_t kParticipantElements = 0x821DDE74;
constexpr uint32_t kSeatSets = 0x82E40878;
constexpr uint32_t kSeatSetSize = 24;
constexpr uint32_t kSeats = 4;
constexpr uint32_t kParticipants = 9;
constexpr uint32_t kElements = 243;
constexpr uint32_t kElementSize = 40;

constexpr uint32_t kListParticipants = 0x83A76568;
constexpr uint32_t kListCount = 0x83A76578;
constexpr uint32_t kRecords = 0x83A8DAD8;
constexpr uint32_t kRecordSize = 3992;
constexpr uint32_t kRecordCount = 0x83A91958;
constexpr uint32_t kSeatTable = 0x83A8DAE4;
// A list position that is no seat's candidate (positions 0..3 are).
constexpr uint32_t kNoSeatPosition = 4;

constexpr uint32_t kEvents = 0x83A9C130;
constexpr uint32_t kEventSize = 96;
constexpr uint32_t kEventCount = 0x83AB3830;
constexpr int32_t kMaxEvents = 1000;

constexpr uint32_t kDraws = 0x83A1B330;
constexpr uint32_t kDrawSize = 80;
constexpr uint32_t kDrawCount = 0x83A20330;
constexpr int32_t kMaxDraws = 256;

constexpr uint32_t kParticipantCamera = 0x82B7CA00;
constexpr uint32_t kCameraPreset = 0x83C21AF0;
constexpr uint32_t kVectorK = 0x821E286C;
constexpr uint32_t kC0 = 0x82063DE0;
constexpr uint32_t kC1 = 0x823E9434;

constexpr uint32_t kPrepareSet = 0x825DF280;
constexpr uint32_t kAddToSet = 0x825DF300;
constexpr uint32_t kStepSet = 0x825ACE88;
constexpr uint32_t kCameraRecord = 0x82546BA0;
constexpr uint32_t kActivateCamera = 0x82545A68;
constexpr uint32_t kDrawElement = 0x825B4458;

uint32_t seat_set(uint32_t seat) { return kSeatSets + kSeatSetSize * seat; }

uint32_t element(const uint8_t* base, uint32_t object, uint32_t n) {
  return load_u32(base, object + 4) + kElementSize * n;
}

// Seats every participant found at positions 0..3 of a list: the seat whose
// seat-table word names the position, seat 0 when none does.
template <typename At>
void build_seats(uint8_t* base, uint32_t count, At participant_at) {
  for (uint32_t p = 0; p < kParticipants; ++p) {
    uint32_t i = 0;
    while (i < count && participant_at(i) != p) ++i;
    if (i == count || i == kNoSeatPosition) continue;
    uint32_t seat = 0;
    for (uint32_t j = 0; j < kSeats; ++j) {
      if (load_u32(base, kSeatTable + 4 * j) == i) {
        seat = j;
        break;
      }
    }
    store_u32(base, kSeatOfParticipant + 4 * p, seat);
    store_u32(base, kParticipantAtSeat + 4 * seat, p);
  }
}

void store_xyzw(uint8_t* base, uint32_t at, const float (&xyz)[3], float w) {
  for (uint32_t c = 0; c < 3; ++c) store_f32(base, at + 4 * c, xyz[c]);
  store_f32(base, at + 12, w);
}

}  // namespace

// Seat map builder: by the table-game sub-state, from the participant list
// (sub-state 2) or the participant records (sub-state 5).
PPC_FUNC_IMPL(__imp__sub_825FB4E0) {
  switch (load_u32(base, kSubState)) {
    case 2:
      build_seats(base, load_u32(base, kListCount),
                  [base](uint32_t i) { return load_u32(base, kListParticipants + 4 * i); });
      break;
    case 5:
      build_seats(base, load_u32(base, kRecordCount),
                  [base](uint32_t i) { return load_u32(base, kRecords + 200 + kRecordSize * i); });
      break;
    default: break;
  }
}

// Per-frame element reset: every seat instance's slot 2, the seat sets'
// update, a cleared seat map and the participants' camera record.
PPC_FUNC_IMPL(__imp__sub_825FB670) {
  const uint32_t object = r32(ctx.r3);
  for (uint32_t k = 0; k < kSeats; ++k) {
    const uint32_t set = seat_set(k);
    for (uint32_t e = 0; e < load_u32(base, set + 4); ++e)
      guest::call_virtual(ctx, base, load_u32(base, set) + 200 * e, 2);
  }
  guest::call_indirect(ctx, base, 0x825FB790);
  guest::fill_guest(base, kSeatOfParticipant, 0, 4 * kParticipants);
  guest::fill_guest(base, kParticipantAtSeat, 0, 4 * kSeats);
  for (uint32_t i = 0; i < kParticipants; ++i) {
    const uint32_t n = load_u32(base, kParticipantElements + 4 * i);
    store_u32(base, element(base, object, n) + 16, kParticipantCamera);
  }
}

// Seat instance-set update: prepares the four sets, hands every queued
// instance event to its participant's seat set, empties the queue and steps
// the sets. Events of participants outside the seat map are dropped.
PPC_FUNC_IMPL(__imp__sub_825FB790) {
  for (uint32_t k = 0; k < kSeats; ++k) {
    ctx.r3 = seat_set(k);
    guest::call_indirect(ctx, base, kPrepareSet);
  }
  const int32_t n = std::min(static_cast<int32_t>(load_u32(base, kEventCount)), kMaxEvents);
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t r = kEvents + kEventSize * static_cast<uint32_t>(i);
    const uint32_t p = load_u32(base, r);
    if (p >= kParticipants) continue;
    ctx.r3 = seat_set(load_u32(base, kSeatOfParticipant + 4 * p));
    ctx.r4 = r + 16;
    ctx.f1 = load_f32(base, r + 80);
    guest::call_indirect(ctx, base, kAddToSet);
  }
  store_u32(base, kEventCount, 0);
  for (uint32_t k = 0; k < kSeats; ++k) {
    ctx.r3 = seat_set(k);
    guest::call_indirect(ctx, base, kStepSet);
  }
}

// Redraw with a temporary camera (table-game sub-states 3 and 5): the
// location camera preset gets the vectors (k, k, k, c1) while the presentation
// draw list is drawn, then its positions come back with c0 as their fourth
// component. Entries naming no element are skipped; without a preset record
// the list is drawn under the current camera.
PPC_FUNC_IMPL(__imp__sub_825FB2D8) {
  const uint32_t object = r32(ctx.r3);
  ctx.r3 = kCameraPreset;
  guest::call_indirect(ctx, base, kCameraRecord);
  const uint32_t camera = r32(ctx.r3);
  float first[3], second[3];
  if (camera != 0) {
    for (uint32_t c = 0; c < 3; ++c) {
      first[c] = load_f32(base, camera + 4 * c);
      second[c] = load_f32(base, camera + 16 + 4 * c);
    }
    const float k = load_f32(base, kVectorK);
    const float kkk[3] = {k, k, k};
    store_xyzw(base, camera, kkk, load_f32(base, kC1));
    store_xyzw(base, camera + 16, kkk, load_f32(base, kC1));
    ctx.r3 = camera;
    guest::call_indirect(ctx, base, kActivateCamera);
  }
  const int32_t n = std::min(static_cast<int32_t>(load_u32(base, kDrawCount)), kMaxDraws);
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t r = kDraws + kDrawSize * static_cast<uint32_t>(i);
    const uint32_t index = load_u32(base, r + 64);
    if (index >= kElements) continue;
    ctx.r3 = element(base, object, index);
    ctx.r5 = 0;
    ctx.f1 = load_f32(base, r + 72);
    guest::call_indirect(ctx, base, kDrawElement);
  }
  store_u32(base, kDrawCount, 0);
  if (camera != 0) {
    store_xyzw(base, camera, first, load_f32(base, kC0));
    store_xyzw(base, camera + 16, second, load_f32(base, kC0));
    ctx.r3 = camera;
    guest::call_indirect(ctx, base, kActivateCamera);
  }
}

// Wheel transform: element 163 takes the turn of the wheel counter about the
// vertical axis followed by the wheel position; then the table game's
// presentation steps run, and a pending marker request becomes the marker
// flag.
PPC_FUNC_IMPL(__imp__sub_825FB9E8) {
  const uint32_t object = r32(ctx.r3);
  guest::Frame frame(ctx, base, 272);
  const uint32_t turn = frame.local(0x60);
  const float angle = static_cast<float>(static_cast<int32_t>(load_u32(base, 0x83983FA8))) *
                      load_f32(base, 0x823EB9AC);
  ctx.r3 = turn;
  ctx.f1 = angle;
  guest::call_indirect(ctx, base, 0x82417A58);
  engine::Mat4 translation{};
  for (int i = 0; i < 3; ++i) translation.m[i][i] = 1.0f;
  for (uint32_t c = 0; c < 3; ++c) translation.m[3][c] = load_f32(base, 0x83C73730 + 4 * c);
  translation.m[3][3] = 1.0f;
  const engine::Mat4 m = engine::multiply(engine::load_mat4(base, turn), translation);
  engine::pass_matrix(ctx, base, m, 1);
  store_u32(base, frame.local(100), 0);
  guest::call_virtual(ctx, base, element(base, object, 163), 8);
  guest::call_indirect(ctx, base, 0x824528D0);
  guest::call_indirect(ctx, base, 0x824545A8);
  if (guest::load_u8(base, 0x83353990) != 0) guest::store_u8(base, 0x83353991, 1);
  guest::store_u8(base, 0x83353990, 0);
  guest::call_indirect(ctx, base, 0x824544E0);
}
