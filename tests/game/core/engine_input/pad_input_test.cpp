// The engine's pad input: connection and disconnection, the extended mask in
// fixed and adaptive modes, auto-repeat, the merged record, vibration and the
// block's defaults.
#include <cstring>

#include "../../platform/input/pad_source.h"
#include "core/engine_input/pad_input.h"
#include "game_test.h"

namespace velra::test {
namespace {

using namespace velra::game::input;
using platform::input::LastVibration;

// Feeds port states through TestPads into the engine's per-frame pad update and checks the records
// it leaves in guest memory. Indexes 0 to 3 are the ports and index 4 is the merged record, each
// with a pad record and a button record. An update depends on what the previous one left, such as
// the held mask, the adaptive radii and the repeat waits, so the number and order of update calls
// in a test matter. The classifier, the trigger adaptation and the repeat timing are also called
// on their own through registers.
constexpr uint32_t kBlock = 0x83DC78F8;
uint32_t pad_at(uint32_t i) { return kBlock + 600 * i; }
// Five pad records of 600 bytes end at offset 3000, where the button records start; five of those
// at 68 bytes end at 3340, where the block's own settings start.
uint32_t buttons_at(uint32_t i) { return kBlock + 3000 + 68 * i; }

// Repeat slot bits: the sixteen buttons, the two triggers, six stick bits.
constexpr uint32_t kRepeatSlotBits[24] = {
    1u << 0,  1u << 1,  1u << 2,  1u << 3,  1u << 4,  1u << 5,  1u << 6,  1u << 7,
    1u << 8,  1u << 9,  1u << 10, 1u << 11, 1u << 12, 1u << 13, 1u << 14, 1u << 15,
    1u << 16, 1u << 17, 1u << 24, 1u << 25, 1u << 26, 1u << 27, 1u << 28, 1u << 29};

class PadInputTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823EB8A4, 1.0f / 32768.0f);  // stick scale
    put_f32(0x823EB8A0, 1.0f / 225.0f);    // trigger scale
    put_f32(0x8228B9B0, -1.0f);
    put_f64(0x823EB878, -1.0);
    put_f32(0x82063DE0, 1.0f);
    put_f64(0x823EB870, 1.0);
    put_f64(0x823EB800, 0.0);
    put_f32(0x823E9434, 0.0f);
    // The slope limits of the direction classifier, close to the tangents of 22.5 and 67.5
    // degrees. They divide the circle into eight sectors, four of which give two bits.
    put_f64(0x823EB898, 0.414);
    put_f64(0x823EB890, -0.414);
    put_f64(0x823EB888, -2.414);
    put_f64(0x823EB880, 2.414);
    for (uint32_t j = 0; j < 24; ++j) put_u32(0x82064498 + 4 * j, kRepeatSlotBits[j]);
    put_f32(0x820BD90C, 1000.0f);  // delays long enough never to elapse in a test
    put_f32(0x82064494, 1000.0f);
    // Must come after the writes above: the initialisation copies the repeat delay into the pad
    // records, where it would otherwise miss the value of 1000.
    sub_8274B4F8(ctx, base);
  }
  void update() {
    ctx.r3 = kBlock;
    sub_8274B650(ctx, base);
  }
  // Selectors 0 to 3 name one pad, 4 means all four pads, and 5 means the record named by the
  // active index at block offset 3340.
  void set_timing(uint32_t selector, float delay, float interval) {
    ctx.r3 = kBlock;
    ctx.r4 = selector;
    ctx.f1 = delay;
    ctx.f2 = interval;
    sub_8274BCA0(ctx, base);
  }
  // There is no parameter for the right trigger, which keeps its default.
  static orun::input::PadState state(uint16_t buttons, int16_t lx = 0, int16_t ly = 0,
                                     int16_t rx = 0, int16_t ry = 0, uint8_t lt = 0) {
    orun::input::PadState s;
    s.buttons = buttons;
    s.thumb_lx = lx;
    s.thumb_ly = ly;
    s.thumb_rx = rx;
    s.thumb_ry = ry;
    s.left_trigger = lt;
    return s;
  }
  PadRecord& pad(uint32_t i) { return guest::at<PadRecord>(base, pad_at(i)); }
  PadButtonRecord& buttons(uint32_t i) { return guest::at<PadButtonRecord>(base, buttons_at(i)); }

  // A port holds a state while a pad is plugged in; resetting it pulls the pad at the next update.
  TestPads pads;
};

