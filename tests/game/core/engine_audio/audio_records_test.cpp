// The sound parameter block's defaults and the device's effect description.
#include "core/engine_audio/audio_records.h"
#include "game_test.h"

namespace velra::test {
namespace {

using namespace velra::game::audio;

// Checks three independent pieces of guest code: the defaults of a sound parameter block, the
// building of an effect descriptor, and two destructors. The first two tests write recognisable
// values into the constants that the guest code reads, so each result shows which constant it came
// from. The wide-string helpers place the effect's texts in guest memory and read the copies back
// out of the finished records. The destructor test uses the guest allocator itself to find out
// whether an object was freed.
class AudioRecordsTest : public GameTest {
 protected:
  void put_wide(uint32_t a, std::u16string_view text) {
    for (size_t i = 0; i <= text.size(); ++i)
      put_u16(a + 2 * static_cast<uint32_t>(i), i < text.size() ? text[i] : 0);
  }
  // The length read so far is also the read index, so the address moves on by 2 bytes per unit.
  // Only a zero unit ends the loop, so the text must be terminated.
  std::u16string wide(uint32_t a) const {
    std::u16string out;
    for (uint16_t u; (u = u16(a + 2 * static_cast<uint32_t>(out.size()))) != 0;) out.push_back(u);
    return out;
  }
};

TEST_F(AudioRecordsTest, ParameterBlockDefaults) {
  put_f32(kLevelRest, 0.125f);
  put_f32(kLevelFull, 0.75f);
  put_f32(kLevelHalf, 0.5f);
  put_f32(0x821CB62C, 3.0f);
  // 80 words are 320 bytes, which is five curves of 64 bytes each. Numbering them makes a shifted
  // or swapped word in the copy at +200 visible.
  for (uint32_t w = 0; w < 80; ++w) put_u32(0x82AA5670 + 4 * w, 0x1000 + w);
  // Two blocks show that the curve pointers are worked out from the block's own address: curve 1
  // of the second block is at 0x83100A50 + 200 + 64 = 0x83100B58.
  for (uint32_t block : {0x83100000u, 0x83100A50u}) {
    for (uint32_t i = 0; i < 576; i += 4) put_u32(block + i, 0xDDDDDDDD);
    ctx.r3 = block;
    sub_827512E8(ctx, base);
    const auto& p = guest::at<SoundParamBlock>(base, block);
    EXPECT_EQ(p.start_level, 0.125f);
    EXPECT_EQ(p.target_level, 0.125f);
    EXPECT_EQ(p.scalar, 0.125f);
    EXPECT_EQ(p.group_key, -1);
    EXPECT_EQ(p.mode, 0u);
    EXPECT_EQ(p.source_kind, 1u);
    EXPECT_EQ(p.position_follows | p.orientation_follows | p.scalar_follows | p.stereo, 0u);
    EXPECT_EQ(p.position[3], 0.0f);
    // These are the bits of 1.0f, although kLevelFull holds 0.75 here, so the twelve words do not
    // follow that constant.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(u32(block + 112 + 4 * i), 0x3F800000u);
    for (uint32_t k = 0; k < 5; ++k) {
      EXPECT_EQ(p.curves[k].points, block + 200 + 64 * k);
      EXPECT_EQ(p.curves[k].count, 8u);
    }
    for (uint32_t w = 0; w < 80; ++w) EXPECT_EQ(u32(block + 200 + 4 * w), 0x1000 + w);
    EXPECT_EQ(p.distance_scale, 3.0f);
    EXPECT_EQ(p.velocity_scale, 0.75f);
    const float positional[8] = {0.125f, 0.125f, 0.5f, 0.75f, 0.75f, 0.75f, 0.75f, 0.75f};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(p.positional[i], positional[i]) << i;
    EXPECT_EQ(p.word564 | p.word568, 0u);
    // The routine leaves these words as they were, so they still hold the fill pattern; a caller
    // cannot count on them being zero.
    for (uint32_t kept : {12u, 24u, 28u, 56u, 60u})
      EXPECT_EQ(u32(block + kept), 0xDDDDDDDDu) << kept;
  }
}

TEST_F(AudioRecordsTest, EffectDescriptorListsThreeParameters) {
  put_wide(0x8237D03C, u"Reverb");
  put_wide(0x823E9654, u"P0");
  put_wide(0x823E966C, u"P1");
  put_wide(0x823E9680, u"P2");
  put_wide(0x822A761C, u"s");
  put_wide(0x823E9678, u"t");
  // Entry i receives the value i + 1, so a number in the expected table names its source. The 7
  // that is P1's extra and both P2's minimum and extra is entry 6, at 0x82063DE0.
  const uint32_t floats[] = {0x823E9434, 0x8206434C, 0x82063E88, 0x821CE7D4, 0x823E9438,
                             0x82063E7C, 0x82063DE0, 0x821CE5A0, 0x821CB16C};
  for (uint32_t i = 0; i < 9; ++i) put_f32(floats[i], 1.0f + static_cast<float>(i));
  const uint32_t list = kAudioDevice + 408;
  ctx.r3 = list;
  sub_827515E0(ctx, base);
  EXPECT_EQ(u32(kAudioDevice + 448), 1u);
  const uint32_t descriptor = u32(list);
  ASSERT_NE(descriptor, 0u);
  const auto& d = guest::at<EffectDescriptor>(base, descriptor);
  EXPECT_EQ(wide(descriptor + 4), u"Reverb");
  EXPECT_EQ(d.parameter_count, 3u);
  EXPECT_EQ(d.registered, 0u);
  EXPECT_EQ(d.entry_point, 0x827566E0u);
  EXPECT_EQ(d.create_entry_point, 0x82756708u);
  const struct {
    std::u16string name, label;
    float v1, v2, def, v4;
  } expected[3] = {{u"P0", u"s", 1, 2, 3, 4}, {u"P1", u"s", 1, 5, 6, 7}, {u"P2", u"t", 7, 8, 9, 7}};
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t at = d.parameters[i];
    const auto& p = guest::at<EffectParameter>(base, at);
    EXPECT_EQ(p.index, i);
    // Name and label are stored inside the parameter record, at +2 and +82, and not as pointers to
    // the source texts.
    EXPECT_EQ(wide(at + 2), expected[i].name);
    EXPECT_EQ(wide(at + 82), expected[i].label);
    EXPECT_EQ(p.minimum, expected[i].v1);
    EXPECT_EQ(p.maximum, expected[i].v2);
    EXPECT_EQ(p.default_value, expected[i].def);
    EXPECT_EQ(p.value, expected[i].def);
    EXPECT_EQ(p.extra, expected[i].v4);
  }
}

TEST_F(AudioRecordsTest, BaseDestructorsResetTablesAndFreeOnRequest) {
  for (uint32_t flags : {0u, 1u}) {
    ctx.r3 = 64;
    sub_829A5078(ctx, base);
    const uint32_t object = static_cast<uint32_t>(ctx.r3);
    ctx.r3 = object;
    ctx.r4 = flags;
    sub_827514A0(ctx, base);
    EXPECT_EQ(ctx.r3, object);
    EXPECT_EQ(u32(object), kAudioDeviceBaseClass);
    EXPECT_EQ(u32(object + 48), kEngineObjectClass);
    EXPECT_EQ(u32(object + 64), kEngineObjectClass);

    // A second request of the same size is the probe: it gets the same address back if the first
    // block was freed, and another one while that block is still held.
    ctx.r3 = 64;
    sub_829A5078(ctx, base);
    const uint32_t next = static_cast<uint32_t>(ctx.r3);
    EXPECT_EQ(next == object, flags == 1) << "freed only with bit 0 of the flags";

    ctx.r3 = next;
    ctx.r4 = flags;
    sub_827514F8(ctx, base);
    EXPECT_EQ(u32(next), kEngineObjectClass);
    EXPECT_EQ(u32(next + 16), kEngineObjectClass);
  }
}

}  // namespace
}  // namespace velra::test
