// The sound instance list: creation, starts with their voices, handles and
// routing, failed starts, removal, and the selection scans and requests.
#include <map>

#include "core/engine_audio/audio_records.h"
#include "core/engine_audio/sound_instance.h"
#include "game_test.h"
#include "platform/audio/audio.h"

namespace velra::test {
namespace {

using namespace velra::game::audio;
using platform::audio::Voices;

// The memory given to the list. Its heap starts here with a 16-byte block header, so the first
// block, the sentinel, lies at kArea + 16.
constexpr uint32_t kArea = 0x83300000;
constexpr uint32_t kList = kSoundInstanceList;
constexpr uint32_t kInstanceClass = 0x823E9754;
// Objects of the fake cue engine.
constexpr uint32_t kWaveBank = 0x83200000, kWaveBankClass = 0x83200100;
constexpr uint32_t kOtherBank = 0x83200040;
constexpr uint32_t kSoundBank = 0x83200200, kSoundBankClass = 0x83200300;
constexpr uint32_t kCue = 0x83200400, kCueClass = 0x83200500;
constexpr uint32_t kRequest = 0x83210000;
// Destination voices stored in the audio device. A start sends its first voice to kV1, or to kV3
// for stereo of kind 3, and its second to kV2.
constexpr uint32_t kV1 = 0x84000010, kV2 = 0x84000020, kV3 = 0x84000030;
// Written to guest memory in SetUp, so the routines and the expectations use the same two levels.
constexpr float kRest = 0.25f, kFull = 1.0f;

// Runs the real list routines against a fake cue engine. Tests of starting fill a request with
// make_request() and run it with start(); tests of selection put bare instances in the list with
// place(). The fakes record releases, destructions and cue routing, and the voices are read back
// from the platform's audio layer.
class SoundInstancesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The voice table is global, so voices left by an earlier test would upset the counts.
    Voices().clear();
    put_f32(kLevelRest, kRest);
    put_f32(kLevelFull, kFull);
    kAudioDevicePointer(base) = kAudioDevice;
    put_u32(kAudioDevice + 112, kList);
    put_u32(kAudioDevice + 316, kV1);
    put_u32(kAudioDevice + 320, kV2);
    put_u32(kAudioDevice + 324, kV3);
    // Class tables: the list's removal is its own routine; the instances'
    // release and destructor count their calls.
    put_u32(kSoundInstanceListClass + 0, 0x82A79400);
    put_u32(kSoundInstanceListClass + 4, 0x82752138);
    fake(0x82A79400, std::function<void(PPCContext&, uint8_t*)>(
                         [this](PPCContext&, uint8_t*) { ++list_destroyed; }));
    put_u32(kInstanceClass + 0, 0x82A79410);
    put_u32(kInstanceClass + 4, 0x82A79420);
    fake(0x82A79410, std::function<void(PPCContext & c, uint8_t*)>([this](PPCContext& c, uint8_t*) {
           destroyed.push_back(static_cast<uint32_t>(c.r3));
           // The destructor is called with 0 in r4. FailedStartsRemoveTheInstance checks
           // separately that the heap block is given back.
           EXPECT_EQ(c.r4, 0u);
         }));
    fake(0x82A79420, std::function<void(PPCContext & c, uint8_t*)>([this](PPCContext& c, uint8_t*) {
           released.push_back(static_cast<uint32_t>(c.r3));
         }));
    // Wave banks answer their state from bank_state; the sound bank prepares kCue.
    for (uint32_t bank : {kWaveBank, kOtherBank}) put_u32(bank, kWaveBankClass);
    put_u32(kWaveBankClass + 4, 0x82A79430);
    fake(0x82A79430,
         std::function<void(PPCContext & c, uint8_t * b)>([this](PPCContext& c, uint8_t* b) {
           // A bank not yet in the map answers 0, which is not the prepared state 2.
           guest::store_u32(b, static_cast<uint32_t>(c.r4),
                            bank_state[static_cast<uint32_t>(c.r3)]);
         }));
    bank_state[kWaveBank] = 2;
    put_u32(kSoundBank, kSoundBankClass);
    put_u32(kSoundBankClass + 4, 0x82A79440);
    fake(0x82A79440,
         std::function<void(PPCContext & c, uint8_t * b)>([this](PPCContext& c, uint8_t* b) {
           EXPECT_EQ(c.r4, 7u) << "the request's cue index";
           // A failed preparation leaves the output word unwritten, so the caller has to go by the
           // result.
           if (prepare_result >= 0) guest::store_u32(b, static_cast<uint32_t>(c.r7), kCue);
           // Widened through int64_t to keep the sign: -5 becomes 0xFFFFFFFFFFFFFFFB in the 64-bit
           // register, and its low word still reads as -5.
           c.r3 = static_cast<uint64_t>(int64_t{prepare_result});
         }));
    put_u32(kCue, kCueClass);
    put_u32(kCueClass + 4 * 13, 0x82A79450);
    fake(0x82A79450,
         std::function<void(PPCContext & c, uint8_t * b)>([this](PPCContext& c, uint8_t* b) {
           // The send list is decoded during the call and kept as a copy, so later changes to
           // guest memory do not reach the expectations.
           routes.push_back(platform::audio::read_send_list(b, static_cast<uint32_t>(c.r4)));
         }));
    ctx.r3 = kArea;
    sub_82751760(ctx, base);
    ASSERT_EQ(ctx.r3, kList);
  }

