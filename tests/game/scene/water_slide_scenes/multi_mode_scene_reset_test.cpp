// MultiModeScene's start of a visit: the elements' identity matrices, the
// order of the class's resets, the published resources, the event-7
// rebinding of texture stages, and the state reset with its twenty picks.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;
namespace engine = velra::game::engine;

// The object's word +4 leads to 40-byte elements whose first word is the class table; the table's
// word +32 is the routine that receives the matrix.
constexpr uint32_t kObject = 0x83E00000, kElementClass = 0x83E00100, kElementArray = 0x83E01000;
constexpr uint32_t kSetMatrix = 0x82500400;
// The slot's resource set: handle -> word -> header, with a directory whose
// first entry is 0 (so entry e is the header's entry e).
constexpr uint32_t kHandle = 0x83E04000, kHandleWord = 0x83E04010, kHeader = 0x83E05000;
constexpr uint32_t kSecondHeader = 0x83E20000;
constexpr uint32_t kNodes = 0x83E30000;

class MultiModeStartTest : public GameTest {
 protected:
  std::vector<std::string> calls;
  std::vector<uint32_t> set_elements;
  std::vector<uint32_t> random_words;

  // An entry is the name and r3 in hex, so one string comparison checks the order of the calls and
  // the object each one was given.
  void log(uint32_t address, const std::string& name) {
    fake(address, [this, name](PPCContext& c, uint8_t*) {
      calls.push_back(fmt::format("{} {:x}", name, r32(c.r3)));
    });
  }

  void SetUp() override {
    GameTest::SetUp();
    put_u32(kObject + 4, kElementArray);
    // One element more than the 243 that get a matrix has a valid class, so a loop running too far
    // is recorded and fails the size check.
    for (uint32_t i = 0; i < 244; ++i) put_u32(kElementArray + 40 * i, kElementClass);
    put_u32(kElementClass + 32, kSetMatrix);
    fake(kSetMatrix, [this](PPCContext& c, uint8_t* b) {
      const engine::Mat4 m = engine::matrix_argument(c, b, 1);
      // The matrix is checked at each call, since only the element address is kept for later.
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(m.m[i][j], i == j ? 1.0f : 0.0f);
      EXPECT_EQ(guest::stack_arg<uint32_t>(c, b, 10), 0u);
      set_elements.push_back(r32(c.r3));
    });
    log(0x825FB670, "seats");
    log(0x825FB858, "reset");
    log(0x82447060, "pool");
    log(0x826009D8, "camera");
  }

  // Resource set entries e = 0..430 with data at kHeader + 12 + 0x10000 +
  // 16e. Entry 0's offset also places the directory, whose first-entry word
  // lies in untouched memory (0).
  void give_resources() {
    // The routine follows three pointers to reach the header. Without the first one, at +40, the
    // object has no resource set, which the first test uses in its second run.
    put_u32(kObject + 40, kHandle);
    put_u32(kHandle, kHandleWord);
    put_u32(kHandleWord, kHeader);
    for (uint32_t e = 0; e < 431; ++e) put_u32(kHeader + 16 * e + 20, 0x10000 + 16 * e);
  }
  // Offsets count from header + 12. Entry 418 has offset 0x10000 + 16 * 418 = 0x11A20, so its data
  // is at 0x83E16A2C.
  static uint32_t own_entry(uint32_t e) { return kHeader + 12 + 0x10000 + 16 * e; }
  static uint32_t second_entry(uint32_t k) { return kSecondHeader + 12 + 0x800 + 8 * k; }
};

TEST_F(MultiModeStartTest, StartSetsElementsResetsTablesAndPublishesResources) {
  give_resources();
  // Both words of the nine table entries hold old values, so each byte the reset writes or leaves
  // alone can be told apart.
  for (uint32_t i = 0; i < 9; ++i) {
    put_u32(0x82B7CBC0 + 8 * i, 0x11111111);
    put_u32(0x82B7CBC0 + 8 * i + 4, 0x22222277);
  }
  ctx.r3 = kObject;
  sub_825F8F98(ctx, base);
  ASSERT_EQ(set_elements.size(), 243u);
  EXPECT_EQ(set_elements.front(), kElementArray);
  EXPECT_EQ(set_elements.back(), kElementArray + 40 * 242);
  // The order is part of the contract: seats, state reset, pool, then camera.
  EXPECT_EQ(calls, (std::vector<std::string>{"seats 83e00000", "reset 83e00000", "pool 83a20490",
                                             "camera 83e00000"}));
  for (uint32_t i = 0; i < 9; ++i) {
    EXPECT_EQ(u32(0x82B7CBC0 + 8 * i), 0u);
    // Guest words are big-endian, so 0x22222277 becoming 0xFFFF0077 means bytes +4 and +5 were set
    // to 0xFF, +6 to zero, and +7 was left.
    EXPECT_EQ(u32(0x82B7CBC0 + 8 * i + 4), 0xFFFF0077u) << "byte +7 kept";
  }
  EXPECT_EQ(u32(0x832D4790), own_entry(418));
  EXPECT_EQ(u32(0x832D4794), own_entry(419));
  EXPECT_EQ(u32(0x832D474C), own_entry(420));
  EXPECT_EQ(u32(0x832D4798), own_entry(421));

  // A second start without a resource set must write zeros over the four published words, or they
  // would keep pointing into the earlier set.
  put_u32(kObject + 40, 0);
  ctx.r3 = kObject;
  sub_825F8F98(ctx, base);
  for (const uint32_t w : {0x832D4790u, 0x832D4794u, 0x832D474Cu, 0x832D4798u})
    EXPECT_EQ(u32(w), 0u);
}

