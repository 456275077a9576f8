// Character asset commands: the request into the other own slot, the reuse
// of a loaded asset, the request into a free slot and the swap record.
#include "handler_fixture.h"
#include "task_frames.h"

namespace velra::test {
namespace {

constexpr uint32_t kModelSlots = 0x839473E0;   // the four character model slots
constexpr uint32_t kMotionSlots = 0x839473A0;  // 16-byte slot motion set records

class CharacterAssetTest : public HandlerFixture {
 protected:
  void SetUp() override {
    HandlerFixture::SetUp();
    for (uint32_t c = 0; c < 4; ++c) put_u8(kThread + 340 + 12 * c, 0xFF);
    put_u16(kThread + 354, 0xFFFF);
    for (uint32_t i = 0; i < 4; ++i) model_slot(i, 0xFF, 0xFFFF, 0xFFFF, 25, 0);
    put_u32(0x833B87A8 + 0x5E8, 4);  // the plan's character slot count
  }
  // Runs the handler as a task whose waits see every requested model slot
  // finish loading in the first frame they wait. r3 = the frames waited.
  int run_loading_models(void (*handler)(PPCContext&, uint8_t*)) {
    TaskFrames task(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
        [this] {
          for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t at = kModelSlots + 20 * i;
            if (u8(at) == 0xFF) continue;
            put_u8(at, 0xFF);
            put_u16(at + 4, u16(at + 2));
          }
        });
    run(handler);
    return task.frames;
  }
  // Slot motion set i: state, held, requested and current pairs.
  void motion_slot(uint32_t i, uint8_t state, uint8_t held, uint8_t ra, uint8_t rv, uint8_t ca,
                   uint8_t cv) {
    put_bytes(kMotionSlots + 16 * i, {state, 0, held, ra, rv, 0xFF, ca, cv, 0xFF});
  }
  void model_slot(uint32_t i, uint8_t state, uint16_t requested, uint16_t current,
                  uint8_t character, uint8_t held) {
    const uint32_t at = kModelSlots + 20 * i;
    put_u8(at, state);
    put_u16(at + 2, requested);
    put_u16(at + 4, current);
    put_u8(at + 6, character);
    put_u8(at + 7, held);
  }
  // Slots 0 to 3 except `free_slot` held and busy with another model.
  void all_held_but(uint32_t free_slot) {
    for (uint32_t i = 0; i < 4; ++i) {
      if (i != free_slot) model_slot(i, 2, 0x111, 0x111, 9, 1);
    }
  }
};

TEST_F(CharacterAssetTest, RequestGoesToTheOtherOwnSlotWithTheOverriddenCode) {
  struct Case {
    uint8_t own_slot, override_code;
    uint64_t slot, code;
  } cases[] = {{0, 0xFF, 2, 0x21}, {3, 0xFF, 1, 0x21}, {1, 7, 3, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.own_slot});
    calls.clear();
    for (uint32_t i = 0; i < 4; ++i) motion_slot(i, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0xFF);
    put_u8(character(0) + 4, c.own_slot);
    put_u8(kThread + 340, c.override_code);
    command(80, {0, 0x0121, 0, 0x0204});
    run(sub_824BB600);
    // Only the chosen slot is asked for {code, 4}: its load starts, held.
    for (uint32_t i = 0; i < 4; ++i) {
      const std::vector<uint8_t> expected =
          i == c.slot ? std::vector<uint8_t>{0, 0, 1, static_cast<uint8_t>(c.code), 4}
                      : std::vector<uint8_t>{0xFF, 0, 0, 0xFF, 0xFF};
      EXPECT_EQ(bytes(kMotionSlots + 16 * i, 5), expected) << "slot " << i;
    }
    expect_completed(5);
  }
}

TEST_F(CharacterAssetTest, LoadAndBindReusesAHeldSlotOrRequestsAFreeOne) {
  set_order_map({1, 0, 3, 2});
  put_u8(character(1) + 1, 6);  // the character's code is the variant
  struct Case {
    bool loaded;  // slot 2 holds the model for the character already
    uint8_t slot;
    uint16_t id;
  } cases[] = {{true, 2, 0x0456}, {false, 3, 0x0456}};  // the id the slot holds after the wait
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    calls.clear();
    all_held_but(3);
    model_slot(3, 0xFF, 0xFFFF, 0x0789, 25, 0);
    if (c.loaded) model_slot(2, 0xFF, 0x0456, 0x0456, 6, 1);
    command(81, {0, 0x0456});
    const uint32_t used = kModelSlots + 20 * c.slot;
    EXPECT_EQ(run_loading_models(sub_824BB838), c.loaded ? 0 : 1) << "the new slot is waited for";
    EXPECT_EQ(u16(used + 2), 0x0456u);
    EXPECT_EQ(u16(used + 4), 0x0456u) << "a loaded model is kept, a new one has loaded";
    EXPECT_EQ(u8(used + 6), 6);
    EXPECT_EQ(u8(character(1) + 5), c.slot);
    EXPECT_EQ(u16(character(1) + 6), c.id);
    expect_completed(3);
  }
}

