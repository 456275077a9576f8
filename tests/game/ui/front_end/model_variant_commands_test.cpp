// Model variants and marks: the selection bits, the set and clear of the mark
// mask, and the reset.
#include "handler_fixture.h"
#include "render/model_instances/model_instance_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kVariant = 0x83AB85A0 + 55328;
constexpr uint32_t kRecordSize = 55392;

class ModelVariantTest : public HandlerFixture {
 protected:
  void SetUp() override {
    HandlerFixture::SetUp();
    set_order_map({1, 0, 3, 2});
    put_u8(character(1) + 3, 2);  // body record 2
    put_u8(character(1) + 5, 1);  // asset record 5
  }
};

TEST_F(ModelVariantTest, SelectBitsPickTheRecordsAndModeBitSetsOrClearsTheMask) {
  struct Case {
    uint16_t select, mode;
    uint8_t flags_before, flags_after;
    uint32_t body, asset;
  } cases[] = {
      {0x0003, 0x000D, 0x00, 0x03, 5, 5},
      {0x0001, 0x0002, 0x03, 0x02, 2, 9},
      {0x0004, 0x000F, 0x10, 0x14, 9, 9},  // item models only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.select);
    put_u32(kVariant + kRecordSize * 2, 9);
    put_u32(kVariant + kRecordSize * 5, 9);
    put_u8(kThread + 392 + 1, c.flags_before);
    command(110, {0, c.select, c.mode});  // actor 0 is character 1
    run(sub_824BBB10);
    EXPECT_EQ(u32(kVariant + kRecordSize * 2), c.body);
    EXPECT_EQ(u32(kVariant + kRecordSize * 5), c.asset);
    EXPECT_EQ(u8(kThread + 392 + 1), c.flags_after);
    expect_completed(4);
  }
}

TEST_F(ModelVariantTest, ResetClearsEveryCharactersVariantsAndMarks) {
  put_u32(kVariant + kRecordSize * 2, 3);
  put_u32(kVariant + kRecordSize * 5, 3);
  put_u32(0x833B4DF0, 0x03030303);
  ctx.r3 = kThread;
  sub_824BBC10(ctx, base);
  EXPECT_EQ(u32(kVariant + kRecordSize * 2), 0u);
  EXPECT_EQ(u32(kVariant + kRecordSize * 5), 0u);
  EXPECT_EQ(u32(0x833B4DF0), 0u);
}

TEST_F(ModelVariantTest, SlotBytesOutsideTheFourSetAndClearNoVariant) {
  // Records 0 to 7 and what slot 255 would hit as body (255) and as asset
  // model (259); a model slot of 4 would be asset record 0 of the table.
  std::vector<uint32_t> records{255, 259};
  for (uint32_t r = 0; r < 8; ++r) records.push_back(r);
  struct Case {
    uint8_t model_slot, asset_slot;
  } cases[] = {{255, 1}, {2, 255}, {4, 255}, {255, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.model_slot} << "/" << int{c.asset_slot});
    put_u8(character(1) + 3, c.model_slot);
    put_u8(character(1) + 5, c.asset_slot);
    auto expect_variants = [&](uint32_t set, const char* what) {
      for (uint32_t r : records) {
        const bool named =
            (c.model_slot < 4 && r == c.model_slot) || (c.asset_slot < 4 && r == 4u + c.asset_slot);
        EXPECT_EQ(u32(kVariant + kRecordSize * r), named ? set : 9u) << what << " record " << r;
      }
    };
    for (uint32_t r : records) put_u32(kVariant + kRecordSize * r, 9);
    put_u8(kThread + 392 + 1, 0);
    command(110, {0, 0x0003, 0x000D});  // actor 0 is character 1
    run(sub_824BBB10);
    expect_variants(5, "set");
    EXPECT_EQ(u8(kThread + 392 + 1), 0x03) << "the marks are the thread's own";
    expect_completed(4);

    for (uint32_t r : records) put_u32(kVariant + kRecordSize * r, 9);
    for (uint32_t k : {0u, 2u, 3u}) {
      put_u8(character(k) + 3, 255);
      put_u8(character(k) + 5, 255);
    }
    ctx.r3 = kThread;
    sub_824BBC10(ctx, base);
    expect_variants(0, "reset");
    EXPECT_EQ(u8(kThread + 392 + 1), 0);
  }
}

class ModelMarkApplyTest : public ModelInstanceTest {
 protected:
  static constexpr uint32_t kOtherBlock = 0x83E00800;
  static constexpr uint32_t kMarkBit = 16;
};

TEST_F(ModelMarkApplyTest, MarkedModelsGetFlag16OnEveryPartOthersStayUnmarked) {
  make_block(2);
  ASSERT_EQ(create(kBlock, 5), 5);  // body model of model slot 1
  make_block(1, {}, kOtherBlock, 4);
  ASSERT_EQ(create(kOtherBlock, 9, kMemory + 0x8000), 9);  // asset model of asset slot 1
  const uint32_t states = fe::kCharacterStates;
  put_u8(states + 3, 1);                          // character 0: model slot 1
  put_u8(states + 152 + 5, 1);                    // character 1: asset slot 1
  put_u8(fe::kLiveScriptThread + 392 + 0, 0x01);  // character 0: body marked
  put_u8(fe::kLiveScriptThread + 392 + 1, 0x01);  // character 1: body (no instance) only
  ASSERT_NE(control(4), control(0));
  sub_824BBC98(ctx, base);
  EXPECT_EQ(u32(control(0) + 196) & kMarkBit, kMarkBit);
  EXPECT_EQ(u32(control(1) + 196) & kMarkBit, kMarkBit);
  EXPECT_EQ(u32(control(4) + 196) & kMarkBit, 0u) << "the asset model is not marked";
}

}  // namespace
}  // namespace velra::test
