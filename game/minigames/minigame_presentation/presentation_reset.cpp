// The card table view's start state: the reset when a card game begins and
// the seat markers' set-up for a new deal, which also picks the card model
// set. Main thread only.
#include "velra_pch.h"

namespace {

constexpr uint32_t kView = 0x83A920E0;
constexpr uint32_t kSeats = 4;
constexpr uint32_t kEmptySeat = 4;

// Offsets in the view.
constexpr uint32_t kFrameCounter = 4;
constexpr uint32_t kCounterEnable = 8;
constexpr uint32_t kTossRecords = 4416, kTossRecordSize = 416;
constexpr uint32_t kChipDrops = 8480, kChipDropSize = 1680;
constexpr uint32_t kMarkers = 15200, kMarkerSize = 80;

// SeatMarker fields.
constexpr uint32_t kMarkerId = 0, kMarkerPoint = 16, kMarkerValues = 32, kMarkerValue = 52,
                   kMarkerTick = 56, kMarkerVisible = 60, kMarkerMode = 64;
constexpr uint32_t kNoMarkerId = 254;
constexpr uint32_t kMarkerModeHold = 4;

constexpr uint32_t kSeatWords = 0x83354C90, kSeatWordStride = 4816;
constexpr uint32_t kSeatFlags = 0x83358510;
constexpr uint32_t kSeatCounters = 0x83358514, kSeatCounterSize = 12;
constexpr uint32_t kFrontSeat = 0x83358544;
constexpr uint32_t kWobbledCard = 0x8335395C;
constexpr uint32_t kBestHandIndex = 0x82D6319C;
constexpr uint32_t kModelSet = 0x82C3D774;
constexpr uint32_t kMarkersReady = 0x83DC89C0;
constexpr uint32_t kLayoutFlag = 0x834A3250;
constexpr uint32_t kMarkerPoints[2] = {0x82289570, 0x82289530};
constexpr uint32_t kSoundRequests = 0x83983FB0, kSoundRequestSlots = 14;
constexpr uint32_t kPlayerSize = 3992, kPlayerCharacter = 168;
constexpr uint32_t kZeroFloat = 0x823E9434, kUnitFloat = 0x82063DE0;
constexpr uint32_t kNone = 0xFFFFFFFF;

}  // namespace

// ---- Reset of the CasinoTableView r3: every seat's toss record, flag, chip
// drop and counter cleared and its marker visible, the frame counter stopped
// at 0, no front seat, best hand index 1 and no sound request counted (their
// index words stay).
PPC_FUNC_IMPL(__imp__sub_82461528) {
  const uint32_t view = guest::r32(ctx.r3);
  guest::store_u32(base, kWobbledCard, kNone);
  for (uint32_t i = 0; i < kSeats; ++i) {
    guest::store_u32(base, kSeatWords + kSeatWordStride * i, 0);
    const uint32_t toss = view + kTossRecords + kTossRecordSize * i;
    guest::store_u32(base, toss, 0);
    guest::store_u8(base, toss + 4, 0);
    guest::store_u8(base, kSeatFlags + i, 0);
    guest::store_u8(base, view + kMarkers + kMarkerSize * i + kMarkerVisible, 1);
    ctx.r3 = view + kChipDrops + kChipDropSize * i;
    sub_82445E60(ctx, base);
    for (uint32_t w = 0; w < 3; ++w)
      guest::store_u32(base, kSeatCounters + kSeatCounterSize * i + 4 * w, 0);
  }
  guest::store_u8(base, view + kCounterEnable, 0);
  guest::store_u32(base, view + kFrameCounter, 0);
  guest::store_u32(base, kFrontSeat, kNone);
  guest::store_u32(base, kBestHandIndex, 1);
  for (uint32_t k = 0; k < kSoundRequestSlots; ++k)
    guest::store_u32(base, kSoundRequests + 8 * k, 0);
}

// ---- Seat set-up for a new deal: r4 = the first PokerSeat, r5 = the four
// seat words, r6 = model set choice. Every marker hidden and at rest; a
// seated player's marker takes the player's character and the seat's screen
// point. A seat word past the four players counts as an empty seat. Choices
// 0 and 2 take model set 1, 1 and 3 set 0, others keep the set.
PPC_FUNC_IMPL(__imp__sub_824613D0) {
  const uint32_t players = guest::r32(ctx.r4);
  const uint32_t seats = guest::r32(ctx.r5);
  const uint32_t choice = guest::r32(ctx.r6);
  guest::store_u8(base, kMarkersReady, 1);
  const uint32_t points = kMarkerPoints[guest::load_u32(base, kLayoutFlag) & 1];
  for (uint32_t s = 0; s < kSeats; ++s) {
    const uint32_t marker = kView + kMarkers + kMarkerSize * s;
    guest::store_u32(base, marker + kMarkerId, kNoMarkerId);
    const float zero = guest::load_f32(base, kZeroFloat);
    for (uint32_t v = 0; v < 3; ++v) guest::store_f32(base, marker + kMarkerValues + 4 * v, zero);
    guest::store_u32(base, marker + kMarkerMode, kMarkerModeHold);
    guest::store_f32(base, marker + kMarkerValue, guest::load_f32(base, kUnitFloat));
    guest::store_u32(base, marker + kMarkerTick, 0);
    guest::store_u8(base, marker + kMarkerVisible, 0);
    const uint32_t p = guest::load_u32(base, seats + 4 * s);
    if (p >= kEmptySeat) continue;
    guest::store_u32(base, marker + kMarkerId,
                     guest::load_u32(base, players + kPlayerSize * p + kPlayerCharacter));
    guest::store_v128(base, marker + kMarkerPoint, guest::load_v128(base, points + 16 * s));
  }
  if (choice < 4) guest::store_u32(base, kModelSet, choice % 2 == 0 ? 1 : 0);
  guest::store_u32(base, kFrontSeat, kNone);
}
