// The camera defaults reset of a track slot: the control words and the three
// default blocks from the game image's constants, nothing else of the slot.
#include <cstring>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kSlot = 0x83E10000;
constexpr uint32_t kSlotSize = 4144;

class SlotDefaultsTest : public GameTest {};

TEST_F(SlotDefaultsTest, ResetWritesTheWordsAndTheThreeBlocksOnly) {
  // Each constant a value of its own, so a swapped entry shows.
  struct Constant {
    char name;
    uint32_t address;
    float value;
  };
  const Constant constants[] = {
      {'A', 0x821CD504, 1.5f},  {'B', 0x821CE5A0, 2.5f},  {'D', 0x821CE354, 3.5f},
      {'E', 0x82064494, 4.5f},  {'F', 0x821CB0B8, 5.5f},  {'G', 0x823EB8DC, 6.5f},
      {'H', 0x823EBE54, 7.5f},  {'I', 0x82064468, 8.5f},  {'Z', 0x823E9434, -9.5f},
      {'0', 0x823EBE48, 10.5f}, {'1', 0x823EBE4C, 11.5f}, {'2', 0x823EBE50, 12.5f},
      {'U', 0x82063DE0, 13.5f},
  };
  const auto value = [&](char name) {
    for (const Constant& c : constants) {
      if (c.name == name) return c.value;
    }
    ADD_FAILURE() << name;
    return 0.0f;
  };
  for (const Constant& c : constants) put_f32(c.address, c.value);
  for (uint32_t i = 0; i < kSlotSize; ++i) put_u8(kSlot + i, static_cast<uint8_t>(0xA0 + i % 7));
  std::vector<uint8_t> expected = bytes(kSlot, kSlotSize);
  const auto expect_word = [&](uint32_t offset, uint32_t word) {
    for (int b = 0; b < 4; ++b) expected[offset + b] = static_cast<uint8_t>(word >> (24 - 8 * b));
  };
  const auto expect_float = [&](uint32_t offset, char name) {
    const float v = value(name);
    uint32_t word;
    std::memcpy(&word, &v, 4);
    expect_word(offset, word);
  };
  for (const uint32_t offset : {3100u, 3644u, 3460u}) expect_word(offset, 1);
  for (const uint32_t offset : {3576u, 3572u, 3632u, 3636u, 3464u, 3468u, 3472u, 3476u, 3480u,
                                3484u, 3488u, 3492u, 3496u}) {
    expect_word(offset, 0);
  }
  // eye, target, pitch, yaw, +40, distance, field of view, roll.
  const char* blocks[] = {"AAAZBDBZAAABDA", "EFEZEFEZGHZEZZ", "IIIZIIIZ012UG2"};
  for (uint32_t b = 0; b < 3; ++b) {
    for (uint32_t i = 0; i < 14; ++i) expect_float(256 + 64 * b + 4 * i, blocks[b][i]);
  }

  ctx.r3 = kSlot;
  sub_8241ABD8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), kSlot);
  const std::vector<uint8_t> after = bytes(kSlot, kSlotSize);
  for (uint32_t i = 0; i < kSlotSize; ++i) {
    ASSERT_EQ(after[i], expected[i]) << "slot +" << i;
  }
}

}  // namespace
}  // namespace velra::test