TEST_F(MultiModeStartTest, EventSevenRebindsStagesTwentyFiveOnwardsOnly) {
  give_resources();
  // The second set: n = 3 entries, entry k at offset 0x800 + 8k.
  put_u32(0x82E22610, kSecondHeader);
  put_u32(kSecondHeader + 12, 3);
  for (uint32_t k = 0; k < 3; ++k) put_u32(kSecondHeader + 16 * k + 20, 0x800 + 8 * k);
  // The model: two nodes; node 0 has a part with stages 24..28 and 0xFFFFFFFF,
  // node 1 a part whose stage offset is 0 (its count is not used).
  put_u32(kHeader + 36, 0x2000);
  const uint32_t block = kHeader + 12 + 0x2000;
  put_u32(block + 20, 2);
  put_u32(block + 32, kNodes);
  const uint32_t node0 = kNodes + 0x100, node1 = kNodes + 0x200, part0 = kNodes + 0x400,
                 part1 = kNodes + 0x800;
  put_u32(kNodes, node0);
  put_u32(kNodes + 4, node1);
  // A node keeps its part count at +20 and a pointer to its part list at +32; here the list is one
  // word placed at node + 0x40.
  for (const auto& [node, part] : {std::pair{node0, part0}, std::pair{node1, part1}}) {
    put_u32(node + 20, 1);
    put_u32(node + 32, node + 0x40);
    put_u32(node + 0x40, part);
  }
  const uint32_t ids[] = {24, 25, 26, 27, 28, 0xFFFFFFFF};
  put_u32(part0 + 24, 6);
  put_u32(part0 + 28, 0x100);
  put_u32(part1 + 24, 4);
  put_u32(part1 + 28, 0);
  // A stage is 64 bytes, with its id at +8 and its texture at +12; the stage offset counts from
  // the part.
  const auto stage = [&](uint32_t m) { return part0 + 0x100 + 64 * m; };

  struct Case {
    const char* name;
    uint32_t active, id, variant;
    uint8_t mode;
    int source;  // 0 none, 1 second set, 2 own set
  };
  // Rebinding needs the active flag and id 7. Variant 10 or mode 8, either one alone, selects the
  // second set; with neither the object's own set is used. The first two cases would pick the
  // second set if the event were accepted.
  for (const Case& c : {Case{"no event", 0, 7, 10, 8, 0}, Case{"other event", 1, 6, 10, 8, 0},
                        Case{"variant 10", 1, 7, 10, 3, 1}, Case{"mode 8", 1, 7, 4, 8, 1},
                        Case{"own set", 1, 7, 4, 3, 2}}) {
    SCOPED_TRACE(c.name);
    // Stages are restored for each case, since a texture bound by one case would hide a missing
    // store in the next.
    for (uint32_t m = 0; m < 6; ++m) {
      put_u32(stage(m) + 8, ids[m]);
      put_u32(stage(m) + 12, 0xEE);
    }
    put_u32(0x834204BC, c.active);
    put_u32(0x833B7454, c.id);
    put_u32(0x833B7458, c.variant);
    put_u8(0x833B851B, c.mode);
    ctx.r3 = kObject;
    sub_825F8F98(ctx, base);
    EXPECT_EQ(u32(stage(0) + 12), 0xEEu) << "id 24";
    // The count of the second set limits the ids in the own-set case too: id 28 stays as it was
    // although the own set has an entry 28.
    EXPECT_EQ(u32(stage(4) + 12), 0xEEu) << "id 25 + n";
    EXPECT_EQ(u32(stage(5) + 12), 0xEEu) << "no texture";
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t want = c.source == 0   ? 0xEE
                            : c.source == 1 ? second_entry(k)
                                            : own_entry(25 + k);
      EXPECT_EQ(u32(stage(1 + k) + 12), want) << "id " << 25 + k;
    }
  }
}

