// Fixture of the motion player tests: the image constants and tables the
// players read, a player set up on a slot, and motions of the second bank
// built from hand-made chunks.
#pragma once

#include <utility>
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "scene/character_motion/motion_players.h"
#include "scene/character_motion/motion_records.h"
#include "scene/character_motion/pose_blocks.h"

namespace velra::test {

namespace cm = game::character_motion;

class MotionPlayerTest : public GameTest {
 protected:
  static constexpr uint32_t kSlot = 1;
  static constexpr uint32_t kTable = 0x83E00000;      // second-bank motion table
  static constexpr uint32_t kMotions = 0x83E00100;    // chunks of the fixture's motions
  static constexpr uint32_t kArrays = 0x83E10000;     // raw channel arrays
  static constexpr uint32_t kSkeleton0 = 0x83E20000;  // skeleton of slot 0's character
  static constexpr uint32_t kSkeleton1 = 0x83E20400;  // skeleton of kSlot's character
  static constexpr uint32_t kScratchPose = 0x83E30000;
  static constexpr uint32_t kDefaultStream = 0x8398492C;
  static constexpr float kSmallestFraction = 0.0625f;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x821CB0B8, kSmallestFraction);
    // Channel groups: twenty positions of three floats, then four empty groups
    // of a kind that is never blended (and never mirrored).
    for (uint32_t g = 0; g < cm::kChannelGroups; ++g) {
      const uint32_t e = cm::kChannelTable + cm::kChannelEntrySize * g;
      put_u32(e, g < 20 ? 1u << (g % 16) : 0);
      put_u32(e + 8, g < 20 ? 0 : 9);
      put_u32(e + 12, g < 20 ? 3 : 0);
    }
    for (uint32_t i = 0; i < 60; ++i) {
      put_u32(0x82BE40C0 + 4 * i, i);
      put_u32(0x82BE41B0 + 4 * i, 59 - i);
    }
    // Skeletons: character 4 in slot 0, character 6 in kSlot.
    put_u8(cm::character_state(0) + cm::kCharacterId, 4);
    put_u8(cm::character_state(kSlot) + cm::kCharacterId, 6);
    put_u32(0x82BE3020 + 4 * 4, kSkeleton0);
    put_u32(0x82BE3020 + 4 * 6, kSkeleton1);
    for (uint32_t b = 0; b < 32; ++b) {
      for (uint32_t k = 0; k < 4; ++k) {
        put_f32(kSkeleton0 + 16 * b + 4 * k, 0.25f * static_cast<float>(b + k));
        put_f32(kSkeleton1 + 16 * b + 4 * k, -0.5f * static_cast<float>(b + 2 * k + 1));
      }
    }
    // Second bank loaded.
    put_u8(0x839472DA, 0xFF);
    put_u32(0x833B87B0, kTable);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      unbuilt.push_back({address, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4)});
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  struct UnbuiltCall {
    uint32_t address, r3, r4;
  };
  std::vector<UnbuiltCall> unbuilt;

  uint32_t player_address(uint32_t layer = 0) { return cm::motion_player_address(kSlot, layer); }
  cm::MotionPlayer& player(uint32_t layer = 0) {
    return cm::motion_player(base, player_address(layer));
  }
  uint32_t cursor(uint32_t i, uint32_t layer = 0) {
    return player(layer).channels.get() + cm::kMotionChannelSize * i;
  }
  cm::MotionChannel& channel(uint32_t i, uint32_t layer = 0) {
    return guest::at<cm::MotionChannel>(base, cursor(i, layer));
  }
  uint32_t block(uint32_t i, uint32_t layer = 0) {
    return player(layer).poseBlocks.get() + cm::kPoseBlockSize * i;
  }
  float pose_float(uint32_t block_address, uint32_t i) {
    return f32(block_address + cm::kPoseChannels + 4 * i);
  }
  void set_up_player(uint32_t layer = 0) {
    ctx.r3 = kSlot;
    ctx.r4 = layer;
    sub_8250FA38(ctx, base);
  }
  // Motion 0x2000 + index: its chunks, one after another at kMotions.
  void put_motion(uint32_t index, const std::vector<std::vector<uint32_t>>& chunks) {
    put_u32(kTable + 4 * index, kMotions);
    uint32_t a = kMotions;
    for (const auto& chunk : chunks) {
      for (uint32_t w : chunk) {
        put_u32(a, w);
        a += 4;
      }
    }
  }
  static uint32_t header(bool follows, uint32_t kind, uint32_t words, uint32_t low) {
    return (follows ? 0x80000000u : 0) | kind << 24 | words << 16 | low;
  }
  // Channel i at frame f (from 1) of the fixture's raw arrays.
  static float value(uint32_t i, int32_t f) { return static_cast<float>(i * 100 + f); }
  // Points the player's cursors at raw arrays of `frames` frames each.
  void use_raw_arrays(uint32_t frames, uint32_t layer = 0) {
    for (uint32_t i = 0; i < 60; ++i) {
      const uint32_t array = kArrays + 0x100 * i;
      for (uint32_t f = 1; f <= frames; ++f) put_f32(array + 4 * (f - 1), value(i, f));
      cm::MotionChannel& c = channel(i, layer);
      c.next = array;
      c.spanEnd = frames;
      c.spanLength = cm::kRawChannel;
    }
  }
  // The rest pose that the rest-pose routine builds from a skeleton, taken on
  // a scratch block that starts as a copy of `initial`.
  std::vector<uint8_t> rest_pose_of(uint32_t skeleton, const std::vector<uint8_t>& initial) {
    put_bytes(kScratchPose, initial.data(), initial.size());
    PPCContext saved = ctx;
    ctx.r3 = kScratchPose;
    ctx.r4 = skeleton;
    sub_82512EC0(ctx, base);
    ctx = saved;
    return bytes(kScratchPose, cm::kPoseBlockSize);
  }
  // Every rest-pose call recorded while the routine is a least form went to
  // the block and skeleton given.
  bool rest_pose_calls_were(std::vector<std::pair<uint32_t, uint32_t>> expected) {
    std::vector<std::pair<uint32_t, uint32_t>> seen;
    for (const auto& c : unbuilt) {
      if (c.address == 0x82512EC0) seen.push_back({c.r3, c.r4});
    }
    return seen.empty() || seen == expected;
  }
};

}  // namespace velra::test
