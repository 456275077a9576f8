// A character motion with a key-track chunk in fixture memory: the motion
// tables of both banks list the chunk as motion `chunk_motion` of character
// `chunk_character` only, so that the chunk lookup finds it for exactly those.
// The quaternion blend between two keys is the game's own, with the sine
// constants it reads placed.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "trig_constants.h"

namespace velra::test {

class MotionSamplingFixture : public GameTest {
 protected:
  static constexpr uint32_t kChunk = 0x83E00000;
  static constexpr uint32_t kKeyArrays = 0x83E00100;  // 0x400 bytes an entry

  void SetUp() override {
    GameTest::SetUp();
    put_f64(0x823EB800, 0.125);  // low weight, half angle without chunk
    put_f64(0x823EB870, 0.875);  // capped weight
    put_f32(0x82063DE0, 1.0f);   // weight bound
    put_f32(0x823EB8F8, 1.0f);   // key to angle
    put_f32(0x820BD90C, 0.5f);   // angle to half angle
    put_f32(0x823E9434, 0.0f);   // off-axis value
    put_f32(0x82064494, 2.0f);   // vector scale
    place_sine_cosine_constants(base);
  }

  // A chunk of `entries` key tracks with `count` keys each; key i of entry e
  // is (e + i, 10 i, 100 i).
  void put_chunk(int16_t count, uint32_t entries, uint32_t keys = 0) {
    serve_chunk(kChunk);
    put_u32(kChunk, 0x0E000000u | (entries << 16) | static_cast<uint16_t>(count));
    for (uint32_t e = 0; e < entries; ++e) {
      const uint32_t array = kKeyArrays + 0x400 * e;
      put_u32(kChunk + 4 + 4 * e, array);
      const uint32_t written = keys ? keys : (count > 16 ? static_cast<uint32_t>(count) : 16);
      for (uint32_t i = 0; i < written; ++i) {
        put_f32(array + 12 * i, static_cast<float>(e + i));
        put_f32(array + 12 * i + 4, 10.0f * i);
        put_f32(array + 12 * i + 8, 100.0f * i);
      }
    }
  }

  // Lists `chunk` (0: none) as the motion's entry in its bank; the character's
  // asset slot (its own number) is the one loaded.
  void serve_chunk(uint32_t chunk) {
    const uint32_t asset = chunk_character;
    put_u8(0x833B8520 + 152 * chunk_character + 4, static_cast<uint8_t>(asset));
    put_u8(0x839473A0 + 16 * asset, 0xFF);
    put_u8(0x839473A0 + 16 * asset + 6, 0);
    put_u8(0x839473A0 + 16 * asset + 7, 0);
    put_u32(0x833B87BC + 64 * asset, kFirstBankTable);
    put_u8(0x839472DA, 0xFF);
    put_u32(0x833B87B0, kSecondBankTable);
    const bool second = chunk_motion >= 0x2000;
    const uint32_t index = second ? chunk_motion - 0x2000 : chunk_motion;
    put_u32((second ? kSecondBankTable : kFirstBankTable) + 4 * index, chunk);
  }
  void remove_chunk() { serve_chunk(0); }

  static constexpr uint32_t kFirstBankTable = 0x83E80000;
  static constexpr uint32_t kSecondBankTable = 0x83E90000;
  uint32_t chunk_character = 0, chunk_motion = 0;
};

}  // namespace velra::test