TEST_F(CharacterAssetTest, LoadWithoutASlotNeitherWaitsNorBinds) {
  // Every slot is held and busy: the manager has no slot (-1).
  put_u8(character(1) + 1, 6);
  put_u8(character(1) + 5, 2);
  put_u16(character(1) + 6, 0x0ABC);
  all_held_but(4);
  command(81, {1, 0x0456});
  EXPECT_EQ(run_loading_models(sub_824BB838), 0);
  EXPECT_EQ(u8(character(1) + 5), 2);
  EXPECT_EQ(u16(character(1) + 6), 0x0ABC);
  expect_completed(3);

  command(82, {1, 0x0456, 0, 0});
  EXPECT_EQ(run_loading_models(sub_824BB908), 0);
  EXPECT_EQ(u8(kThread + 308 + 6 + 5), 0xFF) << "the new slot";
  expect_completed(5);
}

TEST_F(CharacterAssetTest, LoadAndSwapTakesTheAlternativeIdWhenBothOverridesMatch) {
  put_u8(character(2) + 1, 4);
  put_u8(character(2) + 5, 1);
  put_u16(character(2) + 6, 0x0AAA);
  struct Case {
    uint8_t entry0, entry1;
    uint16_t alternative, id;
  } cases[] = {{0xFF, 0xFF, 0x0123, 0x0123}, {0xFF, 3, 0x0123, 0x0555}, {5, 5, 0xFFFF, 0x0555}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    calls.clear();
    put_u8(kThread + 340, c.entry0);
    put_u8(kThread + 352, c.entry1);
    put_u16(kThread + 354, c.alternative);
    all_held_but(2);
    model_slot(2, 0xFF, 0xFFFF, 0xFFFF, 25, 0);
    command(82, {2, 0x0555, 0xFFFD, 0x0007});
    run_loading_models(sub_824BB908);
    EXPECT_EQ(u16(kModelSlots + 20 * 2 + 2), c.id) << "the id requested into the free slot";
    const uint32_t swap = kThread + 308 + 6 * 2;
    EXPECT_EQ(u16(swap), 0x0AAA);
    EXPECT_EQ(u16(swap + 2), c.id);
    EXPECT_EQ(u8(swap + 4), 1);
    EXPECT_EQ(u8(swap + 5), 2);
    EXPECT_EQ(u8(character(2) + 5), 1) << "the character's own fields stay";
    EXPECT_EQ(u32(0x83984980), 2u);
    EXPECT_EQ(u32(0x8398497C), 0xFFFFFFFDu);
    EXPECT_EQ(u32(0x82BDCF9C), 0xFFFFFFFDu);
    EXPECT_EQ(u32(0x83984984), 7u);
    expect_completed(5);
  }
}

TEST_F(CharacterAssetTest, OwnSlotWaitAndCodeAsset) {
  put_u8(character(3) + 4, 2);
  put_u8(character(3) + 1, 11);
  // Slot 2 has its load completed, so the wait for it returns at once.
  for (uint32_t i = 0; i < 4; ++i) motion_slot(i, 0xFF, 1, 1, 1, 1, 1);
  motion_slot(2, 0xFF, 1, 11, 5, 11, 5);
  command(83, {3});
  run(sub_824BB6D0);
  expect_completed(2);
  EXPECT_EQ(u8(kMotionSlots + 16 * 2), 0xFF);

  motion_slot(2, 0xFF, 1, 1, 1, 1, 1);
  command(84, {3, 0x0105});
  run(sub_824BB750);
  // The motion data pair {11, 5}: no slot holds it any more and every slot
  // is held, so none is found or taken.
  EXPECT_EQ(u8(character(3) + 4), 0xFF) << "none was found";
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u8(kMotionSlots + 16 * i + 3), 1) << "slot " << i;
  expect_completed(3);
}

}  // namespace
}  // namespace velra::test