  // A cue request with the defaults and the fake banks.
  void make_request(uint32_t stereo = 0, uint32_t kind = 1) {
    // Defaults first: the fields below are changes to them and would be lost if this ran
    // afterwards.
    ctx.r3 = kRequest + 16;
    sub_827512E8(ctx, base);
    put_u32(kRequest + 0, 0x30005);
    put_u32(kRequest + 4, kWaveBank);
    put_u32(kRequest + 8, kSoundBank);
    put_u32(kRequest + 12, 7);
    put_u32(kRequest + 16 + 92, stereo);
    put_u32(kRequest + 16 + 572, kind);
  }
  // What the play entry does around a start: a constructed instance, linked
  // behind the last one when the start gives a handle.
  uint32_t start(uint32_t* instance_out = nullptr) {
    ctx.r3 = kInstanceHeap;
    ctx.r4 = sizeof(SoundInstance);
    ctx.r5 = 2;
    sub_82751120(ctx, base);
    const auto instance = static_cast<uint32_t>(ctx.r3);
    EXPECT_NE(instance, 0u);
    ctx.r3 = instance;
    sub_82756958(ctx, base);
    ctx.r3 = kList;
    ctx.r4 = kRequest;
    ctx.r5 = instance;
    ctx.r6 = 1;
    sub_82751828(ctx, base);
    const auto handle = static_cast<uint32_t>(ctx.r3);
    // A failed start has already released the instance and its block, so linking it would put
    // freed memory in the list.
    if (handle != 0xFFFFFFFFu) link(instance);
    if (instance_out) *instance_out = instance;
    return handle;
  }
  // Appends behind the last instance: next is at +952, previous at +956, and the list's word at
  // +12 points to the sentinel. The count is left alone because the start routine raises it; tests
  // that use place() set it where they need it.
  void link(uint32_t instance) {
    uint32_t last = u32(kList + 12);
    while (u32(last + 952) != 0) last = u32(last + 952);
    put_u32(last + 952, instance);
    put_u32(instance + 956, last);
    put_u32(instance + 952, 0);
  }
  SoundInstance& instance(uint32_t at) { return guest::at<SoundInstance>(base, at); }
  std::vector<uint32_t> scan(uint32_t mode, uint32_t k1, uint32_t k2, uint32_t* result = nullptr) {
    constexpr uint32_t kSelection = 0x83220000;
    // The scan returns no number of hits, so the buffer is cleared and the first zero word marks
    // the end. The bound of 256 covers a full buffer, which has no zero.
    for (uint32_t k = 0; k < 256; ++k) put_u32(kSelection + 4 * k, 0);
    ctx.r3 = kList;
    ctx.r4 = k1;
    ctx.r5 = k2;
    ctx.r6 = kSelection;
    ctx.r7 = mode;
    sub_82752290(ctx, base);
    if (result) *result = static_cast<uint32_t>(ctx.r3);
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < 256 && u32(kSelection + 4 * k); ++k)
      out.push_back(u32(kSelection + 4 * k));
    return out;
  }
  // Plain instances for the selection tests: constructed and linked, no start.
  uint32_t place(uint32_t word, uint32_t group, int32_t limit, uint32_t handle = 0,
                 uint32_t state = 3) {
    // These lie outside the list's heap at a spacing of 0x600 bytes, so a test can place 300 of
    // them whatever the heap holds.
    const uint32_t at = 0x83400000 + 0x600 * placed++;
    ctx.r3 = at;
    sub_82756958(ctx, base);
    auto& i = instance(at);
    i.request_word = word;
    i.group_key = group;
    i.limit = limit;
    i.handle = handle;
    i.state = state;
    link(at);
    return at;
  }

  int list_destroyed = 0;
  int prepare_result = 0;
  uint32_t placed = 0;
  std::map<uint32_t, uint32_t> bank_state;
  std::vector<uint32_t> destroyed, released;
  std::vector<std::vector<platform::audio::Send>> routes;
};

