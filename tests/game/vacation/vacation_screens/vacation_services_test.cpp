// The shared services of the vacation screens: the window registration, the
// release of the 2D resources, the wait callbacks, the music of the time of
// day and the fourth volume value.
#include "load_queue_world.h"
#include "platform/music/music.h"
#include "sound/sound_manager/sound_records.h"
#include "ui/drawing_2d/resource_slots.h"
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_menus/vacation_fixture.h"
#include "vacation/vacation_records/vacation_menu_window.h"

namespace velra::test {
namespace {

namespace d2 = game::drawing_2d;
namespace sm = game::sound_manager;
namespace ui = game::ui;

// The tests run guest functions directly on the fixture's register context and guest memory. Each
// one plants records, pointers or markers at fixed guest addresses, calls one service, and then
// reads the answer in r3 or the memory the service changed. Values that must survive a call are
// filled with patterns such as 0xEE or 0x77, so a stray write shows up as clearly as a missing
// one. The music test builds on the same fixture and adds the pointer chain that leads to the
// audio controller.
class VacServicesTest : public VacationTest {
 protected:
  // Passes one argument in r3 and returns the low 32 bits of r3 afterwards, so a function that
  // never set its answer would give back the argument.
  uint32_t answer_of(PPCFunc* fn, uint32_t r3 = 0) {
    ctx.r3 = r3;
    fn(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(VacServicesTest, RegistersTheSixWindowsInTheirOwnSlotsAndOpensTheMainWindow) {
  struct Row {
    uint32_t id, setup, frame, close, argument;
  };
  const Row rows[] = {
      {18, 0x826C5B50, 0x826C5D10, 0x826C5CB0, 0x839757A8},
      {19, 0x826C8FB0, 0x826C9148, 0x8296E490, 0x82E54008},
      {21, 0x826C56A0, 0x826C5410, 0x826ECF70, 0x83975860},
      {22, 0x826C7130, 0x826C7300, 0x8296E490, 0x83DA3C70},
      {23, 0x826C6E00, 0x826C5FE0, 0x8296E490, 0x839756F0},
      {26, 0x826ECE28, 0x826ECE88, 0x826ECF70, 0x839756F0},
  };
  // 0xEE is no slot number used here, so a map entry that still holds it was not written by the
  // registration. Slot 20 is checked for this below.
  for (uint32_t slot = 0; slot < ui::kWindowCount; ++slot) put_u8(ui::kSlotMap + slot, 0xEE);
  // Starting from absent means that both closed and opening must come from the call itself.
  for (const Row& r : rows) ui::window(base, r.id).state = ui::kWindowAbsent;
  auto& w = game::vacation::menu_window(base);
  // All four pulse fields start with values other than the ones expected below, so each check
  // proves a write.
  w.pulse_mode = 0;
  w.pulse_value = 7;
  w.pulse_step = 5;
  w.pulse_steps = 5;
  const uint64_t sp = ctx.r1;

  sub_826E3A98(ctx, base);

  EXPECT_EQ(ctx.r1, sp);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    const ui::UiWindowCallbacks& cb = ui::window_callbacks(base, r.id);
    EXPECT_EQ(cb.open.get(), r.setup);
    EXPECT_EQ(cb.update.get(), r.frame);
    EXPECT_EQ(cb.close.get(), r.close);
    EXPECT_EQ(cb.argument.get(), r.argument);
    EXPECT_EQ(u8(ui::kSlotMap + r.id), r.id);
    EXPECT_EQ(ui::window(base, r.id).state.get(),
              r.id == 18 ? uint32_t{ui::kWindowOpening} : uint32_t{ui::kWindowClosed});
  }
  EXPECT_EQ(u8(ui::kSlotMap + 20), 0xEE) << "no other slot is bound";
  EXPECT_EQ(w.pulse_mode, 2);
  EXPECT_EQ(w.pulse_value, 0xFF);
  EXPECT_EQ(w.pulse_step.get(), 1u);
  EXPECT_EQ(w.pulse_steps.get(), 8u);
  EXPECT_EQ(ui::window(base, 18).frames.get(), 8) << "opened at once over its 8 frames";
}

TEST_F(VacServicesTest, ReleasesThePictureBufferTheSixSlotsAndTheTwoStateBlocks) {
  constexpr uint32_t kBuffer = 0x83A00000, kRefs = 0x83A10000;
  constexpr uint32_t kVacationSlots = 0x82AAE018;
  constexpr uint32_t kBlockA = 0x83971340, kBlockB = 0x839715BC;
  enum Held { kLoaded, kQueued, kUnknown };
  // The buffer may belong to a finished load, to a request still waiting, or to neither, and the
  // slot must end up empty in all three cases.
  for (Held held : {kLoaded, kQueued, kUnknown}) {
    SCOPED_TRACE(int{held});
    set_up_free_load_queue(base);
    d2::Resource2DSlot& picture = d2::slot_record(base, 25);
    picture.content = kBuffer;
    // Three references are expected but four are planted, 8 bytes apart, so the fourth at offset
    // 24 shows whether the clearing stops at the slot's count.
    picture.expected_count = 3;
    put_u32(d2::kResource2DRefTables + 4 * 25, kRefs);
    for (uint32_t k = 0; k < 4; ++k) put_u32(kRefs + 8 * k, 0xAB);
    put_u32(kBuffer + 4, 0x100);
    put_u32(kBuffer + 8, 0x20);
    if (held == kLoaded) put_loaded_resource(base, 0x321, kBuffer, 0x200);
    if (held == kQueued) {
      sm::LoadRequest& r = sm::load_queue(base).requests[0];
      r.priority = 1;
      r.state = sm::kRequestQueued;
      r.resource_id = 0x321;
      r.buffer = kBuffer;
    }
    // Slots 40 to 44 and one entry without a slot, each slot holding content
    // that its unload empties.
    for (uint32_t k = 0; k < 6; ++k) {
      // The list entries are 12 bytes long with the slot number at +4. Entry 2 gets no slot, so
      // the named slots are 40, 41, 43, 44 and 45.
      const uint32_t slot = k == 2 ? 0xFFFFFFFF : 40 + k;
      put_u32(kVacationSlots + 12 * k + 4, slot);
      if (slot != 0xFFFFFFFF) d2::slot_record(base, slot).content = 0x83B00000 + 0x1000 * k;
    }
    d2::slot_record(base, 42).content = 0x5A;  // not named by the list: kept
    // The fill reaches 4 bytes beyond each end of the cleared range: 52 bytes are cleared in this
    // block and 48 in the next. The bytes at either edge must keep 0x77.
    for (uint32_t a = kBlockA - 4; a < kBlockA + 56; ++a) put_u8(a, 0x77);
    for (uint32_t a = kBlockB - 4; a < kBlockB + 52; ++a) put_u8(a, 0x77);

    sub_826E3980(ctx, base);

    EXPECT_EQ(d2::slot_record(base, 25).content.get(), 0u);
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(u32(kRefs + 8 * k), 0u);
    EXPECT_EQ(u32(kRefs + 24), 0xABu) << "only the slot's own references";
    if (held == kLoaded) {
      EXPECT_EQ(sm::loaded_resource(base, 0).buffer.get(), sm::kNoBuffer) << "forgotten";
    }
    if (held == kQueued) {
      EXPECT_EQ(sm::load_queue(base).requests[0].state, sm::kRequestFree) << "cancelled";
    }
    for (uint32_t k : {0u, 1u, 3u, 4u, 5u})
      EXPECT_EQ(d2::slot_record(base, 40 + k).content.get(), 0u) << k;
    EXPECT_EQ(d2::slot_record(base, 42).content.get(), 0x5Au);
    // ASSERT ends the test at the first wrong byte instead of reporting dozens of them.
    for (uint32_t a = kBlockA; a < kBlockA + 52; ++a) ASSERT_EQ(u8(a), 0) << std::hex << a;
    for (uint32_t a = kBlockB; a < kBlockB + 48; ++a) ASSERT_EQ(u8(a), 0) << std::hex << a;
    EXPECT_EQ(u8(kBlockA - 1), 0x77);
    EXPECT_EQ(u8(kBlockA + 52), 0x77);
    EXPECT_EQ(u8(kBlockB - 1), 0x77);
    EXPECT_EQ(u8(kBlockB + 48), 0x77);
  }
}

TEST_F(VacServicesTest, TextChannelsAnswerOneOnlyWhenAllFourAreIdle) {
  constexpr uint32_t kStates = 0x833BC7B0;
  for (uint32_t busy = 0; busy <= 4; ++busy) {
    // In the round with busy equal to 4 no channel matches, so all four states are 4 and that is
    // the one round that answers 1.
    for (uint32_t k = 0; k < 4; ++k) put_u32(kStates + 28 * k, k == busy ? 3 : 4);
    EXPECT_EQ(answer_of(sub_826E4450, 0x12345678), busy == 4 ? 1u : 0u) << busy;
  }
  // The state words lie 28 bytes apart. All of them are still idle from the last round, so only a
  // wrong stride would see this 3.
  put_u32(kStates + 4, 3);  // a word between two state words is not a state
  EXPECT_EQ(answer_of(sub_826E4450), 1u);
}

TEST_F(VacServicesTest, ModelWaitIsDoneOnceASlotHoldsTheModelForAnyCharacter) {
  constexpr uint32_t kId = 0x83A00000;
  // Object model slot 3 holds model 0x1234, published; the wait asks for the
  // model of "any character" (255), so a slot of character 2 does not count.
  sm::ModelSlot& slot = sm::asset_manager(base).object_models[3];
  slot.state = sm::kSlotIdle;
  slot.current_id = 0x1234;
  put_u32(sm::kObjectModelHolders + 4 * 3, 0x83B00000);
  struct Case {
    uint32_t at;
    uint16_t id;
    uint8_t character;
    uint32_t answer;
  };
  // The order matters: the 0xFFFF case changes the slot's own id for good, so it has to stay last.
  const Case cases[] = {
      {kId, 0x1234, 255, 1}, {kId, 0x1234, 2, 0},
      {kId, 0x1235, 255, 0}, {0, 0x1234, 255, 0},  // no id at all
      {kId, 0xFFFF, 255, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at << " " << c.id << " " << int{c.character});
    put_u16(kId, c.id);
    // Address 0 gets the same id. The case with address 0 would therefore find a matching model if
    // the function read through it, and its answer of 0 must come from the address.
    put_u16(0, c.id);
    slot.character = c.character;
    // The slot now holds the very id that is asked for, so the answer 0 cannot come from a mere
    // mismatch: 0xFFFF never counts as a model.
    if (c.id == 0xFFFF) slot.current_id = 0xFFFF;
    EXPECT_EQ(answer_of(sub_826E44A0, c.at), c.answer);
  }
}

TEST_F(VacServicesTest, TwoDResourceWaitIsDoneForNoSlotAndPollsAnyOther) {
  constexpr uint32_t kWord = 0x83A00000;
  // The argument is the address of a word holding the slot number, not the number itself.
  // 0xFFFFFFFF means there is nothing to wait for, so the wait is over at once.
  put_u32(kWord, 0xFFFFFFFF);
  EXPECT_EQ(answer_of(sub_826E4508, kWord), 1u);
  put_u32(kWord, 30);  // an empty slot has not finished loading
  EXPECT_EQ(answer_of(sub_826E4508, kWord), 0u);
}

TEST_F(VacServicesTest, StreamingIsIdleOnlyAt255) {
  for (uint8_t v : {0, 1, 254, 255}) {
    put_u8(0x839472DA, v);
    // Two nearby bytes hold 255 throughout, so reading the wrong one would answer 1 for the values
    // 0, 1 and 254 as well.
    put_u8(0x839472D8, 255);
    put_u8(0x839472DB, 255);
    EXPECT_EQ(answer_of(sub_826E4558), v == 255 ? 1u : 0u) << int{v};
  }
}

class VacMusicTest : public VacServicesTest {
 protected:
  static constexpr uint32_t kAudio = 0x83E54000, kController = 0x83E60000;
  static constexpr uint32_t kLastStarted = 0x838FAA50;
  void SetUp() override {
    VacServicesTest::SetUp();
    // The player is shared by the whole process, so state from an earlier test has to be dropped
    // first.
    platform::music::Player().reset();
    // The service reaches the controller through two pointers: the global word gives the audio
    // system, and its word at +124 gives the controller.
    put_u32(sm::kAudioSystemWord, kAudio);
    put_u32(kAudio + 124, kController);
    put_u32(kController + 5472, 0x82B45868);
    put_u32(kController + 5476, 18);
    put_u32(kController + 5480, 9);  // no slot current
  }
};

TEST_F(VacMusicTest, TrackByTimeOfDayExceptOnScreenEightAndInTheEveningOfScreenFive) {
  struct Case {
    int8_t screen, counter;
    bool enabled;
    uint32_t track;  // 0xEE: none started
  };
  // The counter modulo 4 picks the track: 0 and 1 give track 0, 2 and 3 give track 1, so 5 gives 0
  // and 55 gives 1. On screen 5 the remainder 3 turns the music off, as with counters 3 and 7.
  const Case cases[] = {
      {4, 0, true, 0},     {4, 5, true, 0},     {4, 6, true, 1},     {4, 55, true, 1},
      {5, 2, true, 1},     {5, 3, false, 0xEE}, {5, 7, false, 0xEE}, {8, 1, false, 0xEE},
      {4, -1, true, 0xEE}, {5, -1, true, 0xEE},  // before the first slot: -1 % 4 is -1
      {-3, 1, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.screen} << " " << int{c.counter});
    put_u8(0x834BCFE0, static_cast<uint8_t>(c.screen));
    set_slot(c.counter);
    // Both results are reset for each case. The enabled word and the started track are separate:
    // counter -1 enables the music yet starts no track.
    put_u32(kController + 8484, 0);
    put_u32(kLastStarted, 0xEE);
    sub_826E3ED8(ctx, base);
    EXPECT_EQ(u32(kController + 8484), c.enabled ? 1u : 0u);
    EXPECT_EQ(u32(kLastStarted), c.track);
  }
}

TEST_F(VacServicesTest, FourthVolumeIsSetRelativeToItsDefaultWithinTheBoundsOnly) {
  constexpr uint32_t kDefaults = 0x83A00000;
  put_u32(sm::kVolumeDefaultsWord, kDefaults);
  put_f32(kDefaults + 48, 0.75f);
  // Using this default by mistake would give 3 x (0.25 - 0.5) = -0.75 for the first case instead
  // of -1.5.
  put_f32(kDefaults + 16, 0.5f);  // another value's default
  put_f32(sm::kVolumeMinimum, 0.25f);
  put_f32(sm::kVolumeMaximum, 1.5f);
  put_f32(0x823EB9D8, 3.0f);
  struct Case {
    double level;
    bool set;
    float value;
  };
  // The stored value is the factor 3 times the distance from the default: 1.5 gives 3 x 0.75 =
  // 2.25. Both bounds are themselves accepted. For 0.1 the difference is taken in double and then
  // rounded to float before multiplying, because the comparison below is exact.
  const Case cases[] = {
      {0.25, true, 3.0f * (0.25f - 0.75f)},
      {1.5, true, 3.0f * (1.5f - 0.75f)},
      {0.1, true, static_cast<float>(3.0f * static_cast<float>(0.1 - 0.75))},
      {0.2499999, false, 0},
      {1.5000001, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // 0.1 lies below the usual minimum of 0.25, so the minimum drops to 0 for that case alone.
    put_f32(sm::kVolumeMinimum, c.level == 0.1 ? 0.0f : 0.25f);
    // Markers in the change word and the value word show that a refused level writes neither.
    put_u32(0x83986668, 0xEE);
    put_u32(0x8398667C, 0xEE);
    ctx.f1 = c.level;
    sub_826E4898(ctx, base);
    EXPECT_EQ(u32(0x83986668), c.set ? 15u : 0xEEu);
    if (c.set) {
      EXPECT_EQ(f32(0x8398667C), c.value);
    } else {
      EXPECT_EQ(u32(0x8398667C), 0xEEu);
    }
    EXPECT_EQ(u32(0x8398665C), 0u) << "the other values' change words stay";
  }
}

}  // namespace
}  // namespace velra::test
