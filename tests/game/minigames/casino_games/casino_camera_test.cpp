// The track request of scene event 0 and the water slide's track camera kind.
#include <cmath>
#include <cstddef>

#include "scene/scene_timeline/track_slot_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

// Runs two guest routines on track slots in guest memory and checks what they leave there. The
// request tests set a mode, an enable byte and the slot's kinds, call the routine once, and read
// back either a filed request or an unchanged slot. The slide tests write a phase and sub-phase
// and run single frames. Since the slide routine reacts to changes from the phase it saw last, the
// order of those frames is part of each test.
constexpr uint32_t kFlowMode = 0x833B745D, kEnable = 0x8342D6CF, kCode = 0x833B8516;
constexpr uint32_t kPlayerCharacter = st::kTimelinePlayer + 0x2D424;

// Snapshot of a slot after a call. The order matters because expected values are
// brace-initialised: {1, 4, 4, 0, 0, 0} means pending, selector 4, kept kind 4 and three zero
// block words.
struct Request {
  int32_t pending, selector, kept;
  int32_t restart_kind, flags, id;  // of the parameter block
};

class TrackRequestTest : public TrackSlotTest {
 protected:
  // Also called inside the case loops, so that a request filed by one case cannot pass for the
  // result of the next.
  void SetUp() override {
    TrackSlotTest::SetUp();
    init_slot(1);
    slot(1).shotParamsSet = 0;
    // No request in these tests has selector -9, so finding it afterwards means the selector was
    // not written.
    slot(1).shotKind = -9;
    // Leftovers in the block show that a filed request clears it.
    for (uint32_t i = 0; i < 48; ++i) put_u8(slot_at(1) + 2880 + i, 0xA5);
  }
  void place(uint8_t mode, bool enabled, int32_t kind, int32_t kept) {
    put_u8(kFlowMode, mode);
    put_u8(kEnable, enabled ? 1 : 0);
    slot(1).mode = kind;
    slot(1).defaultShotKind = kept;
  }
  void request() {
    ctx.r3 = slot_at(1);
    sub_82431050(ctx, base);
  }
  Request seen() {
    const auto& s = slot(1);
    return {s.shotParamsSet,
            s.shotKind,
            s.defaultShotKind,
            s.shotParams.restart_kind,
            static_cast<int32_t>(static_cast<uint32_t>(s.shotParams.flags)),
            s.shotParams.script_number};
  }
  // Every byte of the block but the three words of a request is zero.
  void expect_block_clean() {
    for (uint32_t i = 0; i < 48; ++i) {
      // Skips whole words 1, 2 and 5, that is bytes 4 to 11 and 20 to 23, which a mode 1 request
      // fills. The other 36 bytes must have lost their 0xA5 filling.
      if (i / 4 == 1 || i / 4 == 2 || i / 4 == 5) continue;
      EXPECT_EQ(guest::load_u8(base, slot_at(1) + 2880 + i), 0) << i;
    }
  }
};

// Modes 6 and 7 file selector 8, mode 5 files 7 and copies the camera kind over the kept one, and
// mode 2 files the kept kind itself unless it equals the camera kind. These requests carry no
// parameters, so all 48 bytes of the block must be zero.
TEST_F(TrackRequestTest, ModesOtherThanOne) {
  struct Case {
    const char* what;
    uint8_t mode;
    bool enabled;
    int32_t kind, kept;
    bool files;
    int32_t selector, kept_after;
  };
  const Case cases[] = {
      {"mode 6", 6, true, 9, 5, true, 8, 5},
      {"mode 7", 7, true, 9, 5, true, 8, 5},
      {"mode 7 disabled", 7, false, 9, 5, false, 0, 5},
      {"mode 5 keeps the kind", 5, true, 9, 5, true, 7, 9},
      {"mode 5 disabled", 5, false, 9, 5, false, 0, 5},
      {"mode 2 requests the kept kind", 2, true, 9, 6, true, 6, 6},
      {"mode 2, kept kind is the kind", 2, true, 6, 6, false, 0, 6},
      {"mode 2 disabled", 2, false, 9, 6, false, 0, 6},
      {"mode 3", 3, true, 9, 6, false, 0, 6},
      {"mode 4", 4, true, 9, 6, false, 0, 6},
      {"mode 0", 0, true, 9, 6, false, 0, 6},
      {"mode 8", 8, true, 9, 6, false, 0, 6},
  };
  for (const Case& c : cases) {
    SetUp();
    place(c.mode, c.enabled, c.kind, c.kept);
    // Taken after place(), which writes to the slot itself; an earlier snapshot would differ even
    // when the call does nothing.
    const auto before = slot_bytes(1);
    request();
    // A case that files nothing is held to the whole slot staying the same, so its selector and
    // kept_after columns are not read.
    if (!c.files) {
      EXPECT_EQ(slot_bytes(1), before) << c.what;
      continue;
    }
    const Request r = seen();
    EXPECT_EQ(r.pending, 1) << c.what;
    EXPECT_EQ(r.selector, c.selector) << c.what;
    EXPECT_EQ(r.kept, c.kept_after) << c.what;
    for (uint32_t i = 0; i < 48; ++i)
      EXPECT_EQ(guest::load_u8(base, slot_at(1) + 2880 + i), 0) << c.what << " byte " << i;
  }
}

