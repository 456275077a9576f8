// A small guest-memory fixture for the packed curve keys: the library's float
// constants in guest .rdata with values that keep the arithmetic exact, a
// place for a key stream and a cursor, and helpers that write keys word by
// word.
#pragma once

#include <cmath>
#include <initializer_list>

#include "game_test.h"
#include "render/model_library/curve_keys.h"

namespace velra::test {

constexpr uint32_t kStream = 0x83100000;
constexpr uint32_t kCursor = 0x83101000;

// Word 0 of a key from its high value bits, segment length and form.
constexpr uint16_t key_word0(uint32_t high6, uint32_t length, uint32_t form) {
  return static_cast<uint16_t>((high6 & 0x3F) << 10 | (length & 0xFF) << 2 | (form & 3));
}

class CurveKeysTest : public GameTest {
 protected:
  static constexpr float kValueScale = 0.5f;
  static constexpr float kTangentScale = 0.25f;
  static constexpr float kFineScale = 0.125f;
  static constexpr float kEndWeight = 2.0f;
  static constexpr float kZero = 0.0f;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(game::kCurveValueScale, kValueScale);
    put_f32(game::kCurveTangentScale, kTangentScale);
    put_f32(game::kCurveFineScale, kFineScale);
    put_f32(game::kCurveEndWeight, kEndWeight);
    put_f32(game::kCurveZeroCoefficient, kZero);
    put_f32(game::kCurveTimeOrigin, 0.0f);
    put_f64(game::kCurveReplacementTime, 0.0);
  }

  // Writes the words of a stream from address on; returns the address after.
  uint32_t put_words(uint32_t address, std::initializer_list<uint16_t> words) {
    for (uint16_t w : words) {
      put_u16(address, w);
      address += 2;
    }
    return address;
  }

  float coefficient(uint32_t cursor, int n) const { return f32(cursor + 0x14 + 4 * n); }

  // Checks the four coefficients bit for bit (NaN compared as NaN).
  void expect_coefficients(uint32_t cursor, float c0, float c1, float c2, float c3) const {
    const float expected[4] = {c0, c1, c2, c3};
    for (int n = 0; n < 4; ++n) {
      const float got = coefficient(cursor, n);
      if (std::isnan(expected[n])) {
        EXPECT_TRUE(std::isnan(got)) << "c" << n;
      } else {
        EXPECT_EQ(got, expected[n]) << "c" << n;
      }
    }
  }
};

}  // namespace velra::test
