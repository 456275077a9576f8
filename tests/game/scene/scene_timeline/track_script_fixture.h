// TrackScriptFixture: the image constants the slot scripts and the motion
// tracks read, eight track slots in fixture memory behind the player, and a
// writer of command streams.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>

#include "game_test.h"

namespace velra::test {

class TrackScriptFixture : public GameTest {
 protected:
  static constexpr uint32_t kK0 = 0x823E9434;
  static constexpr uint32_t kK1 = 0x82063DE0;
  static constexpr uint32_t kK2 = 0x8228B9B0;
  static constexpr uint32_t kR = 0x820BD90C;
  static constexpr uint32_t kStep = 0x833B84CC;
  static constexpr uint32_t kDurationScale = 0x834262A0;
  static constexpr uint32_t kSamplerDivisor = 0x823EB870;  // f64

  static constexpr uint32_t kPlayer = 0x839BC0F0;
  static constexpr uint32_t kPlayerWord = 0x82E203F0;
  static constexpr uint32_t kSlots = 0x83E00000;  // eight slots of 4144 bytes
  static constexpr uint32_t kSlotSize = 4144;
  static constexpr uint32_t kStreams = 0x83E10000;
  static constexpr uint32_t kData = 0x83E30000;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(kK0, 0.0f);
    put_f32(kK1, 1.0f);
    put_f32(kK2, -1.0f);
    put_f32(kR, 0.5f);
    put_f32(kStep, 1.0f);
    put_f32(kDurationScale, 1.0f);
    put_f64(kSamplerDivisor, 1000.0);
    put_u32(kPlayerWord, kPlayer);
    put_u32(kPlayer + 928, kSlots);
    cursor_ = kStreams;
  }

  static uint32_t slot(uint32_t i) { return kSlots + kSlotSize * i; }
  static uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

  // Appends a command of the opcode and argument words to the stream being
  // written and returns its address.
  uint32_t command(uint16_t opcode, std::initializer_list<uint32_t> args = {}) {
    const uint32_t at = cursor_;
    put_u16(at, opcode);
    put_u16(at + 2, static_cast<uint16_t>(1 + args.size()));
    uint32_t a = at + 4;
    for (const uint32_t w : args) put_u32(a, w), a += 4;
    cursor_ = a;
    return at;
  }
  // Where the next command will be written; a new stream may start anywhere.
  uint32_t cursor() const { return cursor_; }
  void start_stream(uint32_t at) { cursor_ = at; }

 private:
  uint32_t cursor_ = kStreams;
};

}  // namespace velra::test