TEST_F(TrackRequestTest, CameraKindTwoGetsNothing) {
  // These are the modes that file a request for camera kind 9. The kept kind is 6 rather than 2,
  // so mode 2 cannot stay silent merely because the two kinds agree.
  for (const uint8_t mode : {1, 2, 5, 6, 7}) {
    SetUp();
    place(mode, true, 2, 6);
    put_u8(kCode, 3);
    put_u32(kPlayerCharacter, 5);  // mode 1 would file its character request
    const auto before = slot_bytes(1);
    request();
    EXPECT_EQ(slot_bytes(1), before) << "mode " << int{mode};
  }
}

TEST_F(TrackRequestTest, ModeOneCharacterRequest) {
  struct Case {
    uint8_t c;
    int32_t id;
  };
  // Codes 0, 4 and 8 have no number of their own: the request is still filed, with id 0.
  const Case cases[] = {{1, 784}, {2, 786}, {3, 787}, {5, 783}, {6, 785},
                        {7, 790}, {0, 0},   {4, 0},   {8, 0}};
  for (const Case& c : cases) {
    SetUp();
    place(1, true, 9, 6);
    put_u8(kCode, c.c);
    // The low byte equals the code, for example 0x105 for code 5, so a comparison of that byte
    // alone would wrongly find the characters equal.
    put_u32(kPlayerCharacter, 0x100u + c.c);  // another character than c
    request();
    const Request r = seen();
    EXPECT_EQ(r.pending, 1) << int{c.c};
    EXPECT_EQ(r.selector, 3) << int{c.c} << ": the selector-4 step leaves it";
    EXPECT_EQ(r.restart_kind, 1) << int{c.c};
    EXPECT_EQ(r.flags, 2) << int{c.c};
    EXPECT_EQ(r.id, c.id) << int{c.c};
    EXPECT_EQ(r.kept, 4) << int{c.c};
    expect_block_clean();
  }
}

