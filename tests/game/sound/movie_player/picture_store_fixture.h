// VideoPictureStoreTest: DecoderInstanceTest with one live instance whose video
// component's picture store lies at its usual place, helpers for its
// entries, frame slots, options and time records, and a file-reader object
// as the input chunk buffer whose consumed count a test can advance.
#pragma once

#include "decoder_instance_fixture.h"
#include "sound/movie_player/picture_store_records.h"
#include "sound/movie_player/time_records.h"

namespace velra::test {

class VideoPictureStoreTest : public DecoderInstanceTest {
 protected:
  using VDI = game::movie_player::MoviePlayer;
  using PS = game::movie_player::PictureStore;
  using PE = game::movie_player::PictureBuffer;
  static constexpr uint32_t kChunkBuffer = 0x83DE4BC0;  // first file-reader object

  void SetUp() override {
    DecoderInstanceTest::SetUp();
    instance = live_instance(0, 4);
    store = instance + PS::kInstanceOffset;
    put_u32(instance + VDI::kPictureStore, store);
    put_u32(store + PS::kTableCount, 16);
    for (uint32_t i = 0; i < 16; ++i) put_u32(entry(i) + PE::kOutputNumber, 0xFFFFFFFF);
    put_u32(kChunkBuffer + 4, 1);  // in use
  }

  uint32_t entry(uint32_t i) const { return store + PS::kEntries + PE::kSize * i; }
  uint32_t slot(uint32_t i) const { return instance + 5920 + 136 * i; }
  void set_option(uint32_t k, int32_t v) {
    put_u32(instance + VDI::kOptions + 4 * k, static_cast<uint32_t>(v));
  }
  void header(uint32_t offset, uint32_t v) { put_u32(store + PS::kHeader + offset, v); }
  uint32_t state() const { return u32(store + PS::kDecodeState); }
  // Bytes the chunk buffer has passed back as consumed.
  void consume(uint32_t n) { put_u32(kChunkBuffer + 44, u32(kChunkBuffer + 44) + n); }

  uint32_t instance = 0;
  uint32_t store = 0;
};

}  // namespace velra::test