TEST_F(PadInputTest, StaticInitialisationFillsTheDefaults) {
  EXPECT_EQ(u32(kBlock + 3340), 4u);
  EXPECT_EQ(u8(kBlock + 3344), 1u);
  // The first three are the limits of fixed mode for the left stick, the right stick and the
  // triggers; the tests below step over them by one.
  const uint16_t fields[] = {7849, 8689, 30, 3276, 25, 3276};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(u16(kBlock + 3346 + 2 * i), fields[i]) << i;
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(f32(pad_at(i) + 576), 1000.0f);
    EXPECT_EQ(u32(pad_at(i) + 96), 0u) << "the clear runs after the slot constructors";
    // The adaptive settings go to the four port records; the merged record stays cleared.
    const uint16_t expected = i < 4 ? 3276 : 0;
    EXPECT_EQ(u16(pad_at(i) + 584), expected);
    EXPECT_EQ(u16(pad_at(i) + 590), expected);
    EXPECT_EQ(u16(pad_at(i) + 594), i < 4 ? 25 : 0);
  }
}

TEST_F(PadInputTest, APadConnectsPlaysAndIsPulled) {
  // A deflection of 20000 is beyond the left stick's limit of 7849, so the mask gains the right
  // bit beside the button.
  pads.ports[1] = state(0x1000, 20000);
  update();
  EXPECT_EQ(pad(1).connected, 1u);
  EXPECT_EQ(pad(1).just_connected, 1u);
  EXPECT_EQ(u8(pad_at(1) + 69), 1u) << "capabilities read at connection";
  const uint32_t held = 0x1000 | kStickRight;
  EXPECT_EQ(buttons(1).pressed, held) << "everything held at connection is a press";
  EXPECT_EQ(buttons(1).repeat, held);
  EXPECT_EQ(buttons(4).current, held);
  EXPECT_EQ(pad(4).connected, 1u);
  // Connecting already sends one vibration request. The count rises to 2 with the next update and
  // stays there once the pad is pulled.
  EXPECT_EQ(LastVibration(1).requests, 1u);
  EXPECT_EQ(pad(0).connected, 0u);
  EXPECT_EQ(buttons(0).current, 0u);

  // A speed written into the record reaches the pad with the next update.
  pad(1).motor_left = uint16_t{0x4000};
  update();
  EXPECT_EQ(pad(1).just_connected, 0u);
  EXPECT_EQ(buttons(1).pressed, 0u);
  EXPECT_EQ(buttons(1).repeat, 0u) << "the delay has not passed";
  EXPECT_EQ(LastVibration(1).left, 0x4000u);
  EXPECT_EQ(LastVibration(1).requests, 2u);

  pads.ports[1].reset();
  update();
  EXPECT_EQ(pad(1).connected, 0u);
  EXPECT_EQ(pad(1).just_disconnected, 1u);
  // Pulling the pad releases whatever was held, so the game sees no button stuck down.
  EXPECT_EQ(buttons(1).released, held);
  EXPECT_EQ(buttons(1).current, 0u);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(f32(pad_at(1) + 44 + 4 * k), 0.0f) << k;
  EXPECT_EQ(u32(pad_at(1) + 92), 0u) << "motor speeds cleared";
  EXPECT_EQ(LastVibration(1).requests, 2u) << "no vibration for a pulled pad";
  EXPECT_EQ(buttons(4).released, held);

  const auto frozen = bytes(pad_at(1), 600);
  const auto frozen_buttons = bytes(buttons_at(1), 68);
  update();
  EXPECT_EQ(pad(1).just_disconnected, 0u);
  // The first 92 bytes are left out because the disconnection flag among them falls back to 0; the
  // other 508 complete the 600-byte record.
  EXPECT_EQ(bytes(pad_at(1) + 92, 508), std::vector<uint8_t>(frozen.begin() + 92, frozen.end()));
  EXPECT_EQ(bytes(buttons_at(1), 68), frozen_buttons);
}

