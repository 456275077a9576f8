// The end of a slide round: back to the title-card phase, the rider reset,
// the girl's played mark and the record time, the camera jitter removed, the
// finished byte set, the slide's sounds stopped, the slide camera released
// and the first two sound-sequence channels idle.
#include "minigames/water_slide/slide_phase.h"
#include "minigames/water_slide/slide_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::water_slide;

constexpr uint32_t kGirlMarks = 0x8398816C;  // `GirlProfile` +276 of girl 0
constexpr uint32_t kGirlProfileSize = 312;
constexpr uint32_t kSlideCameraSlot = 3;

// Releases the slide's camera slot 3 and the current slot.
void release_camera_slots(uint8_t* base) {
  if (timeline_slot_active(base, kSlideCameraSlot)) {
    const uint32_t s3 = timeline_slot(base, kSlideCameraSlot);
    for (uint32_t w : {slot::kWord3596, slot::kActive, slot::kWord3660})
      guest::store_u32(base, s3 + w, 0);
    if (guest::load_u32(base, kTimelineCurrent) == kSlideCameraSlot)
      guest::store_u32(base, kTimelineCurrent, 0xFFFFFFFFu);
  }
  const uint32_t current = current_timeline_slot(base);
  if (current != 0 && guest::load_u32(base, current + slot::kRelease) != 0xFFFFFFFFu)
    guest::store_u32(base, current + slot::kRelease, 0xFFFFFFFFu);
}

}  // namespace

// End of a round (r3 = phase record). A successful ride faster than the
// stored record (signed compare; an equal time is no record) becomes the
// record, unless the override word is set, which also keeps the girl's mark.
PPC_FUNC_IMPL(__imp__sub_826A4040) {
  auto& phase = guest::at<SlidePhaseRecord>(base, guest::r32(ctx.r3));
  kSlideResultCue(base) = -1;
  phase.phase = kSlidePhaseTitleCard;
  phase.step = 0;

  ctx.r3 = 0;
  sub_824FEC88(ctx, base);
  guest::store_u32(base, kRider + rider::kFacing, 0);
  for (uint32_t i = 0; i < 3; ++i)
    guest::store_f32(base, kRider + rider::kAngles + 4 * i, k0(base));
  guest::store_u8(base, kRider + rider::kParticipant, 0);
  kSlideMinigameActive(base) = 0;

  if (kSlideRecordOverride(base) == 0) {
    const uint32_t girl = girl_of_code(base, guest::load_u8(base, kRiderCode));
    if (girl < kGirlCount) guest::store_u8(base, kGirlMarks + kGirlProfileSize * girl, 1);
    const int32_t time = guest::at<SlideState>(base, kSlideStateAddress).ride_clock;
    if (phase.success == 1 && time < kSlideRecordTime(base)) kSlideRecordTime(base) = time;
  }

  ctx.r3 = 0;
  sub_825CA6E0(ctx, base);

  kSlideEventFinished(base) = 1;
  ctx.r3 = 10;
  sub_82669180(ctx, base);

  release_camera_slots(base);
  reset_sequence_channel(base, kSequenceChannels);
  reset_sequence_channel(base, kSequenceChannels + kSequenceChannelSize);
}
