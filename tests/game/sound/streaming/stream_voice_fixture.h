// StreamVoiceFixture: a started sound output with the fixed texts, level
// table and conversion constants of the voice routines in the image, and
// channel sources behind a fake buffer-object interface that hold the
// samples a test feeds them.
#pragma once

#include <algorithm>
#include <map>
#include <vector>

#include "platform/audio/audio.h"
#include "sound/streaming/buffer_objects.h"
#include "sound/streaming/library_test.h"
#include "sound/streaming/stream_voices.h"

namespace velra::test::voice_fixture {

namespace sv = velra::game::streaming;
namespace audio = velra::platform::audio;
using sv::StreamVoice;

constexpr uint32_t kOut = 0x40300000;
constexpr uint32_t kSourceTable = 0x40300100;
constexpr uint32_t kSources = 0x40300200;  // two 16-byte objects
constexpr uint32_t kSamples = 0x40310000;  // 0x1000 bytes per channel
constexpr uint32_t kAlloc = 0x82A70100, kFree = 0x82A70110;
constexpr uint32_t kAcquire = 0x82A70120, kGiveBack = 0x82A70130, kCommit = 0x82A70140,
                   kSizeOfKind = 0x82A70150;
constexpr uint32_t kBlock = 0x40400000;  // a block the allocation callback hands out

// One channel source: its samples and how many bytes were consumed, given
// back and committed.
struct FakeSource {
  uint32_t data = 0;
  int32_t length = 0;  // bytes of data still held (a negative size is passed on)
  uint32_t consumed = 0;
  uint32_t acquires = 0;
  std::vector<int32_t> given_back, committed;
};

class StreamVoiceFixture : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    text(sv::kTextCreateNoOut, "no out");
    text(sv::kTextCreateNoMemory, "no memory");
    text(sv::kFormatCreateVoiceFailed, "voice refused %d");
    text(sv::kFormatSubmitFailed, "buffer refused %d");
    text(sv::kTextVoicePositionNull, "position null");
    text(sv::kTextVoicePositionDead, "position dead");
    text(sv::kTextVoiceLevelNull, "level null");
    text(sv::kTextVoiceLevelDead, "level dead");
    text(sv::kTextVoiceLevelRange, "level range");
    for (uint32_t i = 0; i < StreamVoice::kMatrixEntries; ++i) {
      put_u8(sv::kInitialLevels + 8 * i, static_cast<uint8_t>(i));
      put_f32(sv::kInitialLevels + 8 * i + 4, 0.5f + static_cast<float>(i));
    }
    // Levels: gain = 10^(level / 20) above -60, 0.25 at or below it.
    put_f64(sv::kLevelBase, 10.0);
    put_f64(sv::kLevelScale, 0.05);
    put_f32(sv::kLevelFloor, -60.0f);
    put_f32(sv::kFloorGain, 0.25f);
    // Pitch: log2(rate / 24000) + pitch.
    put_f64(sv::kRateScale, 1.0 / 24000.0);
    put_f64(sv::kPitchLogBase, 2.0);
    put_u8(sv::kOutputSetting58, 6);
    sub_829AD178(ctx, base);
    install_sources();
  }

  uint32_t create() {
    ctx.r3 = kOut;
    sub_829AD200(ctx, base);
    return guest::r32(ctx.r3) == 0 ? u32(kOut) : 0;
  }

  int32_t s32(uint32_t a) const { return static_cast<int32_t>(u32(a)); }
  int32_t s32r() const { return static_cast<int32_t>(guest::r32(ctx.r3)); }

  uint32_t voice_of(uint32_t record) const { return u32(record + StreamVoice::kVoice); }
  audio::VoiceInfo info(uint32_t record) const { return *audio::Voices().find(voice_of(record)); }

  // Sources at kSources (+16 for channel 1) through the fake interface table.
  void install_sources() {
    put_u32(kSourceTable + sv::DataBufferInterface::kAcquire, kAcquire);
    put_u32(kSourceTable + sv::DataBufferInterface::kGiveBack, kGiveBack);
    put_u32(kSourceTable + sv::DataBufferInterface::kCommit, kCommit);
    put_u32(kSourceTable + sv::DataBufferInterface::kSizeOfKind, kSizeOfKind);
    put_u32(kSources, kSourceTable);
    put_u32(kSources + 16, kSourceTable);
    fake(kAcquire, [this](PPCContext& c, uint8_t* b) {
      FakeSource& s = sources[guest::r32(c.r3)];
      ++s.acquires;
      const auto most = static_cast<int32_t>(guest::r32(c.r5));
      const int32_t length = std::max(0, std::min(s.length, most));
      guest::store_u32(b, guest::r32(c.r6), s.data + s.consumed);
      guest::store_u32(b, guest::r32(c.r6) + 4, static_cast<uint32_t>(length));
      s.length -= length;
      s.consumed += static_cast<uint32_t>(length);
      c.r3 = 0;
    });
    // A given-back region is data again; committed bytes stay consumed.
    fake(kGiveBack, [this](PPCContext& c, uint8_t* b) {
      FakeSource& s = sources[guest::r32(c.r3)];
      const auto length = static_cast<int32_t>(guest::load_u32(b, guest::r32(c.r5) + 4));
      s.given_back.push_back(length);
      s.length += length;
      s.consumed -= static_cast<uint32_t>(length);
    });
    fake(kCommit, [this](PPCContext& c, uint8_t* b) {
      sources[guest::r32(c.r3)].committed.push_back(
          static_cast<int32_t>(guest::load_u32(b, guest::r32(c.r5) + 4)));
    });
    fake(kSizeOfKind, [this](PPCContext& c, uint8_t*) {
      c.r3 = guest::sign_extend(sources[guest::r32(c.r3)].length);
    });
  }

  // Channel c's source holds the 16-bit samples; the record uses it.
  void feed(uint32_t record, uint32_t c, const std::vector<uint16_t>& samples) {
    const uint32_t object = kSources + 16 * c;
    FakeSource& s = sources[object];
    s = FakeSource{};
    s.data = kSamples + 0x1000 * c;
    s.length = static_cast<int32_t>(2 * samples.size());
    for (uint32_t i = 0; i < samples.size(); ++i) put_u16(s.data + 2 * i, samples[i]);
    put_u32(record + StreamVoice::kSources + 4 * c, object);
  }

  // Fills slot n with up to frames frames; r3.
  int32_t fill(uint32_t record, uint32_t n, uint32_t frames) {
    ctx.r3 = record;
    ctx.r4 = n;
    ctx.r5 = frames;
    sub_829ACC40(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }

  std::map<uint32_t, FakeSource> sources;
};

}  // namespace velra::test::voice_fixture