TEST_F(MultiModeStartTest, StateResetStartsRecordPicksAndCamera) {
  fake(0x8273FA10, [this](PPCContext& c, uint8_t*) {
    // Modulo 38 these give 37, 0, 37 and 5. The last word checks that the remainder is unsigned,
    // because -1 % 38 would be -1.
    static const uint32_t words[] = {37, 38, 75, 0xFFFFFFFF};
    c.r3 = words[random_words.size() % 4];
    random_words.push_back(r32(c.r3));
  });
  fake(0x82452B18, [this](PPCContext&, uint8_t*) {
    // The pick record is filled after the start position, before +0 .. +0x3F.
    EXPECT_EQ(u32(0x83353960 + 0x50), 0x40A00000u);
    EXPECT_EQ(u32(0x83353960 + 0x10), 0xDDDDDDDDu);
    calls.push_back("pick record");
  });
  // The byte selects a 16-byte table entry, so index 2 reads the position at +32: 5, 6, 7.
  put_u8(0x83A763C3, 2);
  for (uint32_t w = 0; w < 3; ++w) put_f32(0x82D6B110 + 32 + 4 * w, 5.0f + w);
  put_u32(0x82D6B110 + 32 + 12, 0x99999999);  // word +12 of the entry is not copied
  // The record is filled with a marker so that words the reset skips stay recognisable.
  for (uint32_t a = 0; a < 0x70; a += 4) put_u32(0x83353960 + a, 0xDDDDDDDD);
  put_u32(0x821CE4A4, 0x3F000000);
  put_u32(0x82063DE0, 0x3F800000);
  put_u8(0x832D4820, 1);
  // The first and last bytes of the work area and the byte just past it check that the clear
  // covers exactly 0x4F380 bytes.
  put_u8(0x832D4820 + 0x4F380 - 1, 1);
  put_u8(0x832D4820 + 0x4F380, 7);
  put_u32(kElementArray + 40 * 241 + 16, 0x55);
  ctx.r3 = kObject;
  // This direct call runs the routine itself; the logging fake for the same address adds no
  // "reset" entry, as the next check shows.
  sub_825FB858(ctx, base);

  const uint32_t s = 0x83353960;
  EXPECT_EQ(calls, std::vector<std::string>{"pick record"});
  EXPECT_EQ(u8(0x832D4820), 0);
  EXPECT_EQ(u8(0x832D4820 + 0x4F380 - 1), 0);
  EXPECT_EQ(u8(0x832D4820 + 0x4F380), 7) << "past the work area";
  EXPECT_EQ(u32(s), 0x3F000000u);
  for (uint32_t a = 4; a < 0x40; a += 4) EXPECT_EQ(u32(s + a), 0u) << a;
  for (uint32_t w = 0; w < 3; ++w) {
    EXPECT_EQ(f32(s + 0x50 + 4 * w), 5.0f + w);
    EXPECT_EQ(f32(s + 0x40 + 4 * w), 5.0f + w);
  }
  // The start position is written as three words but copied to +0x40 as four, so the copy picks up
  // whatever +0x5C held before.
  EXPECT_EQ(u32(s + 0x4C), 0xDDDDDDDDu) << "copy of the unwritten +0x5C";
  EXPECT_EQ(u32(s + 0x5C), 0xDDDDDDDDu);
  EXPECT_EQ(u16(s + 0x60), 2);
  EXPECT_EQ(u16(s + 0x62), 2);
  EXPECT_EQ(u32(s + 0x64), 0x3F800000u);
  EXPECT_EQ(u8(s + 0x68), 0);
  EXPECT_EQ(u8(s + 0x6B), 0);
  EXPECT_EQ(u8(s + 0x6C), 1);
  // The number of picks is stored as a halfword directly before the pick bytes.
  EXPECT_EQ(u16(0x83A763AC), 20);
  ASSERT_EQ(random_words.size(), 20u);
  for (uint32_t p = 0; p < 20; ++p) {
    EXPECT_EQ(u8(0x83A763AE + p), random_words[p] % 38) << p;
    EXPECT_LE(u8(0x83A763AE + p), 37);
  }
  EXPECT_EQ(u8(0x83A763AE + 3), 0xFFFFFFFFu % 38);
  // Only element 242 has its word +16 replaced; its neighbour keeps the old value.
  EXPECT_EQ(u32(kElementArray + 40 * 242 + 16), 0x82B7CA00u);
  EXPECT_EQ(u32(kElementArray + 40 * 241 + 16), 0x55u);
}

}  // namespace
}  // namespace velra::test
