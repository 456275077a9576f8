// The item preview slots: the slot manager's loads, set-asides, cancels and
// reuse (item 255 takes no slot), the texture placement with its stamp, and
// the draw-list callback's picture request.
#include <set>
#include <vector>

#include "game_test.h"
#include "platform/d3d/d3d.h"
#include "ppc/unbuilt_routine.h"
#include "ui/photo_mode/item_preview_block.h"

namespace velra::test {
namespace {

namespace pm = velra::game::photo_mode;

constexpr uint32_t kBlock = pm::kItemPreviewBlock;
constexpr uint32_t kPair = 0x83E20000;
constexpr uint32_t kCreations = 0x83947214;  // 16 records {state, word, buffer}
constexpr int32_t kNone = 794;

class ItemPreviewSlotsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (int k = 0; k < 3; ++k) {
      block().slot_model[k] = -1;
      put_u32(0x833B88D8 + 12 * k, 0xA0100000 + 0x10000 * k);  // file-1 buffers
      put_u16(0x83947740 + 20 * k + 4, 0xFFFF);
    }
    // The creation status answer: a finished record for the buffer.
    velra::game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      if (address == 0x8266EF50) c.r3 = finished.count(guest::r32(c.r3)) ? 1 : 0;
    });
  }
  void TearDown() override {
    velra::game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  pm::ItemPreviewBlock& block() { return pm::preview_block(base); }
  void manage(int32_t first, int32_t second) {
    put_u32(kPair, static_cast<uint32_t>(first));
    put_u32(kPair + 4, static_cast<uint32_t>(second));
    ctx.r4 = kPair;
    sub_824F9548(ctx, base);
  }
  void finish(uint32_t k) {
    const uint32_t buffer = 0xA0100000 + 0x10000 * k;
    finished.insert(buffer);
    put_u32(kCreations + 12 * k, 2);
    put_u32(kCreations + 12 * k + 8, buffer);
  }
  void publish(int k, uint16_t id) { put_u16(0x83947740 + 20 * k + 4, id); }
  std::vector<int32_t> states() {
    return {block().slot_state[0], block().slot_state[1], block().slot_state[2]};
  }
  std::vector<int32_t> models() {
    return {block().slot_model[0], block().slot_model[1], block().slot_model[2]};
  }
  std::set<uint32_t> finished;
};

TEST_F(ItemPreviewSlotsTest, SlotsLoadTheRequestedModelsAndGiveUpUnwantedOnes) {
  struct Step {
    int32_t first, second;
    int publish_slot;  // the object model slot that publishes its model before the call, or -1
    std::vector<int32_t> states, models;
  };
  const Step steps[] = {
      {633, kNone, -1, {1, 0, 0}, {633, -1, -1}},
      {633, kNone, 0, {2, 0, 0}, {633, -1, -1}},     // published: ready
      {635, 633, -1, {2, 1, 0}, {633, 635, -1}},     // the previous item stays wanted
      {637, 635, -1, {3, 1, 1}, {633, 635, 637}},    // 633 set aside
      {639, 637, -1, {0, 4, 1}, {633, 635, 637}},    // 635 stopped; no free slot: 633's freed
      {639, 637, -1, {1, 0, 1}, {639, 635, 637}},    // the cancel is over; 639 loads
      {637, 637, 2, {4, 0, 2}, {639, 635, 637}},     // one slot for a doubled request
      {883, kNone, -1, {0, 0, 3}, {639, 635, 637}},  // item 255: no slot
      {637, 0, -1, {0, 0, 2}, {639, 635, 637}},      // wanted again: ready, nothing reloads
      {689, 1000, -1, {1, 0, 3}, {689, 635, 637}},   // 1000 and 627 are out of range
  };
  int n = 0;
  for (const Step& s : steps) {
    if (s.publish_slot >= 0)
      publish(s.publish_slot, static_cast<uint16_t>(models()[s.publish_slot]));
    manage(s.first, s.second);
    EXPECT_EQ(states(), s.states) << "step " << n;
    EXPECT_EQ(models(), s.models) << "step " << n;
    ++n;
  }
  EXPECT_EQ(block().requested[0], 689);
  EXPECT_EQ(block().requested[1], kNone);
  manage(627, 883);
  EXPECT_EQ(block().requested[0], kNone);
  EXPECT_EQ(block().requested[1], kNone);
}

TEST_F(ItemPreviewSlotsTest, ACancelledSlotWaitsUntilNoFinishedCreationIsLeft) {
  block().slot_state[1] = pm::kPreviewCancelling;
  block().slot_model[1] = 640;
  finish(1);
  manage(kNone, kNone);
  EXPECT_EQ(states(), (std::vector<int32_t>{0, 4, 0}));
  finished.clear();
  put_u32(kCreations + 12, 0);
  manage(kNone, kNone);
  EXPECT_EQ(states(), (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(ItemPreviewSlotsTest, TexturesArePlacedOnPageBoundariesOnlyWhenTheMemoryMoved) {
  put_u32(0x833B89A4, 0x40001234);
  sub_824F9480(ctx, base);
  std::vector<uint32_t> placed;
  for (const auto& call : velra::platform::d3d::CallLog().records("OffsetResourceAddress"))
    placed.push_back(static_cast<uint32_t>(call.args[1]));
  // 512 x 512 at four bytes a texel: 1 MiB each.
  EXPECT_EQ(placed, (std::vector<uint32_t>{0x40002000, 0x40102000, 0x40202000}));
  for (uint32_t k = 0; k < 3; ++k)
    EXPECT_EQ(u32(kBlock + 0x78 + 44 * k + 8), kBlock + 0xFC + 52 * k) << "target " << k;
  EXPECT_EQ(block().texture_stamp.get(), 0x40001234u);
  velra::platform::d3d::CallLog().clear();
  sub_824F9480(ctx, base);
  EXPECT_TRUE(velra::platform::d3d::CallLog().records("OffsetResourceAddress").empty());
}

TEST_F(ItemPreviewSlotsTest, CallbackShowsTheCurrentItemsModelOrNothing) {
  put_f32(0x82063DE0, 1.0f);
  for (const auto& [item, shown] :
       {std::pair{5u, 633}, std::pair{255u, kNone}, std::pair{62u, 690}}) {
    put_u32(kPair, item);
    ctx.r3 = kPair;
    sub_824FA4B8(ctx, base);
    EXPECT_EQ(block().shown, shown) << item;
  }
  EXPECT_EQ(block().shown_before, kNone) << "no item was shown before item 62";
}

}  // namespace
}  // namespace velra::test