TEST_F(SoundInstancesTest, CreationGivesAnEmptyListWithASentinel) {
  const auto& list = guest::at<SoundInstanceList>(base, kList);
  EXPECT_EQ(list.vtable, kSoundInstanceListClass);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.next_handle, 0u);
  EXPECT_EQ(list.sentinel, kArea + 16) << "the sentinel is the heap's first block";
  EXPECT_EQ(instance(kArea + 16).vtable, kInstanceClass);
  EXPECT_EQ(instance(kArea + 16).state, kInstanceIdle);
  EXPECT_EQ(instance(kArea + 16).next, 0u);
  // With both links 0 the sentinel alone is the empty list.
  EXPECT_EQ(instance(kArea + 16).previous, 0u);
  EXPECT_EQ(u32(kInstanceHeap), kArea);
  EXPECT_EQ(list_destroyed, 0);
}

TEST_F(SoundInstancesTest, AMonoStartCopiesTheRequestAndMakesTwoVoices) {
  make_request();
  put_u32(kRequest + 16 + 16, 1);  // the position follows a live vector
  put_u32(kRequest + 16 + 20, 0x83230008);
  // The source pointer ends in 8, but the vector is loaded from the 16-byte boundary below it:
  // 0x83230008 reads from 0x83230000.
  put_f32(0x83230000, 5.0f);
  put_f32(kRequest + 16 + 64, -3.0f);  // the embedded orientation
  put_u32(kRequest + 16 + 108, 0x32);  // limit 2, replace policy 3
  put_u32(kRequest + 16 + 528, 9);
  uint32_t at = 0;
  // The first handle is 0, so 0 is a valid handle and failure is marked by 0xFFFFFFFF.
  EXPECT_EQ(start(&at), 0u);
  const auto& i = instance(at);
  EXPECT_EQ(i.handle, 0u);
  EXPECT_EQ(i.state, kInstanceStarted);
  EXPECT_EQ(i.request_word, 0x30005u);
  EXPECT_EQ(i.group_key, 9u);
  EXPECT_EQ(i.limit, 2);
  EXPECT_EQ(i.position_source, 0x83230008u);
  EXPECT_EQ(i.position[0], 5.0f) << "the vector is read from its 16-byte boundary";
  EXPECT_EQ(i.orientation_source, 0u);
  EXPECT_EQ(i.orientation[0], -3.0f);
  EXPECT_EQ(i.cue, kCue);
  EXPECT_EQ(i.cue_index, 7u);
  EXPECT_EQ(i.params.word96, 1u);
  // The notification record embedded at +960: a type byte, the cue at +970, a halfword at +974 and
  // the end event at +976. The cue's address is not a multiple of 4, so the record is packed and
  // must be read by offset.
  EXPECT_EQ(u8(at + 960), 3u);
  EXPECT_EQ(u32(at + 970), kCue);
  EXPECT_EQ(u16(at + 974), 0xFFFFu);
  EXPECT_NE(i.end_event, 0u);
  EXPECT_EQ(u32(at + 976), i.end_event);
  EXPECT_EQ(guest::at<SoundInstanceList>(base, kList).count, 1);

  const auto voices = Voices().voices();
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0].address, i.voices[0]);
  EXPECT_EQ(voices[1].address, i.voices[1]);
  for (int v = 0; v < 2; ++v) {
    EXPECT_EQ(voices[v].input_channels, 1u);
    EXPECT_EQ(voices[v].output_channels, 6u);
    ASSERT_EQ(voices[v].sends.size(), 1u);
    EXPECT_EQ(voices[v].sends[0].destination, v == 0 ? kV1 : kV2);
    ASSERT_EQ(voices[v].sends[0].map.size(), 6u);
    EXPECT_EQ(voices[v].sends[0].map[5].destination, 5u);
    // The voices start at the rest level towards their destinations; the positional step sets the
    // real volumes later.
    EXPECT_EQ(voices[v].sends[0].map[5].level, kRest);
  }
  ASSERT_EQ(routes.size(), 1u);
  ASSERT_EQ(routes[0].size(), 2u);
  EXPECT_EQ(routes[0][0].destination, i.voices[0]);
  EXPECT_EQ(routes[0][1].destination, i.voices[1]);
  ASSERT_EQ(routes[0][1].map.size(), 6u);
  // The cue itself feeds both voices at full level, so loudness is controlled on the voices' own
  // sends.
  for (const auto& e : routes[0][1].map) EXPECT_EQ(e.level, kFull);
}

