// The road of one cue sound through the per-frame steps over the platform's
// cue engine and voice engine: the request makes the instance, the cue is
// started once the engine reports it prepared, its voices get their levels,
// and when the cue has played out the engine's stop notification signals the
// end event and the instance leaves the list with its voices and cue.
#include "core/engine_audio/audio_records.h"
#include "core/engine_audio/sound_instance.h"
#include "core/engine_audio/wave_records.h"
#include "game_test.h"
#include "platform/audio/audio.h"
#include "platform/kernel/kernel_exports.h"

namespace velra::test {
namespace {

using namespace velra::game::audio;
namespace pa = velra::platform::audio;

constexpr uint32_t kArea = 0x83300000;
constexpr uint32_t kList = kSoundInstanceList;
constexpr uint32_t kRequest = 0x83210000;
constexpr uint32_t kWords = 0x83220000;  // engine, banks, parameter blocks
constexpr uint32_t kImage = 0x83230000;
constexpr uint32_t kCategories = 0x83240000;
constexpr uint32_t kCalculator = 0x83250000, kCalculatorClass = 0x83250010;
constexpr uint32_t kNotify = 0x82A79580, kCalculate = 0x82A79584, kInstanceDestroy = 0x82A79588,
                   kInstanceUpdate = 0x82A7958C;
constexpr uint32_t kInstanceRelease = 0x82756A48, kInstanceReset = 0x827569E0;

class CueRoadTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    pa::set_play_ticks(2);
    put_f32(kLevelRest, 0.0f);
    put_f32(kLevelFull, 1.0f);
    put_f32(0x8228B9B0, 1.0f);
    ctx.r3 = pa::kVoiceEngineLock;
    RtlInitializeCriticalSection(ctx, base);
    kAudioDevicePointer(base) = kAudioDevice;
    put_u32(kAudioDevice + 112, kList);
    put_u32(kAudioDevice + 120, kWaveSlotPool);
    put_u32(kAudioDevice + 356, 1);
    ctx.r3 = kWaveSlotPool + 13712;
    RtlInitializeCriticalSection(ctx, base);

    // The cue engine, initialised with a notification callback that signals
    // the end event named in the record's context word, as the game's does.
    ctx.r3 = 0;
    ctx.r4 = kWords;
    sub_827665C0(ctx, base);
    ASSERT_EQ(ctx.r3, 0u);
    engine = u32(kWords);
    kCueEngine(base) = engine;
    put_u32(kWords + 0x40 + 28, kNotify);
    ctx.r4 = kWords + 0x40;
    guest::call_virtual(ctx, base, engine, 2);
    fake(kNotify, std::function<void(PPCContext&, uint8_t*)>([](PPCContext& c, uint8_t* b) {
           c.r3 = guest::load_u32(b, static_cast<uint32_t>(c.r3) + 5);
           c.r4 = 0;
           c.r5 = 0;
           KeSetEvent(c, b);
         }));
    put_u32(kWords + 0x80, 0x1234);  // streaming parameters: the file handle
    ctx.r4 = kWords + 0x80;
    ctx.r5 = kWords + 4;
    guest::call_virtual(ctx, base, engine, 7);
    ctx.r4 = kImage;
    ctx.r5 = 64;
    ctx.r6 = 0;
    ctx.r7 = 0;
    ctx.r8 = kWords + 8;
    guest::call_virtual(ctx, base, engine, 5);
    tick();  // the streaming wave bank prepares

    // The mono calculator answers full direct and send factors.
    kMonoCalculator(base) = kCalculator;
    put_u32(kCalculator, kCalculatorClass);
    put_u32(kCalculatorClass, kCalculate);
    fake(kCalculate, std::function<void(PPCContext&, uint8_t*)>([](PPCContext& c, uint8_t* b) {
           for (uint32_t j = 0; j < 12; ++j)
             guest::store_f32(b, static_cast<uint32_t>(c.r6) + 4 * j, 0.5f);
         }));
    kCategoryLevels(base) = kCategories;
    for (uint32_t k = 0; k < 5; ++k) put_f32(kCategories + 16 * k, 1.0f);

