// Audio device creation over the platform's voice and cue engines: the owned
// objects, the effect registration, the voice graph with its routing and
// levels, the failure paths, shutdown and the notification callback.
#include <algorithm>

#include "audio_device_test.h"

namespace velra::test {
namespace {

using Map = std::vector<std::tuple<int, int, float>>;
// Checks that creating the audio device builds its owned objects and a graph of twelve voices, and
// that a failed creation or a shutdown takes them down. The tests call the guest entry points,
// then compare the device record in guest memory with the platform's call log and voice registry.
// Voices are named by the offset of their pointer in the device, which voice() and info() resolve.
// The level maps are brought into one comparable form, in which the order of entries counts.
Map map_of(const pa::Send& s) {
  Map m;
  for (const auto& e : s.map) m.emplace_back(e.source, e.destination, e.level);
  return m;
}
// Six channels, each sent to the same channel at one level.
Map identity(float level) {
  Map m;
  for (int k = 0; k < 6; ++k) m.emplace_back(k, k, level);
  return m;
}

TEST_F(AudioDeviceTest, CreationBuildsTheOwnedObjectsAndTheVoiceGraph) {
  ASSERT_EQ(create(), 0u);
  EXPECT_EQ(kAudioDevicePointer(base), kAudioDevice);
  const auto& d = guest::at<AudioDevice>(base, kAudioDevice);
  EXPECT_EQ(d.vtable, kAudioDeviceClass);
  EXPECT_EQ(d.instance_list, kSoundInstanceList);
  EXPECT_EQ(d.wave_player, kWavePlayer);
  EXPECT_EQ(d.slot_pool, kWaveSlotPool);
  EXPECT_EQ(d.music_controller, kMusicController);
  EXPECT_EQ(slot_resets.size(), 8u);
  EXPECT_EQ(slot_resets.front(), kWaveSlotPool + 16);
  // The eight slots are 1712 bytes each and start at +16, so the last is at 16 + 7 * 1712 = 12000.
  EXPECT_EQ(slot_resets.back(), kWaveSlotPool + 16 + 7 * 1712);
  EXPECT_EQ(d.listeners[1].front[2], A);
  EXPECT_EQ(d.listeners[1].top[1], A);
  EXPECT_EQ(d.listeners[0].scalar, Z);
  EXPECT_EQ(d.buffer, kAudioDevice + 280);
  EXPECT_EQ(d.effect_path_level, A);
  EXPECT_EQ(kCategoryLevels(base), kDefaultCategoryLevels);
  for (uint32_t i = 0; i < 5; ++i) {
    const auto& c = guest::at<CategoryLevel>(base, kDefaultCategoryLevels + 16 * i);
    EXPECT_EQ(c.current, A);
    EXPECT_EQ(c.target, i == 3 ? A : C) << i;
  }
  EXPECT_EQ(kAudioWord41C(base), 0x83983C30u);
  EXPECT_EQ(kMonoCalculator(base), 0x82E54FE0u);
  EXPECT_EQ(kStereoCalculator(base), 0x82E54FE4u);

  // The cue engine is initialised with the device's notification callback.
  const uint32_t engine = kCueEngine(base);
  // The engine record is read through this address next, so a null has to stop the test here.
  ASSERT_NE(engine, 0u);
  EXPECT_EQ(guest::at<pa::CueEngineRecord>(base, engine).callback, 0x8273A9F8u);

  // The effect is registered once and heads the effect mix voice's chain.
  const auto& descriptor = guest::at<EffectDescriptor>(base, d.descriptors[0]);
  EXPECT_EQ(descriptor.registered, 1u);
  EXPECT_NE(descriptor.effect_id, 0u);
  EXPECT_EQ(pa::CallLog().records("RegisterEffects").size(), 1u);
  // The chain lists effects by one-byte id, hence the narrowing of the registered id.
  EXPECT_EQ(info(312).effects, (std::vector<uint8_t>{static_cast<uint8_t>(descriptor.effect_id)}));

  // The graph: channels, stage, destinations and levels of every output.
  struct Expected {
    uint32_t field;
    uint8_t channels, stage;
    uint32_t routine;
    std::vector<std::pair<uint32_t, Map>> outputs;  // destination field (0: default), map
  };
  // The stereo voice feeds six channels through two sends, one per source. The left goes to 0, 2
  // and 4 and the right to 1, 2 and 5 at E; the remaining channels get Z, which is low but not
  // silent.
  const Map to_stereo_left = {{0, 0, E}, {0, 1, Z}, {0, 2, E}, {0, 3, Z}, {0, 4, E}, {0, 5, Z}};
  const Map to_stereo_right = {{1, 0, Z}, {1, 1, E}, {1, 2, E}, {1, 3, Z}, {1, 4, Z}, {1, 5, E}};
  // Each send goes to a voice of a higher stage or to the default output. The longest path is 320,
  // 340, 344, 312, 304, 308, with stages 1 to 6 in that order.
  const std::vector<Expected> graph = {
      {308,
       6,
       6,
       0x82714350,
       {{0, {{0, 0, C}, {1, 1, C}}}, {0, {{2, 0, D}, {2, 1, D}}}, {0, {{4, 0, C}, {5, 1, C}}}}},
      {304, 6, 5, 0x82714350, {{0, identity(A)}, {308, identity(Z)}}},
      {312, 6, 4, 0x82714350, {{304, identity(A)}}},
      {316, 6, 1, 0x8271A090, {{312, identity(A)}}},
      {328, 6, 1, 0x8271A090, {{312, identity(A)}}},
      {324, 6, 1, 0x8271A090, {{304, identity(A)}}},
      {336, 6, 1, 0x8271A090, {{304, identity(A)}}},
      {348, 6, 1, 0x8271A090, {{304, identity(A)}}},
      {344, 2, 3, 0x8271A090, {{312, to_stereo_left}, {312, to_stereo_right}}},
      {340,
       6,
       2,
       0x8271A090,
       {{344, {{0, 0, A}, {1, 1, A}}},
        {344, {{2, 0, G}, {2, 1, G}}},
        {344, {{4, 0, A}, {5, 1, A}}}}},
      {320, 6, 1, 0x8271A090, {{340, identity(A)}}},
      {332, 6, 1, 0x8271A090, {{340, identity(A)}}},
  };
  for (const Expected& e : graph) {
    const pa::VoiceInfo v = info(e.field);
    EXPECT_EQ(v.input_channels, e.channels) << e.field;
    EXPECT_EQ(v.stage, e.stage) << e.field;
    EXPECT_EQ(v.created_by, e.routine) << e.field;
    // A differing count must stop the test, because the loop below indexes both lists.
    ASSERT_EQ(v.sends.size(), e.outputs.size()) << e.field;
    for (size_t i = 0; i < e.outputs.size(); ++i) {
      EXPECT_EQ(v.sends[i].destination, e.outputs[i].first ? voice(e.outputs[i].first) : 0u)
          << e.field;
      EXPECT_EQ(map_of(v.sends[i]), e.outputs[i].second) << e.field << " output " << i;
    }
  }
  EXPECT_EQ(info(308).layout, 3);
  EXPECT_EQ(info(304).layout, 2);

  // Preset 2 is applied to the stereo effect voice and copied into the device.
  const auto stereo = info(344);
  ASSERT_EQ(stereo.effect_parameters.size(), 1u);
  // Presets are 48 bytes long, so preset 2 starts at 2 * 48 = 96.
  EXPECT_EQ(stereo.effect_parameters[0].data, kPresets + 96);
  EXPECT_EQ(stereo.effect_parameters[0].bytes, bytes(kPresets + 96, 48));
  EXPECT_EQ(bytes(kAudioDevice + 360, 48), bytes(kPresets + 96, 48));
  EXPECT_EQ(d.effect_ready, 1u);

  // A second creation changes nothing.
  const size_t calls = pa::CallLog().size();
  // The failure code alone would not show that the first device survived, so the log size and the
  // device pointer are compared too.
  EXPECT_EQ(create(), 0x80004005u);
  EXPECT_EQ(pa::CallLog().size(), calls);
  EXPECT_EQ(kAudioDevicePointer(base), kAudioDevice);
}

TEST_F(AudioDeviceTest, CategoryTableStoredBeforehandStaysInUse) {
  // Nonzero words stored before creation are kept; in the first test, which stores nothing here,
  // creation puts its own addresses in them.
  kCategoryLevels(base) = 0x83510000;
  kAudioWord41C(base) = 0x83520000;
  ASSERT_EQ(create(), 0u);
  EXPECT_EQ(kCategoryLevels(base), 0x83510000u);
  EXPECT_EQ(f32(kDefaultCategoryLevels), 0.0f) << "the default table is not filled";
  EXPECT_EQ(kAudioWord41C(base), 0x83520000u);
}

TEST_F(AudioDeviceTest, VoiceFailureTearsDownEverythingOnce) {
  // When the stereo effect voice takes its preset, make it a voice of stage 1:
  // the effect-send voice (stage 2) can then not output to it.
  fake(pa::kVoiceEffectParametersMethod,
       std::function<void(PPCContext&, uint8_t*)>([](PPCContext& c, uint8_t*) {
         // The voice was made with stage 3; a send needs a destination of a higher stage than its
         // source, and 1 is below the sender's 2.
         pa::Voices().update(static_cast<uint32_t>(c.r3), [](pa::VoiceInfo& v) { v.stage = 1; });
         // Reports success, so the failure comes from the later voice and not from this call.
         c.r3 = 0;
       }));
  EXPECT_EQ(create(), 0x80004005u);

  std::vector<uint32_t> destroyed;
  for (const auto& r : pa::CallLog().records("DestroyVoice"))
    destroyed.push_back(static_cast<uint32_t>(r.args[0]));
  std::vector<uint32_t> expected;
  // The offsets are read after the teardown, so it has to leave the voice pointers in the device.
  // Missing from the twelve are 340, which could not be made, and 320 and 332, which output to it.
  for (uint32_t field : {344u, 312u, 348u, 324u, 336u, 328u, 316u, 304u, 308u})
    expected.push_back(voice(field));
  EXPECT_EQ(destroyed, expected) << "the nine voices made, in teardown order";
  for (uint32_t v : expected) EXPECT_TRUE(pa::Voices().find(v)->released) << std::hex << v;

  ASSERT_EQ(list_destroyed.size(), 1u) << "the instance list is destroyed once";
  EXPECT_EQ(list_destroyed[0], (std::pair<uint32_t, uint32_t>{kSoundInstanceList, 0u}))
      << "without freeing";
  EXPECT_EQ(u32(kWavePlayer), kEngineObjectClass);
  EXPECT_EQ(u32(kWaveSlotPool), kEngineObjectClass);
  const auto& d = guest::at<AudioDevice>(base, kAudioDevice);
  // The OR is zero only if each of the three pointers was cleared.
  EXPECT_EQ(d.instance_list | d.wave_player | d.slot_pool, 0u);
  EXPECT_EQ(d.vtable, kAudioDeviceBaseClass);
  EXPECT_FALSE(logged("crt", "not a live block")) << "no static storage went to the heap";

  // Nothing is left for later users to reach, and the engines are released.
  EXPECT_EQ(kAudioDevicePointer(base), 0u);
  EXPECT_EQ(kCueEngine(base), 0u);
  EXPECT_EQ(pa::kVoiceEngineObject(base), 0u);
  EXPECT_EQ(pa::CallLog().records("ReleaseCueEngine").size(), 1u);
}

TEST_F(AudioDeviceTest, ShutdownDestroysTheDeviceAndReleasesTheCueEngine) {
  ASSERT_EQ(create(), 0u);
  // Kept from before the shutdown, so the released mark can be read from the record without going
  // through the global again.
  const uint32_t engine = kCueEngine(base);
  ctx.r3 = kAudioDevice;
  sub_8273AC60(ctx, base);
  EXPECT_EQ(list_destroyed.size(), 1u);
  EXPECT_EQ(u32(kAudioDevice), kAudioDeviceBaseClass);
  EXPECT_EQ(guest::at<pa::CueEngineRecord>(base, engine).released, 1u);
  EXPECT_FALSE(logged("crt", "not a live block")) << "the inline buffer stays";
}

TEST_F(AudioDeviceTest, NotificationCallbackSetsTheContextEvent) {
  // The record is packed: the context pointer is at +5, here address 0x83530006, so the callback
  // has to read a word that is off a 4-byte boundary.
  const uint32_t record = 0x83530001, event = 0x83530100;
  put_u32(event + 4, 0);
  put_u8(record, 3);
  put_u32(record + 5, event);
  ctx.r3 = record;
  sub_8273A9F8(ctx, base);
  EXPECT_EQ(u32(event + 4), 1u);

  // Cleared again, so a set event could come only from the two calls below, one with a null
  // context in the record and one with a null record.
  put_u32(event + 4, 0);
  put_u32(record + 5, 0);
  ctx.r3 = record;
  sub_8273A9F8(ctx, base);
  ctx.r3 = 0;
  sub_8273A9F8(ctx, base);
  EXPECT_EQ(u32(event + 4), 0u) << "no context, no event";
}

}  // namespace
}  // namespace velra::test