TEST_F(SoundInstancesTest, AStereoStartOfKindThreeSendsToTheAlternativeVoice) {
  make_request(1, 3);
  uint32_t at = 0;
  EXPECT_EQ(start(&at), 0u);
  const auto voices = Voices().voices();
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0].input_channels, 2u);
  EXPECT_EQ(voices[0].layout, 2u);
  ASSERT_EQ(voices[0].sends.size(), 2u);
  EXPECT_EQ(voices[0].sends[0].destination, kV3);
  // Two sends to the same destination, one for each source channel; the second carries source
  // channel 1.
  EXPECT_EQ(voices[0].sends[1].destination, kV3);
  EXPECT_EQ(voices[0].sends[1].map[0].source, 1u);
  EXPECT_EQ(voices[1].sends[0].destination, kV2);
  ASSERT_EQ(routes.size(), 1u);
  const auto& map = routes[0][0].map;
  ASSERT_EQ(map.size(), 12u);
  // Twelve levels, six destinations for each source, so entry 7 is source 1 to destination 1.
  // Source 0 rests at destinations 1 and 5, source 1 at 0 and 4, and both reach 2 and 3 in full.
  const float expected[12] = {kFull, kRest, kFull, kFull, kFull, kRest,
                              kRest, kFull, kFull, kFull, kRest, kFull};
  for (int e = 0; e < 12; ++e) {
    EXPECT_EQ(map[e].source, e / 6);
    EXPECT_EQ(map[e].destination, e % 6);
    EXPECT_EQ(map[e].level, expected[e]) << e;
  }
}

TEST_F(SoundInstancesTest, HandlesAdvanceAndSkipMinusOne) {
  make_request();
  EXPECT_EQ(start(), 0u);
  EXPECT_EQ(start(), 1u);
  // Two below the wrap: this start gets 0xFFFFFFFE, and the next skips 0xFFFFFFFF, the failure
  // value, and gets 0. The first instance still has handle 0, so a handle can name more than one
  // instance.
  guest::at<SoundInstanceList>(base, kList).next_handle = 0xFFFFFFFEu;
  EXPECT_EQ(start(), 0xFFFFFFFEu);
  EXPECT_EQ(start(), 0u);
  EXPECT_EQ(guest::at<SoundInstanceList>(base, kList).count, 4);
}

TEST_F(SoundInstancesTest, FailedStartsRemoveTheInstance) {
  make_request();
  const struct {
    const char* what;
    uint32_t wave_state, other_state;
    int prepare;
  } cases[] = {
      {"wave bank not prepared", 1, 2, 0},
      {"a registered bank not prepared", 2, 1, 0},
      {"cue not prepared", 2, 2, -5},
  };
  // Registers a second bank in the device's table at +460, index 7. A start must find this one
  // prepared too, not just the request's own bank.
  put_u32(kAudioDevice + 460 + 4 * 7, kOtherBank);
  for (const auto& c : cases) {
    bank_state[kWaveBank] = c.wave_state;
    bank_state[kOtherBank] = c.other_state;
    prepare_result = c.prepare;
    released.clear();
    destroyed.clear();
    uint32_t at = 0;
    EXPECT_EQ(start(&at), 0xFFFFFFFFu) << c.what;
    EXPECT_EQ(guest::at<SoundInstanceList>(base, kList).count, 0) << c.what;
    // The block header lies 16 bytes before the instance, and its used flag at +4 is back to 0.
    EXPECT_EQ(u32(at - 16 + 4), 0u) << c.what << ": heap block released";
    EXPECT_EQ(released, std::vector<uint32_t>{at}) << c.what;
    EXPECT_EQ(destroyed, std::vector<uint32_t>{at}) << c.what;
    // A start that fails uses up no handle.
    EXPECT_EQ(guest::at<SoundInstanceList>(base, kList).next_handle, 0u);
  }
  EXPECT_TRUE(Voices().voices().empty());
}

