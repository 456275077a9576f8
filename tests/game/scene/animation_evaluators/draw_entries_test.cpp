// The draw-command entries: the view mask after the prepare method, the
// order of inserted commands, the slot factor, the camera activation, the
// immediate path, the view test, callback commands and the hand-off by the
// draw flags.
#include <limits>

#include "draw_objects_test.h"

namespace velra::test {
namespace {

namespace ae = game::animation_evaluators;

// The word at kSlotRecordWord is a pointer to the slot record, which in turn points to the factor
// rows and the function table. The ranges are spaced so that two rows of 176 bytes, from
// 0x83E04400 to 0x83E04560, stay clear of the caller's chain.
constexpr uint32_t kSlotRecordWord = 0x839850A4;
constexpr uint32_t kSlotRecord = 0x83E04000, kSlotRows = 0x83E04400, kSlotFunctions = 0x83E04300;
constexpr uint32_t kCallerChain = 0x83E05000, kCallerCommand = 0x83E05100;

class DrawEntriesTest : public DrawObjectFixture {
 protected:
  // A chain of one command of the part-draw class, as a caller hands it in.
  void caller_chain() {
    put_u32(kCallerCommand, ae::kPartDrawMethods);
    put_u32(kCallerCommand + 4, 0);
    // A chain is two words, the first and the last command, and each command links to the next at
    // +4. With a single command both words name it and its link is 0.
    put_u32(kCallerChain, kCallerCommand);
    put_u32(kCallerChain + 4, kCallerCommand);
  }
  uint32_t model_draw(uint32_t object = kObject) {
    ctx.r3 = object;
    ctx.r4 = kCallerChain;
    sub_825B3F78(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Rows of 44 floats with element offset 1; slot s of the rows has factor
  // at row start + 4 (1 + 3).
  void slot_record(uint32_t rows) {
    // Word +0x90 holds the rows, +0x9C their number and +0xB0 the element offset inside a row. The
    // functions at +0x98 and their number at +0xA4 are left to the test that needs them.
    put_u32(kSlotRecordWord, kSlotRecord);
    put_u32(kSlotRecord + 0x90, kSlotRows);
    put_u32(kSlotRecord + 0x9C, rows);
    put_u32(kSlotRecord + 0xB0, 1);
  }
  // For slot 1 the row starts at byte 176 and the factor sits 16 bytes further, at 192: 4 * (44 +
  // 1) + 12.
  void slot_factor(uint32_t slot, float v) { put_f32(kSlotRows + 4 * (44 * slot + 1) + 12, v); }
};

TEST_F(DrawEntriesTest, ViewMaskIsTestedAfterThePrepareMethod) {
  caller_chain();
  put_u32(kObject + 28, ae::kOptionNoViewTest);
  // The mode selects one mask bit through a PowerPC word shift, which uses the low six bits of the
  // amount and gives 0 for 32 to 63. So mode 64 tests bit 0 again and 65 tests bit 1, while 32,
  // 45, 63 and 96 (which acts as 32) refuse even a full mask.
  const struct {
    uint32_t mode, mask;
    bool drawn;
  } cases[] = {{0, 1, true},     {3, 1u << 3, true}, {3, 1u << 2, false}, {31, 1u << 31, true},
               {32, ~0u, false}, {45, ~0u, false},   {63, ~0u, false},    {64, 1, true},
               {64, 2, false},   {65, 2, true},      {96, ~0u, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    lay_out();
    prepared.clear();
    put_u32(kViewMode, c.mode);
    // With the mask at 0 beforehand, a draw that tested it before calling the prepare method would
    // refuse every case.
    put_u32(kObject + 36, 0);  // the prepare method gives the mask
    mask_by_prepare = c.mask;
    EXPECT_EQ(model_draw(), c.drawn ? 1u : 0u);
    EXPECT_EQ(prepared, std::vector<uint32_t>{kObject});
    EXPECT_EQ(entries(5).size(), c.drawn ? 1u : 0u);
  }
  // The draw with a factor tests the mask before anything else.
  prepared.clear();
  mask_by_prepare = -1;
  // Mode 1 asks for bit 1 (value 2) but the mask holds only bit 0, so this draw must be refused
  // with no prepare or model call.
  put_u32(kViewMode, 1);
  put_u32(kObject + 36, 1);
  ctx.r3 = kObject;
  ctx.f1 = 1.0;
  sub_825B4458(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_TRUE(prepared.empty());
  EXPECT_EQ(model_calls, 0);
}

TEST_F(DrawEntriesTest, PartCommandsFollowTheFirstNewestFirst) {
  const uint32_t chain = 0x83E05200;
  std::vector<uint32_t> built;
  for (int i = 0; i < 3; ++i) {
    // The next command lies 16 bytes past the ring's current position. It has to be read before
    // the call, because the call moves that position.
    built.push_back(game::kScratchRing(base).next + 16);
    ctx.r3 = kObject;
    ctx.r4 = chain;
    sub_825B49E8(ctx, base);
  }
  const uint32_t a = built[0], b = built[1], c = built[2];
  // Each later command is linked in right behind the first: a, then a b, then a c b. The
  // last-command word therefore changes at the second insertion and stays on b at the third.
  EXPECT_EQ(commands(u32(chain)), (std::vector<uint32_t>{a, c, b}));
  EXPECT_EQ(u32(chain + 4), b);
  for (uint32_t command : built) {
    EXPECT_EQ(u32(command), ae::kPartDrawMethods);
    EXPECT_EQ(u32(command + 8), kDrawRecord);
    EXPECT_EQ(u32(command + 12), kMatrixRecords + 64);  // the part's world matrix
    EXPECT_EQ(u32(command + 16), 0u);
  }
  // A matrix command goes in after the first one too and copies the matrix.
  const uint32_t matrix = 0x83E05300;
  for (uint32_t i = 0; i < 16; ++i) put_f32(matrix + 4 * i, 1.0f + i);
  const uint32_t m = game::kScratchRing(base).next + 16;
  ctx.r3 = kObject;
  ctx.r4 = chain;
  ctx.r5 = matrix;
  sub_825B4B50(ctx, base);
  EXPECT_EQ(commands(u32(chain)), (std::vector<uint32_t>{a, m, c, b}));
  EXPECT_EQ(u32(m), ae::kMatrixDrawMethods);
  EXPECT_EQ(u32(m + 8), kDrawRecord);
  EXPECT_EQ(u32(m + 12), 0u);
  // The matrix is stored inside the command from +32, so the command does not depend on the
  // caller's matrix staying unchanged.
  EXPECT_EQ(bytes(m + 32, 64), bytes(matrix, 64));
}

TEST_F(DrawEntriesTest, PartPastTheDirectoryGivesNoRecord) {
  // Part index 1 is valid for the model but equals the directory's count of one, so the lookup
  // must yield a null record; the command is still built.
  put_u32(kObject + 20, 1);  // the directories hold one part, the model two
  put_u32(kModel + 88, kPartLists + 32);
  put_u32(kPartLists + 16 + 4, kMatrixRecords);
  put_u32(kPartLists + 16 + 8, kMatrixRecords + 144);
  const uint32_t chain = 0x83E05200;
  const uint32_t command = game::kScratchRing(base).next + 16;
  ctx.r3 = kObject;
  ctx.r4 = chain;
  sub_825B49E8(ctx, base);
  EXPECT_EQ(u32(command + 8), 0u);
}

TEST_F(DrawEntriesTest, SlotFactorGatesQueuesAndRestores) {
  caller_chain();
  slot_record(2);
  put_u32(kObject + 24, 1);
  put_u32(kObject + 28, ae::kOptionNoViewTest);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* what;
    float factor;
    uint32_t options;
    uint32_t result;
    int list;          // where the entry goes, 0 for none
    uint32_t methods;  // of the factor command, 0 for none
  } cases[] = {
      {"at the floor", 0.0f, 0, 0, 0, 0},
      {"below the floor", -1.0f, 0, 0, 0, 0},
      {"NaN", nan, 0, 0, 0, 0},
      {"below the unit", 0.5f, 0, 1, 5, ae::kFactorMethods},
      {"below the unit, other table", 0.5f, 0x20, 1, 5, ae::kFactorAltMethods},
      {"at the unit", 1.0f, 0, 1, 1, 0},
      {"factors switched off", 0.0f, 0x2, 1, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lay_out();
    put_u32(kDrawOptions, c.options);
    slot_factor(1, c.factor);
    put_u16(kObject + 8, 0x09);  // bucket 0 by its own flags
    put_u32(kObject + 12, 77);
    // The factor command is the first thing this draw takes from the ring, so its address can be
    // worked out in advance.
    const uint32_t factor_command = game::kScratchRing(base).next + 16;
    EXPECT_EQ(model_draw(), c.result);
    // The draw replaces flags and key only for the time of the hand-off. The object must come back
    // with its own values, refused or not, or its next draw would land in the wrong list.
    EXPECT_EQ(u16(kObject + 8), 0x09u);
    EXPECT_EQ(u32(kObject + 12), 77u);
    EXPECT_EQ(u32(kCallerChain), kCallerCommand);  // the caller's chain stays
    EXPECT_EQ(u32(kCallerCommand + 4), 0u);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(entries(k).size(), k == c.list ? 1u : 0u) << k;
    if (c.list == 0) continue;
    const uint32_t entry = entries(c.list)[0];
    if (c.methods != 0) {
      // An entry holds the key at +0, the first command at +8 and the flags at +12. Flags 0x21
      // instead of the object's 0x09 show that the replacement reached the entry.
      EXPECT_EQ(u32(entry), 0u);  // key 0
      EXPECT_EQ(u16(entry + 12), 0x21u);
      EXPECT_EQ(u32(entry + 8), factor_command);
      EXPECT_EQ(u32(factor_command), c.methods);
      EXPECT_EQ(f32(factor_command + 8), c.factor);
      // The factor command links to the caller's command by its own word, so nothing in the
      // caller's chain has to be written.
      EXPECT_EQ(u32(factor_command + 4), kCallerCommand);
    } else {
      EXPECT_EQ(u32(entry), 77u);
      EXPECT_EQ(u16(entry + 12), 0x09u);
      EXPECT_EQ(u32(entry + 8), kCallerCommand);
    }
  }
}

TEST_F(DrawEntriesTest, SlotPastTheRowsTakesItsFunction) {
  caller_chain();
  slot_record(2);
  put_u32(kSlotRecord + 0x98, kSlotFunctions);
  put_u32(kSlotRecord + 0xA4, 2);
  const uint32_t function = next_fake();
  uint32_t asked = 0;
  fake(function, [&](PPCContext& c, uint8_t*) {
    asked = guest::r32(c.r3);
    c.f1 = 0.25;
  });
  put_u32(kSlotFunctions + 4, function);
  put_u32(kObject + 28, ae::kOptionNoViewTest);
  // Slots past the rows index the functions after the row count is taken off: slot 3 with 2 rows
  // gives entry 1, at byte 4.
  put_u32(kObject + 24, 3);  // function entry 1
  EXPECT_EQ(model_draw(), 1u);
  EXPECT_EQ(asked, kSlotRecord);
  ASSERT_EQ(entries(5).size(), 1u);
  EXPECT_EQ(f32(u32(entries(5)[0] + 8) + 8), 0.25f);
  // An empty function entry and a slot past the functions apply no factor.
  for (uint32_t slot : {2u, 4u}) {
    lay_out();
    put_u32(kObject + 24, slot);
    EXPECT_EQ(model_draw(), 1u);
    ASSERT_EQ(entries(5).size(), 1u);
    EXPECT_EQ(u32(entries(5)[0] + 8), kCallerCommand);
  }
}

TEST_F(DrawEntriesTest, TheSameCameraIsNotActivatedTwice) {
  const uint32_t chain = 0x83E05200;
  put_u32(kCamera, 0xCA000001);
  put_u32(kOtherCamera, 0xCA000002);
  put_u32(kObject + 40 + 16, kCamera);
  const struct {
    uint32_t object, camera;
    bool copied;
  } steps[] = {{kObject, kCamera, true},
               {kObject + 40, kCamera, false},
               {kObject, kCamera, false},
               {kObject + 40, kOtherCamera, true}};
  for (const auto& s : steps) {
    put_u32(s.object + 16, s.camera);
    // The marker tells a skipped copy from one that wrote the same value again.
    put_u32(kAppliedCamera, 0xDEAD);
    ctx.r3 = s.object;
    ctx.r4 = chain;
    sub_825B49E8(ctx, base);
    EXPECT_EQ(u32(kActiveCamera), s.camera);
    EXPECT_EQ(u32(kAppliedCamera), s.copied ? u32(s.camera) : 0xDEADu);
  }
}

TEST_F(DrawEntriesTest, ImmediateDrawRunsAStackChain) {
  // Flag 2 has none of the bits 0x08, 0x10 and 0x20 that select a list, so the commands run during
  // the call.
  put_u16(kObject + 8, 2);
  put_u32(kObject + 28, ae::kOptionNoViewTest);
  for (const double factor : {0.25, 1.0}) {
    SCOPED_TRACE(factor);
    command_calls.clear();
    uint32_t factor_seen = 0;
    float factor_value = 0;
    const uint32_t ready_code = u32(ae::kPartDrawMethods + 8);
    // The fake is installed anew for each factor because it captures this pass's locals. It reads
    // the factor command while the draw is running, since that command lives on the guest stack
    // and may be overwritten after the return.
    fake(ready_code, [&](PPCContext& c, uint8_t* b) {
      const uint32_t command = guest::r32(c.r3);
      command_calls.push_back({ae::kPartDrawMethods, 2, command});
      factor_seen = guest::load_u32(b, command + 4);
      if (factor_seen != 0) factor_value = guest::load_f32(b, factor_seen + 8);
      c.r3 = 1;
    });
    const uint32_t ring_next = game::kScratchRing(base).next;
    ctx.r3 = kObject;
    ctx.f1 = factor;
    sub_825B4458(ctx, base);
    EXPECT_EQ(ctx.r3, 1u);
    EXPECT_EQ(game::kScratchRing(base).next, ring_next);  // nothing from scratch memory
    ASSERT_GE(command_calls.size(), 2u);
    // Ready, then run with r3 = r4 = the stack command.
    EXPECT_EQ(command_calls[0].slot, 2u);
    EXPECT_EQ(command_calls[1].slot, 8u);
    EXPECT_GT(command_calls[0].r3, kStackTop - kStackSize);
    EXPECT_LT(command_calls[0].r3, kStackTop);
    if (factor < 1.0) {
      EXPECT_EQ(u32(factor_seen), ae::kFactorMethods);
      EXPECT_EQ(factor_value, 0.25f);
    } else {
      EXPECT_EQ(factor_seen, 0u);
    }
    for (int k = 1; k <= 6; ++k) EXPECT_TRUE(entries(k).empty());
  }
}

TEST_F(DrawEntriesTest, QueuedDrawTakesItsCommandsFromScratch) {
  put_u32(kObject + 28, ae::kOptionNoViewTest);
  put_u16(kObject + 8, 0x10);
  put_u32(kObject + 12, 5);
  const uint32_t part = game::kScratchRing(base).next + 16;
  // Here the factor follows the part command, whereas the model draw puts it in front of the
  // caller's chain. The object also keeps its own list 3 and key 5 although the factor is below 1.
  const uint32_t factor = part + 96;  // 20 bytes take six units
  ctx.r3 = kObject;
  ctx.f1 = 0.5;
  sub_825B4458(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  ASSERT_EQ(entries(3).size(), 1u);
  const uint32_t entry = entries(3)[0];
  EXPECT_EQ(u32(entry + 8), part);
  EXPECT_EQ(u32(entry), 5u);
  EXPECT_EQ(u16(entry + 12), 0x11u);
  EXPECT_EQ(commands(part), (std::vector<uint32_t>{part, factor}));
  EXPECT_EQ(u32(factor), ae::kFactorMethods);
  EXPECT_EQ(f32(factor + 8), 0.5f);
}

TEST_F(DrawEntriesTest, FlagsPickTheHandOff) {
  caller_chain();
  put_u32(kObject + 28, ae::kOptionNoViewTest);
  const struct {
    uint16_t flags;
    int list;  // 0: run at once
  } cases[] = {{0x00, 0}, {0x08, 1}, {0x09, 1}, {0x18, 1}, {0x10, 3}, {0x30, 3}, {0x20, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    lay_out();
    command_calls.clear();
    put_u16(kObject + 8, c.flags);
    EXPECT_EQ(model_draw(), 1u);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(entries(k).size(), k == c.list ? 1u : 0u) << k;
    if (c.list != 0) {
      EXPECT_EQ(u16(entries(c.list)[0] + 12), c.flags | 1);
    } else {
      ASSERT_EQ(command_calls.size(), 2u);
      EXPECT_EQ(command_calls[0].r3, kCallerCommand);
      EXPECT_EQ(command_calls[1].slot, 8u);
    }
  }
}

TEST_F(DrawEntriesTest, InstanceModelDrawHasNoPrepareAndNoSlotFactor) {
  caller_chain();
  slot_record(1);
  slot_factor(0, 0.0f);  // would refuse the object in the full model draw
  put_u32(kObject + 24, 0);
  put_u32(kObject + 28, ae::kOptionNoViewTest);
  ctx.r3 = kObject;
  ctx.r4 = kCallerChain;
  sub_825B46C8(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_TRUE(prepared.empty());
  ASSERT_EQ(entries(5).size(), 1u);
  EXPECT_EQ(u32(entries(5)[0] + 8), kCallerCommand);
  // The view mask still applies in this entry, and with no prepare call to fill it in, a mask of 0
  // refuses the object.
  put_u32(kObject + 36, 0);
  ctx.r3 = kObject;
  ctx.r4 = kCallerChain;
  sub_825B46C8(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
}

TEST_F(DrawEntriesTest, FailedViewTestDrawsNothingAndRestores) {
  caller_chain();
  slot_record(2);
  slot_factor(0, 0.5f);
  put_u32(kObject + 24, 0);
  put_u16(kObject + 8, 0x09);
  put_u32(kObject + 12, 7);
  // The factor of 0.5 has already replaced flags and key when the view test fails, so this way out
  // has to restore them too.
  put_f32(kViewFrustum + 48, 5.0f);  // every part lies behind the near plane
  EXPECT_EQ(model_draw(), 0u);
  EXPECT_EQ(u16(kObject + 8), 0x09u);
  EXPECT_EQ(u32(kObject + 12), 7u);
  for (int k = 1; k <= 6; ++k) EXPECT_TRUE(entries(k).empty());
  // The view test asked the matrix of the chain's first command, the factor.
  ASSERT_FALSE(command_calls.empty());
  EXPECT_EQ(command_calls[0].method, ae::kFactorMethods);
  EXPECT_EQ(command_calls[0].slot, 7u);
  // Option bit 1 skips it.
  put_u32(kObject + 28, ae::kOptionNoViewTest);
  EXPECT_EQ(model_draw(), 1u);
  // The object's own flags 0x09 would mean list 1; list 5 comes from the factor, which applies
  // again once the view test is skipped.
  EXPECT_EQ(entries(5).size(), 1u);
}

TEST_F(DrawEntriesTest, CallbackCommandsGoInFrontOfTheFactor) {
  caller_chain();
  slot_record(1);
  slot_factor(0, 0.5f);
  put_u32(kObject + 24, 0);
  put_u32(kDrawOptions, ae::kOptionCallbackA | ae::kOptionCallbackB);
  const uint32_t factor = game::kScratchRing(base).next + 16;
  EXPECT_EQ(model_draw(), 1u);
  ASSERT_EQ(entries(5).size(), 1u);
  const auto chain = commands(u32(entries(5)[0] + 8));
  ASSERT_EQ(chain.size(), 4u);
  // The factor command is allocated first but ends up third, because both callbacks are linked in
  // ahead of it.
  EXPECT_EQ(chain[2], factor);
  EXPECT_EQ(chain[3], kCallerCommand);
  const uint32_t expected_callbacks[] = {0x8254C040, 0x825492D8};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(u32(chain[i]), ae::kCallbackMethods);
    EXPECT_EQ(u32(chain[i] + 8), expected_callbacks[i]);
    EXPECT_EQ(u32(chain[i] + 12), kCommandMatrix);
  }
  // Method +28 was asked of the factor command only: view test, two callbacks.
  int asked = 0;
  for (const Call& c : command_calls) {
    if (c.slot == 7) {
      EXPECT_EQ(c.r3, factor);
      ++asked;
    }
  }
  EXPECT_EQ(asked, 3);
}

TEST_F(DrawEntriesTest, ElementValuesGoToEveryElementTheDrawRecordHas) {
  const struct {
    uint32_t draw_count, shape_count;
    int written;
  } cases[] = {{2, 2, 2}, {3, 2, 2}, {1, 3, 1}, {2, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape_count);
    set_elements(c.draw_count, c.shape_count);
    // All four elements are marked, so a write past the expected count shows up as a lost 0xAA.
    for (uint32_t i = 0; i < 4; ++i) put_u32(kElements + 0x40 * i + 56, 0xAA);
    ctx.r3 = kObject;
    ctx.r4 = 0x12345678;
    sub_825B4D90(ctx, base);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(u32(kElements + 0x40 * i + 56), i < c.written ? 0x12345678u : 0xAAu) << i;
    }
    // A missing element would be a null pointer, and a write through it at +56 would land on guest
    // address 56.
    EXPECT_EQ(u32(56), 0u);  // an element the draw record lacks is not written
  }
}

}  // namespace
}  // namespace velra::test