TEST_F(PadInputTest, ReconnectionKeepsTheTimingAndStartsTheAdaptiveBoundsAfresh) {
  set_timing(2, 0.25f, 0.5f);
  pads.ports[2] = state(0);
  update();
  // Plants a radius that must not survive the reconnection. Had it been kept, the centred stick
  // would have lowered it by one drop to 20000 - 3276 = 16724 instead of the floor of 3276.
  pad(2).left_radius = int16_t{20000};
  pad(2).right_trigger_threshold = int16_t{200};
  pads.ports[2].reset();
  update();
  pads.ports[2] = state(0);
  update();
  EXPECT_EQ(pad(2).just_connected, 1u);
  EXPECT_EQ(pad(2).repeat_delay, 0.25f);
  EXPECT_EQ(pad(2).repeat_interval, 0.5f);
  EXPECT_EQ(pad(2).left_radius, 3276) << "adapted from 0, not from 20000";
  EXPECT_EQ(pad(2).right_trigger_threshold, 25);
}

TEST_F(PadInputTest, FixedThresholdsSetTriggerAndStickBits) {
  // The pairs one unit apart show that the limits are strict: the limit itself sets no bit.
  // Right-stick bits are the left-stick bits shifted up by 4.
  const struct {
    orun::input::PadState s;
    uint32_t mask;
  } cases[] = {
      {state(0, -7850), kStickLeft},
      {state(0, -7849), 0},
      {state(0, 0, 0, 0, 8690), kStickUp << 4},
      {state(0, 0, 0, 0, 8689), 0},
      {state(0, 0, -8000), kStickDown},
      {state(0, 9000, 9000), kStickRight | kStickUp},
      {state(0, 0, 0, 0, 0, 31), kLeftTriggerBit},
      {state(0, 0, 0, 0, 0, 30), 0},
  };
  for (const auto& c : cases) {
    pads.ports[0] = c.s;
    update();
    EXPECT_EQ(buttons(0).current, c.mask) << c.s.thumb_lx << " " << c.s.thumb_ly << " "
                                          << c.s.thumb_ry << " " << int(c.s.left_trigger);
  }
}

TEST_F(PadInputTest, AnalogValuesAreScaledAndBounded) {
  // The scales give -32768 / 32768 = -1, 16384 / 32768 = 0.5 and (255 - 30) / 225 = 1.
  pads.ports[0] = state(0, -32768, 16384, 0, 0, 255);
  update();
  EXPECT_EQ(pad(0).analog[0], -1.0f);
  EXPECT_EQ(pad(0).analog[1], 0.5f);
  EXPECT_EQ(pad(0).analog[4], 1.0f) << "(255 - 30) x scale";
  EXPECT_EQ(pad(0).analog[5], 0.0f) << "below 30 the replacement";
  pads.ports[0] = state(0, 0, 0, 0, 0, 30);
  update();
  EXPECT_EQ(pad(0).analog[4], 0.0f);
  // The second update moves the former values into the previous fields of both records before it
  // stores the new ones.
  EXPECT_EQ(pad(0).previous_analog[1], 0.5f);
  EXPECT_EQ(buttons(0).previous_analog[0], -1.0f);
}