TEST_F(SoundInstancesTest, RemovalUnlinksAndRemoveByHandleTakesEveryMatch) {
  const uint32_t a = place(0, 0, 0, 10), b = place(0, 0, 0, 11), c = place(0, 0, 0, 10);
  const uint32_t sentinel = u32(kList + 12);
  // place() does not count, so the value is set by hand for removal to lower.
  guest::at<SoundInstanceList>(base, kList).count = 3;
  put_u32(0x83230000, 99);
  ctx.r3 = kList;
  // The handle is passed by address, not by value.
  ctx.r4 = 0x83230000;
  sub_827521F0(ctx, base);
  EXPECT_EQ(guest::at<SoundInstanceList>(base, kList).count, 3) << "no instance has handle 99";
  put_u32(0x83230000, 10);
  ctx.r3 = kList;
  ctx.r4 = 0x83230000;
  sub_827521F0(ctx, base);
  // Both matches go, in list order, so the walk continues past a node it has removed.
  EXPECT_EQ((std::vector<uint32_t>{a, c}), released);
  EXPECT_EQ(u32(sentinel + 952), b);
  EXPECT_EQ(u32(b + 956), sentinel);
  EXPECT_EQ(u32(b + 952), 0u) << "removing the last instance clears its predecessor's link";
  EXPECT_EQ(guest::at<SoundInstanceList>(base, kList).count, 1);
}