    // The instances' class table: the voice records' release and reset, a
    // destructor and a per-frame update that do nothing here.
    put_u32(kSoundInstanceClass + 0, kInstanceDestroy);
    put_u32(kSoundInstanceClass + 4, kInstanceRelease);
    put_u32(kSoundInstanceClass + 8, kInstanceUpdate);
    put_u32(kSoundInstanceClass + 12, kInstanceReset);
    fake(kInstanceDestroy,
         std::function<void(PPCContext&, uint8_t*)>([](PPCContext&, uint8_t*) {}));
    fake(kInstanceUpdate, std::function<void(PPCContext&, uint8_t*)>([](PPCContext&, uint8_t*) {}));
    put_u32(kSoundInstanceListClass + 4, 0x82752138);
    ctx.r3 = kArea;
    sub_82751760(ctx, base);
    ASSERT_EQ(ctx.r3, kList);
  }
  void TearDown() override {
    EXPECT_FALSE(logged("cpu", "resolves to no function"));
    GameTest::TearDown();
  }
  void tick() { guest::call_virtual(ctx, base, engine, 4); }
  void step(void (*fn)(PPCContext&, uint8_t*)) {
    ctx.r3 = kAudioDevice;
    ctx.f1 = 0.016;
    fn(ctx, base);
  }
  // A cue request of the cue index over the engine's banks, without a group.
  uint32_t request(uint32_t cue_index) {
    ctx.r3 = kRequest + 16;
    sub_827512E8(ctx, base);
    put_u32(kRequest + 4, u32(kWords + 4));
    put_u32(kRequest + 8, u32(kWords + 8));
    put_u32(kRequest + 12, cue_index);
    ctx.r3 = kAudioDevice;
    ctx.r4 = kRequest;
    sub_8274A3B8(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  uint32_t first_instance() {
    return u32(guest::at<SoundInstanceList>(base, kList).sentinel + 952);
  }
  size_t logged_calls(std::string_view name) { return pa::CallLog().records(name).size(); }

  uint32_t engine = 0;
};

TEST_F(CueRoadTest, ACueIsStartedLevelledAndRemovedWhenItHasPlayedOut) {
  ASSERT_EQ(request(7), 0u) << "the first handle";
  const uint32_t at = first_instance();
  ASSERT_NE(at, 0u);
  const auto& i = guest::at<SoundInstance>(base, at);
  const uint32_t cue = i.cue, voices[2] = {i.voices[0], i.voices[1]};
  EXPECT_EQ(i.state, kInstanceStarted);

  step(sub_8274A5B0);
  EXPECT_EQ(i.state, kInstanceStarted) << "the cue is still preparing";
  EXPECT_EQ(logged_calls("Play"), 0u);
  tick();
  step(sub_8274A5B0);
  EXPECT_EQ(i.state, kInstancePlaying);
  ASSERT_EQ(logged_calls("RegisterNotification"), 1u);
  EXPECT_EQ(pa::CallLog().records("RegisterNotification")[0].args[2], cue);
  EXPECT_EQ(logged_calls("Play"), 1u);

  step(sub_8274A888);
  step(sub_8274A980);
  for (uint32_t v : voices) {
    const auto info = pa::Voices().find(v);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->level_calls, 1u);
  }

  // Two ticks of play time; the stop notification signals the end event.
  tick();
  step(sub_8274A7E8);
  EXPECT_EQ(first_instance(), at);
  tick();
  step(sub_8274A6E8);
  EXPECT_EQ(first_instance(), at) << "not asked to stop";
  step(sub_8274A7E8);
  EXPECT_EQ(first_instance(), 0u);
  EXPECT_EQ(guest::at<SoundInstanceList>(base, kList).count, 0);
  EXPECT_EQ(logged_calls("Stop"), 0u);
  EXPECT_EQ(logged_calls("DestroyPlayable"), 1u);
  for (uint32_t v : voices) EXPECT_TRUE(pa::Voices().find(v)->released);
}

TEST_F(CueRoadTest, AStopRequestStopsTheCueAndRemovesTheInstanceAtOnce) {
  ASSERT_EQ(request(3), 0u);
  tick();
  step(sub_8274A5B0);
  const uint32_t at = first_instance();
  guest::at<SoundInstance>(base, at).state = kInstanceStopping;
  step(sub_8274A6E8);
  EXPECT_EQ(first_instance(), 0u);
  EXPECT_EQ(logged_calls("Stop"), 1u);
  EXPECT_EQ(logged_calls("UnregisterNotification"), 1u);
  tick();
  EXPECT_EQ(logged_calls("Notify"), 0u) << "unregistered before the stop completed";
}

}  // namespace
}  // namespace velra::test