TEST_F(PadInputTest, DirectionClassifier) {
  // The s in the notes is -x / y: 20000 and 8000 give -2.5. The vector (9000, 12000) has length
  // 15000, so a radius of 15000 rejects it and 14999 lets it through. Stick 0 uses the left dead
  // zone, stick 1 the right one, and stick 2 yields no bits.
  const struct {
    int16_t x, y, radius;
    uint32_t stick, bits;
  } cases[] = {
      {0, 0, 0, 0, 0},
      {-9000, 0, 0, 0, kStickLeft},
      {9000, 0, 0, 0, kStickRight},
      {-9000, 0, 0, 2, 0},
      {7849, -7849, 0, 0, 0},      // inside the square dead zone
      {7849, -7849, 0, 1, 0},      // the right stick's is larger
      {9000, 12000, 15000, 0, 0},  // on the radius
      {9000, 12000, 14999, 0, kStickRight | kStickUp},
      {-32768, -32768, 32767, 0, kStickLeft | kStickDown},
      {0, 9000, 0, 0, kStickUp},
      {1000, -9000, 0, 1, kStickDown},
      {20000, 8000, 0, 0, kStickRight},  // s = -2.5: no vertical bit
      // Every limit is strict: a slope right on one sets neither of its bits.
      {4140, -10000, 0, 0, kStickDown},   // s = 0.414: not right
      {-12070, -5000, 0, 0, kStickLeft},  // s = -2.414: not down
      {12070, -5000, 0, 0, kStickRight},  // s = 2.414: not down
      {-4140, 10000, 0, 0, kStickUp},     // s = 0.414: not left
      {4140, 10000, 0, 0, kStickUp},      // s = -0.414: not right
  };
  for (const auto& c : cases) {
    ctx.r3 = kBlock;
    ctx.r4 = static_cast<uint16_t>(c.x) | 0xABCD0000u;  // only the low halves count
    ctx.r5 = static_cast<uint16_t>(c.y);
    ctx.r6 = static_cast<uint16_t>(c.radius);
    ctx.r7 = c.stick;
    sub_8274BF68(ctx, base);
    EXPECT_EQ(ctx.r3, c.bits) << c.x << " " << c.y << " " << c.radius << " " << c.stick;
  }
}

TEST_F(PadInputTest, AdaptiveModeUsesTheRadiiLeftByThePreviousUpdate) {
  // A zero in this byte switches from the fixed limits to the adaptive ones.
  put_u8(kBlock + 3344, 0);
  pads.ports[0] = state(0, -32768, -32768, 0, 0, 40);
  update();
  EXPECT_EQ(buttons(0).current, kStickLeft | kStickDown | kLeftTriggerBit)
      << "the record was cleared at connection: radius and threshold 0";
  // The length is capped at 32767 before the margin of 3276 is taken off, which leaves 29491.
  EXPECT_EQ(pad(0).left_radius, 32767 - 3276) << "m = 46340 is at or above 32767";
  // The trigger value 40 less its margin of 25.
  EXPECT_EQ(pad(0).left_trigger_threshold, 15);
  pads.ports[0] = state(0, 20000, 0, 0, 0, 40);
  update();
  EXPECT_EQ(buttons(0).current, kLeftTriggerBit) << "20000 lies inside the radius 29491";
  // This gives 26215. Going straight to 20000 - 3276 = 16724 would fall by more than one update
  // allows.
  EXPECT_EQ(pad(0).left_radius, 29491 - 3276) << "a radius falls by at most the drop";
}

TEST_F(PadInputTest, AdaptiveTriggerThresholds) {
  // The threshold follows the trigger value at a distance of at most 25. Value 200 pulls 100 up to
  // 175, value 50 pulls it down to 75, and value 110 allows 85 to 135, so 100 stays.
  const struct {
    uint8_t value;
    int16_t before, after;
  } cases[] = {{0, 100, 25}, {255, 0, 230}, {200, 100, 175}, {50, 100, 75}, {110, 100, 100}};
  for (const auto& c : cases) {
    put_u8(pad_at(3) + 2, c.value);
    pad(3).left_trigger_threshold = c.before;
    ctx.r3 = kBlock;
    ctx.r4 = 3;
    sub_8274BD40(ctx, base);
    EXPECT_EQ(pad(3).left_trigger_threshold, c.after) << int(c.value);
  }
}