TEST_F(SoundInstancesTest, SelectionModes) {
  // The words sit on both sides of the range edges: 0x30000 and 0x3FFFF are inside, 0x2FFFF and
  // 0x40000 just outside. The limits 0 to 3 separate the modes that compare them.
  const uint32_t i0 = place(0x30000, 1, 0), i1 = place(0x3FFFF, 1, 1), i2 = place(0x40000, 1, 2),
                 i3 = place(0x2FFFF, 2, 3), i4 = place(5, 1, 3);
  instance(i4).source_kind = 3u;
  const struct {
    uint32_t mode, k1, k2;
    std::vector<uint32_t> expected;
  } cases[] = {
      {2, 0, 0, {i0, i1, i2, i3, i4}},
      {5, 0x30000, 0x3FFFF, {i0, i1}},
      {6, 0x30000, 0x3FFFF, {i2, i3, i4}},
      {7, 1, 0, {i0, i1, i2, i4}},
      {8, 0x40000, 1, {i2}},
      {9, 1, 0, {i1, i2, i4}},
      {10, 1, 2, {i1, i2}},
      {11, 1, 2, {i1}},
      {12, 1, 0, {}},
      {13, 1, 0, {}},
      {14, 1, 0, {}},
      {15, 3, 0, {i4}},
      {16, 3, 0, {i0, i1, i2, i3}},
      {17, 0, 0, {}},
      {1, 0, 0, {}},
  };
  for (const auto& c : cases) {
    // Modes 5 and 6 select words inside and outside k1 to k2, ends included. Mode 7 goes by group,
    // 8 by word and group. Modes 9 to 11 take group members with a non-zero limit: any, up to k2,
    // and below k2. Modes 15 and 16 compare the source kind, and the rest listed with no hits
    // select nothing here.
    uint32_t result = 0;
    EXPECT_EQ(scan(c.mode, c.k1, c.k2, &result), c.expected) << "mode " << c.mode;
    EXPECT_EQ(result, c.expected.empty() ? kNotReady : 0u) << "mode " << c.mode;
  }
  ctx.r3 = kList;
  ctx.r4 = 1;
  sub_82752D10(ctx, base);
  // Four instances are in group 1, but the one with limit 0 is not counted, as in mode 9.
  EXPECT_EQ(ctx.r3, 3u);
  ctx.r3 = kList;
  ctx.r4 = 77;
  sub_82752D10(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
}

TEST_F(SoundInstancesTest, SelectionsStopAt256) {
  for (int k = 0; k < 300; ++k) place(0, 0, 0, 42);
  ctx.r3 = kList;
  ctx.r4 = 42;
  sub_82752C10(ctx, base);
  // The selection has 256 places, so the 44 instances beyond them are neither stored nor counted.
  EXPECT_EQ(ctx.r3, 256u);
  ctx.r3 = kList;
  ctx.r4 = 43;
  sub_82752C10(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
}

TEST_F(SoundInstancesTest, StopsDetachSourcesAndFadeToRest) {
  const uint32_t playing = place(1, 0, 0, 1, kInstancePlaying);
  const uint32_t started = place(1, 0, 0, 2, kInstanceStarted);
  instance(playing).position_source = 0x83230000u;
  put_f32(0x83230000, 8.0f);
  instance(playing).level = 0.9f;

  // The 1 is matched as a handle: both instances carry request word 1, but only the playing one
  // has handle 1, and only it stops.
  ctx.r3 = kList;
  ctx.r4 = 1;
  ctx.r5 = 0;
  ctx.r6 = 3;
  sub_827524D8(ctx, base);
  EXPECT_EQ(instance(playing).state, kInstanceStopping);
  // The live vector is copied into the instance and the source pointer cleared, so a stopping
  // sound no longer reads memory its owner may reuse.
  EXPECT_EQ(instance(playing).position_source, 0u);
  EXPECT_EQ(instance(playing).position[0], 8.0f);
  put_f32(0x83230000, 9.0f);
  EXPECT_EQ(instance(playing).position[0], 8.0f) << "a later move no longer reaches the sound";
  EXPECT_EQ(instance(playing).level, kRest);
  EXPECT_EQ(instance(started).state, kInstanceStarted);

  // Set back to playing at an audible level, to tell a fading stop from an immediate one.
  instance(playing).state = kInstancePlaying;
  instance(playing).level = 0.9f;
  ctx.r3 = kList;
  ctx.r4 = 1;
  ctx.r6 = 4;
  ctx.r7 = 4;
  sub_827527A8(ctx, base);
  // The state stays playing during the fade; stop_when_faded has the fade step request the stop at
  // the end.
  EXPECT_EQ(instance(playing).state, kInstancePlaying);
  EXPECT_EQ(instance(playing).fade_frames, 4u);
  EXPECT_EQ(instance(playing).stop_when_faded, 1u);
  EXPECT_EQ(instance(playing).level, 0.9f) << "a playing instance fades";
  // The started instance is not audible yet, so its level goes to rest at once and it gets a frame
  // count of 5 instead of the 4 given to the playing one.
  EXPECT_EQ(instance(started).fade_frames, 5u);
  EXPECT_EQ(instance(started).level, kRest);

  // Stop by bank: nothing for (0, 0); a wave bank with any sound bank.
  instance(started).wave_bank = kWaveBank;
  instance(started).sound_bank = kSoundBank;
  // Clears the marks of the fade above, so the bank stops below show their own effect.
  instance(started).fade_frames = 0u;
  instance(started).stop_when_faded = 0u;
  ctx.r3 = kList;
  ctx.r4 = 0;
  ctx.r5 = 0;
  sub_82752628(ctx, base);
  EXPECT_EQ(instance(started).stop_when_faded, 0u);
  ctx.r3 = kList;
  // A zero leaves that bank open, so the sound bank in r5 alone selects the started instance. With
  // both at zero, as above, nothing is selected.
  ctx.r4 = 0;
  ctx.r5 = kSoundBank;
  sub_82752628(ctx, base);
  EXPECT_EQ(instance(started).fade_frames, 5u);
  EXPECT_EQ(instance(started).stop_when_faded, 1u);
  EXPECT_EQ(instance(playing).stop_when_faded, 1u) << "untouched: from the fade above";
}

TEST_F(SoundInstancesTest, LevelCurvesAndCueVariablesByHandleAndGroup) {
  // One handle but two groups, so the calls by handle reach both instances and the later call by
  // group reaches b alone.
  const uint32_t a = place(0, 4, 0, 6), b = place(0, 5, 0, 6);
  instance(a).cue = kCue;
  instance(b).cue = kCue;
  ctx.r3 = kList;
  ctx.r4 = 6;
  ctx.f1 = 0.5;
  ctx.r8 = 12;
  sub_827528B8(ctx, base);
  EXPECT_EQ(instance(b).target_level, 0.5f);
  EXPECT_EQ(instance(b).fade_frames, 12u);
  // The curves are copied as one run of 80 floats in rows of 16, so point [4][15] is number 4 * 16
  // + 15 = 79.
  for (uint32_t k = 0; k < 80; ++k) put_f32(0x83240000 + 4 * k, static_cast<float>(k));
  ctx.r3 = kList;
  ctx.r4 = 6;
  ctx.r7 = 0x83240000;
  ctx.f1 = 2.0;
  sub_82752AC0(ctx, base);
  EXPECT_EQ(instance(a).params.curve_points[4][15], 79.0f);
  EXPECT_EQ(instance(a).params.distance_scale, 2.0f);

  std::vector<std::pair<uint32_t, double>> set;
  // Slot 9 of the cue's class looks up a variable's index by name, and slot 10 sets the variable
  // with that index.
  put_u32(kCueClass + 4 * 9, 0x82A79460);
  put_u32(kCueClass + 4 * 10, 0x82A79470);
  fake(0x82A79460, std::function<void(PPCContext & c, uint8_t * b)>([](PPCContext& c, uint8_t* b) {
         // Only the low 16 bits are the index: 0xABCD0003 must be used as 3. 0xFFFF means the name
         // is unknown, and then no value may be set.
         c.r3 =
             guest::read_cstring(b, static_cast<uint32_t>(c.r4)) == "pitch" ? 0xABCD0003u : 0xFFFFu;
       }));
  fake(0x82A79470, std::function<void(PPCContext & c, uint8_t*)>([&set](PPCContext& c, uint8_t*) {
         set.emplace_back(static_cast<uint32_t>(c.r4), c.f1);
       }));
  for (const char* name : {"pitch", "none"}) {
    put_string(0x83250000, name);
    ctx.r3 = kList;
    ctx.r4 = 5;
    ctx.r7 = 0x83250000;
    ctx.f1 = 1.5;
    sub_827529E8(ctx, base);
  }
  // One call in all: "none" sets nothing, and instance a is in group 4.
  EXPECT_EQ(set, (std::vector<std::pair<uint32_t, double>>{{3u, 1.5}}));
}

TEST_F(SoundInstancesTest, SlotScanSelectsActiveSlots) {
  constexpr uint32_t kPool = kWaveSlotPool;
  // Slots start 16 bytes into the pool and are 1712 bytes apart, so slot 2 lies at kPool + 3440.
  const auto slot = [](uint32_t i) { return kPool + 16 + 1712 * i; };
  const struct {
    uint32_t active, word, key, bank_group;
  } slots[3] = {{1, 10, 20, 30}, {0, 10, 20, 30}, {1, 10, 21, 31}};
  for (uint32_t i = 0; i < 3; ++i) {
    put_u32(slot(i) + 16, slots[i].active);
    put_u32(slot(i) + 32, slots[i].word);
    put_u32(slot(i) + 36, slots[i].key);
    put_u32(slot(i) + 1672, slots[i].bank_group);
  }
  // Mode 8 matches word and key, 12 the bank group, 14 bank group and key, and 2 takes all active
  // slots. Modes 12 and 14 find nothing in the instance list's scan but do select slots here.
  const struct {
    uint32_t mode, k1, k2;
    std::vector<uint32_t> expected;
  } cases[] = {{8, 10, 21, {slot(2)}},
               {12, 30, 0, {slot(0)}},
               {14, 31, 21, {slot(2)}},
               {13, 30, 0, {}},
               {2, 0, 0, {slot(0), slot(2)}}};
  constexpr uint32_t kSelection = 0x83220000;
  for (const auto& c : cases) {
    // Eight words are enough to clear: at most three slots can match, and a zero has to follow the
    // last hit.
    for (uint32_t k = 0; k < 8; ++k) put_u32(kSelection + 4 * k, 0);
    ctx.r3 = kPool;
    ctx.r4 = c.k1;
    ctx.r5 = c.k2;
    ctx.r6 = kSelection;
    ctx.r7 = c.mode;
    sub_82750EC8(ctx, base);
    std::vector<uint32_t> got;
    for (uint32_t k = 0; k < 8 && u32(kSelection + 4 * k); ++k)
      got.push_back(u32(kSelection + 4 * k));
    EXPECT_EQ(got, c.expected) << "mode " << c.mode;
    EXPECT_EQ(ctx.r3, c.expected.empty() ? kNotReady : 0u);
  }
}

}  // namespace
}  // namespace velra::test
