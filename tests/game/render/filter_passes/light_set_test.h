// LightSetTest: the image constants the light routines read, a device for the
// shader constants they send, and helpers that fill the preset banks, light
// sets and fog records with recognisable values.
#pragma once

#include "game_test.h"
#include "render/filter_passes/light_environment.h"

namespace velra::test {

class LightSetTest : public GameTest {
 protected:
  static constexpr uint32_t kDevice = 0x83E00000;
  static constexpr uint32_t kOne = 0x82063DE0;
  static constexpr uint32_t kZero = 0x823E9434;
  static constexpr uint32_t kAlternateScale = 0x8228B9B0;
  static constexpr uint32_t kFogDivisor = 0x82289470;
  // Preset lists live in image memory behind the count tables.
  static constexpr uint32_t kListArea = 0x82B97600;
  static constexpr uint32_t kPlaceDescriptors = 0x82B82CF8;
  static constexpr uint32_t kDescriptor = 0x82B9A000;

  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x83DC4F30, kDevice);
    put_u32(0x83DC4EE8 + 72, kDevice);
    put_f32(kOne, 1.0f);
    put_f32(kZero, 0.0f);
    put_f32(kAlternateScale, 0.5f);
    put_f32(kFogDivisor, 4.0f);
    // Every place descriptor at one record whose default list position is 0.
    for (uint32_t i = 0; i < 256 * 3; ++i) put_u32(kPlaceDescriptors + 4 * i, kDescriptor);
  }

  // Bank entry (group, view mode): a list of record numbers and its count
  // (the count may differ from the list's length).
  void set_list(const game::filter_passes::LightPresetBank& bank, uint32_t group,
                uint32_t view_mode, std::initializer_list<uint32_t> numbers, int32_t count) {
    const uint32_t list = kListArea + 64 * lists_made_++;
    uint32_t i = 0;
    for (uint32_t n : numbers) put_u32(list + 4 * i++, n);
    put_u32(bank.lists + group * 16 + view_mode * 4, list);
    put_u32(bank.counts + group * 16 + view_mode * 4, static_cast<uint32_t>(count));
  }
  // Light set number n of a bank and fog record n of bank A, marked with n in
  // a word the application does not read (+12 of both).
  void mark_presets(const game::filter_passes::LightPresetBank& bank, uint32_t n) {
    put_u32(game::filter_passes::preset_light_set(bank, n) + 12, 0x1000 + n);
    put_u32(game::filter_passes::preset_fog(n) + 40, 0x2000 + n);
    put_f32(game::filter_passes::preset_fog(n), static_cast<float>(n));
  }
  // The mark of the light set at an address, and of a fog record.
  uint32_t light_set_mark(uint32_t light_set) const { return u32(light_set + 12); }
  uint32_t fog_mark(uint32_t fog) const { return u32(fog + 40); }

 private:
  uint32_t lists_made_ = 0;
};

}  // namespace velra::test