TEST_F(PadInputTest, AutoRepeatReportsThePressThenTheDelayThenEachInterval) {
  // A negative delay counts as elapsed at the first check, so the test needs no real time to pass.
  set_timing(0, -1.0f, 1000.0f);  // the delay has always passed, the interval never
  pads.ports[0] = state(0x2000);
  update();
  EXPECT_EQ(buttons(0).repeat, 0x2000u) << "press";
  update();
  EXPECT_EQ(buttons(0).repeat, 0x2000u) << "after the delay";
  // 0x2000 is bit 13, hence slot 13. Once the delay has fired, the slot waits for the interval
  // instead.
  EXPECT_EQ(pad(0).repeat_wait[13], 1000.0f);
  update();
  EXPECT_EQ(buttons(0).repeat, 0u) << "the interval has not passed";
  set_timing(0, -1.0f, -1.0f);
  // The wait already loaded into the slot is still 1000, so it is replaced by hand along with the
  // timing.
  pad(0).repeat_wait[13] = -1.0f;
  update();
  EXPECT_EQ(buttons(0).repeat, 0x2000u) << "each interval";
}

TEST_F(PadInputTest, TheMergedRecordCombinesConnectedPads) {
  // Scaled by 1 / 32768, the left x values are 0.5 and 0.25, the y values are both 0.75, and the
  // right x values are 0.5 and -0.25.
  pads.ports[0] = state(0x0001, 16384, 24576, 16384, 0);
  pads.ports[3] = state(0x0010, 8192, 24576, -8192, 0);
  update();
  EXPECT_EQ(pad(4).buttons, 0x0011u);
  EXPECT_EQ(pad(4).analog[0], 0.5f) << "same way: the larger deflection";
  EXPECT_EQ(pad(4).analog[1], 0.75f);
  EXPECT_EQ(pad(4).analog[2], 0.25f) << "opposite ways: the sum";
  // Pad 3's right stick at -8192 is inside the dead zone of 8689 and adds no left bit. Its left
  // stick has a slope of 8192 / 24576 = 0.33, below 0.414, so it counts as up alone, and the right
  // bit comes from pad 0.
  EXPECT_EQ(buttons(4).current, 0x0011u | kStickRight | kStickUp | (kStickRight << 4));
  EXPECT_EQ(buttons(4).analog[2], 0.25f);
  // The merge ends with the six analog words: the capability bytes after them
  // stay the merged record's own.
  guest::store_f32(base, pad_at(0) + offsetof(PadRecord, capabilities), 0.25f);
  update();
  EXPECT_EQ(u32(pad_at(4) + offsetof(PadRecord, capabilities)), 0u);
  pads.ports[3].reset();
  update();
  EXPECT_EQ(pad(4).buttons, 0x0001u) << "a pulled pad no longer merges";
  EXPECT_EQ(pad(4).analog[2], 0.5f);
  EXPECT_EQ(pad(4).released, 0x0010u);
  EXPECT_EQ(buttons(4).released, 0x0010u) << "the merged mask is the OR of the pads' masks";
}

TEST_F(PadInputTest, RepeatTimingSelectors) {
  set_timing(4, 0.1f, 0.2f);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(pad(i).repeat_delay, 0.1f) << i;
  EXPECT_EQ(pad(4).repeat_delay, 1000.0f) << "selector 4 leaves the merged record";
  set_timing(5, 0.3f, 0.4f);
  EXPECT_EQ(pad(4).repeat_delay, 0.3f) << "the active index 4 selects the merged record";
  EXPECT_EQ(pad(4).repeat_interval, 0.4f);
  // Moves the active index from its default of 4 to pad 2, so selector 5 now reaches that pad.
  put_u32(kBlock + 3340, 2);
  set_timing(5, 0.5f, 0.6f);
  EXPECT_EQ(pad(2).repeat_interval, 0.6f);
}

}  // namespace
}  // namespace velra::test