// With code and player character both 5, no new character request is filed. A pending request
// becomes selector 4 with a cleared block unless it already has selector 3, and the kept kind
// turns to 4 only when enabled.
TEST_F(TrackRequestTest, ModeOneWithTheShownCharacter) {
  struct Case {
    const char* what;
    bool enabled;
    int32_t pending, selector;
    Request want;
  };
  const Case cases[] = {
      {"nothing pending", true, 0, -9, {0, -9, 4, 0, 0, 0}},
      {"nothing pending, disabled", false, 0, -9, {0, -9, 6, 0, 0, 0}},
      {"another request is replaced", true, 1, 7, {1, 4, 4, 0, 0, 0}},
      {"a selector-3 request stays", true, 1, 3, {1, 3, 4, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SetUp();
    place(1, c.enabled, 9, 6);
    put_u8(kCode, 5);
    put_u32(kPlayerCharacter, 5);
    slot(1).shotParamsSet = c.pending;
    slot(1).shotKind = c.selector;
    // Four 0xFF bytes read back as -1, so the id tells a kept block (-1) from a cleared one (0).
    for (uint32_t i = 0; i < 48; ++i) put_u8(slot_at(1) + 2880 + i, 0xFF);
    request();
    const Request r = seen();
    EXPECT_EQ(r.pending, c.want.pending) << c.what;
    EXPECT_EQ(r.selector, c.want.selector) << c.what;
    EXPECT_EQ(r.kept, c.want.kept) << c.what;
    if (c.want.pending == 1) {
      EXPECT_EQ(r.id, c.want.id) << c.what << ": block cleared or kept";
    }
  }
}

// ---- Track camera kind 14 ----

constexpr uint32_t kPhase = 0x8395794C, kSub = 0x83957950, kOneShot = 0x8395795C;
constexpr uint32_t kCourseCamera = 0x83957D44, kDirection = 0x83957D90;
constexpr uint32_t kCountdown = 0x83983EC4, kMotionSave = 0x839F1D60;
constexpr uint32_t kRider = 0x833B8520;
// Index of the slot being shown; 0xFFFFFFFF, which is -1 when signed, stands for none.
constexpr uint32_t kCurrent = st::kTimelinePlayer + offsetof(st::SceneTimelinePlayer, currentSlot);

constexpr float kA = 0.5f, kB = 0.25f, kC1 = 0.75f, kC2 = 0.125f, kH = 2.0f;
constexpr float kQ1 = 0.6f, kQ2 = 0.7f, kQ3 = 0.8f, kK = 0.5f;
constexpr float kPitch = 0.3f, kHeading = 0.4f, kDistance = 9.0f, kOpenPitch = 0.2f;

class SlideTrackCameraTest : public TrackSlotTest {
 protected:
  // Puts known values at the addresses the routine loads its constants from, so that expected
  // results can be written with the names above. Slot 1 starts with no restart request and no slot
  // is current; tests that need either set it themselves.
  void SetUp() override {
    TrackSlotTest::SetUp();
    put_f32(0x821CE4A4, kA);
    put_f32(0x821CE5A0, kB);
    put_f32(0x821CE354, kC1);
    put_f32(0x821CD504, kC2);
    put_f32(0x820BD90C, kH);
    put_f32(0x823EC204, kQ1);
    put_f32(0x823EC3A0, kQ2);
    put_f32(0x823EC5BC, kQ3);
    put_f32(0x82E20790, kK);
    put_f32(0x82E71AF0, kPitch);
    put_f32(0x823EBE54, kHeading);
    put_f32(0x821CE008, kDistance);
    put_f32(0x821E0820, kOpenPitch);
    place_sine_cosine_constants(base);
    put_f32(0x821CB0B8, 1.0f);  // the slide's own camera starts past course 1
    put_u32(kCurrent, 0xFFFFFFFFu);
    init_slot(1);
    slot(1).restartRequest = 0;
    put_f32(kRider + 12, 3.0f);
    put_f32(kRider + 16, 4.0f);
    put_f32(kRider + 20, -5.0f);
  }
  // Runs one frame on slot 1. Calling it twice with the same arguments means staying in a phase,
  // while changed arguments mean entering one, so an extra call can change what a test sees.
  void frame(int32_t phase, int32_t sub) {
    put_u32(kPhase, static_cast<uint32_t>(phase));
    put_u32(kSub, static_cast<uint32_t>(sub));
    ctx.r3 = slot_at(1);
    sub_82431348(ctx, base);
  }
  void direction(float x, float y, float z) {
    put_f32(kDirection, x);
    put_f32(kDirection + 4, y);
    put_f32(kDirection + 8, z);
  }
  float at(int i, uint32_t offset) const { return guest::load_f32(base, slot_at(i) + offset); }
  void expect_vec(int i, uint32_t offset, const float (&want)[4], const char* what) {
    for (uint32_t l = 0; l < 4; ++l) EXPECT_EQ(at(i, offset + 4 * l), want[l]) << what << " " << l;
  }
};

TEST_F(SlideTrackCameraTest, EnteringSubPhaseZeroRequests813Once) {
  for (const int32_t phase : {4, 7}) {
    SetUp();
    // Makes 3 the sub-phase seen last, so that the next frame's 0 counts as an entry.
    frame(phase, 3);
    EXPECT_EQ(slot(1).shotParamsSet, 0) << phase;
    for (uint32_t i = 0; i < 48; ++i) put_u8(slot_at(1) + 2880 + i, 0xA5);
    frame(phase, 0);
    const auto& request = slot(1).shotParams;
    EXPECT_EQ(slot(1).shotParamsSet, 1) << phase;
    EXPECT_EQ(slot(1).shotKind, 3) << phase;
    EXPECT_EQ(slot(1).defaultShotKind, 14) << phase;
    EXPECT_EQ(request.restart_kind, 1) << phase;
    EXPECT_EQ(request.flags, 3u) << phase;
    EXPECT_EQ(request.script_number, 813) << phase;
    EXPECT_EQ(request.mode_argument, 0) << phase;
    EXPECT_EQ(request.word0, 0u) << phase;

    // Takes the request away as if it had been served; a second filing would raise the flag again.
    slot(1).shotParamsSet = 0;
    frame(phase, 0);
    EXPECT_EQ(slot(1).shotParamsSet, 0) << phase << ": staying in sub-phase 0";
  }
}

// The motion block is the saved reference scaled by k |V|: a zero direction
// gives zero rows, and later frames scale the reference again rather than
// what the slot holds.
TEST_F(SlideTrackCameraTest, SpeedRescaleOfTheMotionBlock) {
  // The start saves the slot's block as the reference, and the zero direction then scales it to
  // zero. Only 14 floats are scaled: rows 0 to 2 and the x and y of row 3.
  slot(1).restartRequest = 1;
  direction(0, 0, 0);
  for (uint32_t i = 0; i < 16; ++i) put_f32(slot_at(1) + 384 + 4 * i, 100.0f + i);
  frame(2, 0);
  for (uint32_t i = 0; i < 14; ++i) EXPECT_EQ(at(1, 384 + 4 * i), 0.0f) << i;
  EXPECT_EQ(at(1, 440), 114.0f) << "row 3's z is left";
  EXPECT_EQ(at(1, 444), 115.0f) << "row 3's w is left";
  slot(1).restartRequest = 0;  // the dispatcher's doing after the first call

  for (uint32_t i = 0; i < 16; ++i) put_f32(kMotionSave + 4 * i, 1.0f + i);
  direction(0, 3, -4);  // |V| = 5, speed 2.5
  // The second frame tells the two ways of scaling apart: element 0 must be 2.5 again, where
  // scaling the slot's own value would give 6.25.
  for (int n = 0; n < 2; ++n) {
    frame(2, 0);
    for (uint32_t i = 0; i < 14; ++i) EXPECT_EQ(at(1, 384 + 4 * i), 2.5f * (1.0f + i)) << n << i;
  }
}

// A start forgets the phase seen before: phase 2 then counts as entered and
// clears the shown slot's event words; a later frame of phase 2 does not.
TEST_F(SlideTrackCameraTest, StartSetsUpTheSlotAndForgetsThePhase) {
  init_slot(5);
  put_u32(kCurrent, 5);
  const auto give_events = [&] {
    slot(5).next_event = 0x83E30000;
    slot(5).event_list = 3;
    slot(5).events_consumed = 2;
  };
  give_events();
  slot(1).restartRequest = 1;
  slot(1).autoShot = 5;
  // This word holds the phase seen last. Setting it to 2 beforehand means that frame(2, 6) counts
  // as an entry only if the start discards it.
  put_u32(0x832BDF00, 2);
  for (uint32_t i = 0; i < 16; ++i) put_f32(slot_at(1) + 384 + 4 * i, 100.0f + i);
  // The 77s differ from the slot's 100 to 115, so reading 114 and 115 here afterwards proves that
  // the start copied the slot's block.
  for (uint32_t i = 0; i < 16; ++i) put_f32(kMotionSave + 4 * i, 77.0f);
  frame(2, 6);
  EXPECT_EQ(slot(1).autoShot, 0);
  EXPECT_EQ(slot(1).moveTriggerBlock, 1);
  EXPECT_EQ(slot(1).defaultShotKind, 14);
  EXPECT_EQ(guest::load_f32(base, kMotionSave + 56), 114.0f) << "+384 saved";
  EXPECT_EQ(guest::load_f32(base, kMotionSave + 60), 115.0f) << "+384 saved";
  EXPECT_EQ(slot(5).next_event, 0u);
  EXPECT_EQ(slot(5).event_list, 0);
  EXPECT_EQ(slot(5).events_consumed, 0);
  EXPECT_EQ(guest::load_u32(base, 0x832BDF00), 2u);
  EXPECT_EQ(guest::load_u32(base, 0x832BD62C), 6u);

  // The event words are filled again because the first frame zeroed them; otherwise an unwanted
  // second clearing would not show.
  give_events();
  slot(1).restartRequest = 0;
  frame(2, 6);
  EXPECT_EQ(slot(5).event_list, 3) << "phase 2 goes on";
  EXPECT_EQ(slot(1).moveTriggerBlock, 0);
}

TEST_F(SlideTrackCameraTest, PhaseOneRequestsOncePerRaise) {
  init_slot(2);
  put_u32(kCurrent, 2);
  slot(2).constraintMode = 3;
  put_u8(kRider + 1, 5);
  // The script number is found in two steps: byte 5 at the rider picks entry 5 of the byte table,
  // which is 2, and word 2 of the next table, at + 8, is 4242. Sub-phase 1 uses the fixed 823
  // instead.
  put_u8(0x82BE4B58 + 5, 2);
  put_u32(0x82D72EE8 + 8, 4242);

  put_u32(kOneShot, 0);
  const auto mine = slot_bytes(1), current = slot_bytes(2);
  frame(1, 0);
  EXPECT_EQ(slot_bytes(1), mine) << "one-shot word 0";
  EXPECT_EQ(slot_bytes(2), current) << "one-shot word 0: no clean-up either";

  struct Case {
    int32_t sub, flags, id;
  };
  // Both cases run on the same slots without a new SetUp, so the one-shot word and the constraint
  // mode must be raised again each time. The frame consumes the first and sets the second to -1 on
  // the current slot, not on slot 1.
  for (const Case& c : {Case{0, 3, 4242}, Case{1, 2, 823}}) {
    slot(2).constraintMode = 3;
    put_u32(kOneShot, 1);
    frame(1, c.sub);
    EXPECT_EQ(guest::load_u32(base, kOneShot), 0u) << c.sub;
    EXPECT_EQ(slot(1).shotParamsSet, 1) << c.sub;
    EXPECT_EQ(slot(1).shotKind, 3) << c.sub;
    EXPECT_EQ(slot(1).shotParams.flags, static_cast<uint32_t>(c.flags)) << c.sub;
    EXPECT_EQ(slot(1).shotParams.script_number, c.id) << c.sub;
    EXPECT_EQ(slot(2).constraintMode, -1) << c.sub;
  }
}

// The request goes to slot 3 while slot 1, on which the routine is called, files nothing. Slot 3
// becomes current only if no slot was; a current slot 5 or 6 stays.
TEST_F(SlideTrackCameraTest, FirstFrameOfAScriptedSubPhaseAsksSlotThree) {
  struct Case {
    int32_t sub, id, current, current_after;
  };
  const Case cases[] = {{1, 817, -1, 3}, {2, 817, 5, 5}, {5, 811, -1, 3}, {4, 821, 6, 6}};
  for (const Case& c : cases) {
    SetUp();
    put_u32(kCurrent, static_cast<uint32_t>(c.current));
    frame(3, c.sub);
    EXPECT_EQ(slot(3).active, 1) << c.sub;
    EXPECT_EQ(slot(3).slotIndex, 3) << c.sub;
    EXPECT_EQ(static_cast<int32_t>(guest::load_u32(base, kCurrent)), c.current_after) << c.sub;
    EXPECT_EQ(slot(3).shotParamsSet, 1) << c.sub;
    EXPECT_EQ(slot(3).shotKind, 3) << c.sub;
    EXPECT_EQ(slot(3).shotParams.flags, 3u) << c.sub;
    EXPECT_EQ(slot(3).shotParams.script_number, c.id) << c.sub;
    EXPECT_EQ(slot(1).shotParamsSet, 0) << c.sub;
  }
}

// Copy view, then the course view softened for the frames the countdown runs.
TEST_F(SlideTrackCameraTest, CopyViewThenBlendedCourseView) {
  put_u8(kCourseCamera, 1);  // the slide's camera, which has none yet
  frame(3, 1);
  // The first frame of this sub-phase goes to the request for slot 3, so a second one is run
  // before the copied view and its countdown of 8 are checked.
  frame(3, 1);
  EXPECT_EQ(guest::load_u32(base, kCountdown), 8u);
  EXPECT_EQ(at(1, 80), 3.0f);
  EXPECT_EQ(at(1, 84), 4.0f + kH);
  EXPECT_EQ(at(1, 88), -5.0f);

  frame(3, 0);
  EXPECT_EQ(guest::load_u32(base, kCountdown), 7u);
  const float blended_ab[4] = {kB, kB, kB, 0}, blended_c[4] = {kA, kA, kA, kA};
  expect_vec(1, 256, blended_ab, "+256");
  expect_vec(1, 272, blended_ab, "+272");
  expect_vec(1, 288, blended_c, "+288");
  EXPECT_EQ(at(1, 96), kPitch);
  EXPECT_EQ(at(1, 108), kDistance);
  EXPECT_EQ(at(1, 112), kQ1);
  EXPECT_EQ(at(1, 304), kC1);
  EXPECT_EQ(at(1, 308), kC2);

  // At zero the countdown must stay there: one more decrement of the unsigned word would wrap, and
  // the softened factors would come back.
  put_u32(kCountdown, 0);
  frame(3, 0);
  EXPECT_EQ(guest::load_u32(base, kCountdown), 0u);
  const float plain_ab[4] = {kA, kA, kA, 0}, plain_c[4] = {1, 1, 1, 1};
  expect_vec(1, 256, plain_ab, "+256");
  expect_vec(1, 288, plain_c, "+288");
}

// Without the slide's camera the view looks back along the slide direction.
TEST_F(SlideTrackCameraTest, HeadingFromTheSlideDirection) {
  struct Case {
    float x, y, z;
    double heading;
  };
  // The headings fit atan2(-x, -z), with y taking no part: (2, 0, 0) gives atan2(-2, 0) = -pi/2,
  // and (-1, 7, -1) gives atan2(1, 1) = pi/4.
  const Case table[] = {{2, 0, 0, -kPi / 2}, {-1, 7, -1, kPi / 4}, {0, 0, -3, 0}};
  for (const Case& c : table) {
    direction(c.x, c.y, c.z);
    frame(3, 0);
    EXPECT_NEAR(at(1, 100), c.heading, 1e-6) << c.x << " " << c.z;
    EXPECT_EQ(at(1, 96), kOpenPitch);
    EXPECT_EQ(at(1, 108), kB);
    EXPECT_EQ(at(1, 80), 3.0f);
    EXPECT_EQ(at(1, 84), 4.0f) << "the rider's own height";
  }
  // A zero vector has no direction, so no particular angle is expected, only a finite one that
  // cannot spread NaN into the view.
  direction(0, 0, 0);
  frame(3, 0);
  EXPECT_TRUE(std::isfinite(at(1, 100))) << "a zero direction has a heading";
}

TEST_F(SlideTrackCameraTest, FollowViewStartsFromTheShownCamera) {
  frame(4, 1);
  for (uint32_t l = 0; l < 3; ++l) EXPECT_NEAR(at(1, 64 + 4 * l), 0.0f, 1e-4) << "no current slot";
  const float a[4] = {kC2, kC2, kC2, 0}, b[4] = {kB, kC1, kB, 0}, c[4] = {kC2, kC2, kC2, kB};
  expect_vec(1, 256, a, "+256");
  expect_vec(1, 272, b, "+272");
  expect_vec(1, 288, c, "+288");
  EXPECT_EQ(at(1, 112), kQ1);

  init_slot(4);
  put_u32(kCurrent, 4);
  const float eye[4] = {6, 1, 2, 0};
  for (uint32_t l = 0; l < 4; ++l) put_f32(slot_at(4) + 192 + 4 * l, eye[l]);
  // Phase and sub-phase are the same as in the first call, so the shown slot's vector at + 192 is
  // picked up without a new entry. The vector at + 80 still holds the rider's position.
  frame(4, 1);
  for (uint32_t l = 0; l < 3; ++l) EXPECT_NEAR(at(1, 64 + 4 * l), eye[l], 1e-4) << l;
  EXPECT_EQ(at(1, 80), 3.0f);
}

}  // namespace
}  // namespace velra::test
