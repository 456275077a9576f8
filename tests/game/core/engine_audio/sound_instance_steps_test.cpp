// Cue requests on the sound instance list under their group's instance limit,
// and the per-frame steps of the instances: start of prepared cues, stop of
// requested ones, removal of ended and dead ones, level fades and the
// positional volumes handed to the two voices.
#include <set>

#include "core/engine_audio/sound_instance.h"
#include "playback_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kArea = 0x83300000;
constexpr uint32_t kList = kSoundInstanceList;
constexpr uint32_t kPool = kWaveSlotPool;
constexpr uint32_t kInstanceClass = 0x823E9754;
constexpr uint32_t kSlotClass = 0x823E9718;
constexpr uint32_t kRequest = 0x83210000;
// Four neighbouring fake routine addresses, 4 bytes apart, counted from the base that the playback
// fixture sets aside.
constexpr uint32_t kInstanceDestroy = kPlaybackTestFakes, kInstanceRelease = kInstanceDestroy + 4,
                   kInstanceUpdate = kInstanceDestroy + 8, kListDestroy = kInstanceDestroy + 12;
// The same value marks a dead instance, a refused request and, as a group key, a request without a
// group.
constexpr uint32_t kDead = 0xFFFFFFFF;
constexpr uint32_t kGroup = 7;

// Runs the real list and step routines over instances that place() puts directly into a chosen
// state. The class table entries of the instances are fakes that record which instance was
// destroyed or updated, while the cues, events and voices come from the playback fixture.
class SoundInstanceStepsTest : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    put_u32(kAudioDevice + 112, kList);
    put_u32(kSoundInstanceListClass + 0, kListDestroy);
    // Removal goes through the list's class table to the real routine, so unlinking and counting
    // are tested and not imitated.
    put_u32(kSoundInstanceListClass + 4, 0x82752138);
    fake(kListDestroy, std::function<void(PPCContext&, uint8_t*)>([](PPCContext&, uint8_t*) {}));
    put_u32(kInstanceClass + 0, kInstanceDestroy);
    put_u32(kInstanceClass + 4, kInstanceRelease);
    put_u32(kInstanceClass + 8, kInstanceUpdate);
    fake(kInstanceDestroy,
         std::function<void(PPCContext&, uint8_t*)>(
             [this](PPCContext& c, uint8_t*) { removed.insert(static_cast<uint32_t>(c.r3)); }));
    fake(kInstanceRelease,
         std::function<void(PPCContext&, uint8_t*)>([](PPCContext&, uint8_t*) {}));
    fake(kInstanceUpdate,
         std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t*) {
           updates.push_back({static_cast<uint32_t>(c.r3), c.f1});
         }));
    ctx.r3 = kArea;
    sub_82751760(ctx, base);
    // A fatal failure in SetUp keeps the test body from running on a list that was not created.
    ASSERT_EQ(ctx.r3, kList);
    set_up_pool(kSlotClass);
  }

  // The reference points into guest memory, so a write through it is what the stepped routine
  // reads.
  SoundInstance& instance(uint32_t at) { return guest::at<SoundInstance>(base, at); }
  // A constructed instance from the list's heap, linked last, with a cue in
  // the given state bits and an end event.
  uint32_t place(uint32_t state, uint32_t handle = 0, uint32_t cue_state = 0, bool ended = false) {
    ctx.r3 = kInstanceHeap;
    ctx.r4 = sizeof(SoundInstance);
    ctx.r5 = 2;
    sub_82751120(ctx, base);
    const auto at = static_cast<uint32_t>(ctx.r3);
    EXPECT_NE(at, 0u);
    ctx.r3 = at;
    sub_82756958(ctx, base);
    auto& i = instance(at);
    i.handle = handle;
    i.state = state;
    i.cue = play_object(cue_state);
    i.end_event = event(ended);
    // The sentinel is a real instance at the head, so the walk needs no special case for an empty
    // list.
    uint32_t last = guest::at<SoundInstanceList>(base, kList).sentinel;
    while (instance(last).next != 0u) last = instance(last).next;
    instance(last).next = at;
    i.previous = last;
    i.next = 0u;
    // place() bypasses the start routine and therefore has to keep the count itself; removal
    // lowers it again.
    guest::at<SoundInstanceList>(base, kList).count += 1;
    return at;
  }
  std::vector<uint32_t> listed() {
    std::vector<uint32_t> out;
    for (uint32_t at = instance(guest::at<SoundInstanceList>(base, kList).sentinel).next; at != 0;
         at = instance(at).next) {
      out.push_back(at);
    }
    return out;
  }
  void step(void (*fn)(PPCContext&, uint8_t*), double elapsed = 0.0) {
    ctx.r3 = kAudioDevice;
    ctx.f1 = elapsed;
    fn(ctx, base);
  }
  // A cue request of the group with the mode, over a fresh prepared bank pair.
  uint32_t request(uint32_t mode, uint32_t group = kGroup) {
    // The parameter block starts at +16 and is filled with defaults first; done later, this call
    // would overwrite the mode and group set below.
    ctx.r3 = kRequest + 16;
    sub_827512E8(ctx, base);
    const uint32_t entry = add_entry(9, 100 + entries_made);
    put_u32(kRequest + 0, 0x30005);
    put_u32(kRequest + 4, wave_bank_of(entry));
    put_u32(kRequest + 8, guest::at<SoundBankEntry>(base, entry).sound_bank);
    put_u32(kRequest + 12, 7);
    // The low four bits of the mode are the instance limit and the next four the replace policy:
    // 0x12 is limit 2 with policy 1, 0x02 is limit 2 without replacement.
    put_u32(kRequest + 124, mode);
    put_u32(kRequest + 544, group);
    ctx.r3 = kAudioDevice;
    ctx.r4 = kRequest;
    // Gives the new instance's handle, or 0xFFFFFFFF when the group is full or the heap has no
    // room.
    sub_8274A3B8(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }

  // A set, because the tests ask which instances were destroyed and not in what order.
  std::set<uint32_t> removed;
  std::vector<std::pair<uint32_t, double>> updates;
};

// The instance limit: an instance of the group with limit 2 and, for some
// cases, a slot of the group with limit 3 are already playing.
struct LimitCase {
  const char* name;
  uint32_t mode;
  uint32_t group;
  bool with_slot;
  // A refused case expects the list unchanged and no voice made.
  bool refused;
  bool instance_stopped, slot_stopped;
};

class InstanceLimitTest : public SoundInstanceStepsTest,
                          public ::testing::WithParamInterface<LimitCase> {};

TEST_P(InstanceLimitTest, CountsInstancesAndSlotsThenStopsWhatTheModeSelects) {
  const LimitCase& c = GetParam();
  const uint32_t old = place(kInstancePlaying, 40);
  instance(old).group_key = kGroup;
  instance(old).limit = 2;
  instance(old).level = 0.5f;
  auto& s = guest::at<WaveSlot>(base, wave_slot(kPool, 4));
  if (c.with_slot) {
    s.active = 1u;
    s.state = kSlotPlaying;
    s.group_key = kGroup;
    s.instance_limit = 3u;
  }
  const uint32_t handle = request(c.mode, c.group);
  // Read after the request, so a stopped instance must still be listed: the request marks it as
  // stopping, and a later step takes it out.
  const auto list = listed();
  if (c.refused) {
    EXPECT_EQ(handle, kDead);
    EXPECT_EQ(list, std::vector<uint32_t>{old});
    EXPECT_EQ(platform::audio::Voices().voices().size(), 0u) << "nothing was started";
  } else {
    EXPECT_NE(handle, kDead);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], old);
    EXPECT_EQ(instance(list[1]).handle, handle);
    EXPECT_EQ(instance(list[1]).previous, old);
    EXPECT_EQ(instance(list[1]).state, kInstanceStarted);
  }
  EXPECT_EQ(instance(old).state, c.instance_stopped ? kInstanceStopping : kInstancePlaying);
  // A stop also drops the level to kRest at once; an instance left alone keeps its 0.5.
  EXPECT_EQ(instance(old).level, c.instance_stopped ? kRest : 0.5f);
  if (c.with_slot) {
    EXPECT_EQ(s.state, c.slot_stopped ? kSlotStopRequested : kSlotPlaying);
  }
}

// The new sound counts too: with one playing, limit 2 is refused, and with an instance and a slot
// playing, limit 3 is refused while limit 4 gets in. Limit 4 still stops both older sounds, as
// their own limits of 2 and 3 are lower. Limit 1 is never refused here but stops the whole group,
// and limit 0 neither refuses nor stops.
INSTANTIATE_TEST_SUITE_P(
    Modes, InstanceLimitTest,
    ::testing::Values(
        LimitCase{"full_group_refuses", 0x02, kGroup, false, true, false, false},
        LimitCase{"replace_makes_room", 0x12, kGroup, false, false, true, false},
        LimitCase{"slot_counts_toward_the_limit", 0x03, kGroup, true, true, false, false},
        LimitCase{"replace_stops_instances_and_slots", 0x13, kGroup, true, false, true, true},
        LimitCase{"room_left_stops_those_below_the_limit", 0x04, kGroup, true, false, true, true},
        LimitCase{"limit_one_is_exclusive", 0x01, kGroup, true, false, true, true},
        LimitCase{"no_limit_stops_nothing", 0x00, kGroup, true, false, false, false},
        LimitCase{"no_group_counts_nothing", 0x02, kDead, true, false, false, false}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST_F(SoundInstanceStepsTest, FullHeapGivesMinusOneAfterTheGroupWasStopped) {
  const uint32_t old = place(kInstancePlaying, 40);
  instance(old).group_key = kGroup;
  instance(old).limit = 1;
  // Takes blocks until the heap gives 0, so the request finds no room for its instance.
  for (;;) {
    ctx.r3 = kInstanceHeap;
    ctx.r4 = sizeof(SoundInstance);
    ctx.r5 = 2;
    sub_82751120(ctx, base);
    if (ctx.r3 == 0) break;
  }
  EXPECT_EQ(request(0x01), kDead);
  EXPECT_EQ(listed(), std::vector<uint32_t>{old});
  // The group is stopped before the instance is allocated, so a request that then fails has still
  // silenced the older sound.
  EXPECT_EQ(instance(old).state, kInstanceStopping);
}

TEST_F(SoundInstanceStepsTest, PreparedCueIsRegisteredStartedAndFollowsAPause) {
  // The third argument is the cue's state: 0x2 is still preparing and 0x4 is prepared. The step
  // must leave the first instance waiting and start the second.
  const uint32_t preparing = place(kInstanceStarted, 1, 0x2);
  const uint32_t ready = place(kInstanceStarted, 2, 0x4);
  const uint32_t playing = place(kInstancePlaying, 3, 0x4);
  guest::at<AudioDevice>(base, kAudioDevice).paused = 1u;
  step(sub_8274A5B0);
  // The record registered with the engine is embedded in the instance at +960, so its address
  // identifies the instance.
  EXPECT_EQ(registered, std::vector<uint32_t>{ready + 960});
  EXPECT_EQ(starts, std::vector<uint32_t>{instance(ready).cue});
  EXPECT_EQ(instance(ready).state, kInstancePlaying);
  EXPECT_EQ(instance(preparing).state, kInstanceStarted);
  EXPECT_EQ(category_pauses.size(), 2u);
  EXPECT_EQ(listed(), (std::vector<uint32_t>{preparing, ready, playing}));
}

TEST_F(SoundInstanceStepsTest, FailingRegistrationOrStartRemovesTheInstance) {
  for (const bool start_fails : {false, true}) {
    SCOPED_TRACE(start_fails);
    registered.clear();
    unregistered.clear();
    // The first pass fails the registration, the second lets it succeed and fails the start.
    register_result = start_fails ? 0 : -1;
    start_result = start_fails ? -1 : 0;
    const uint32_t failing = place(kInstanceStarted, 5, 0x4);
    // Placed behind the failing instance, so the step has to carry on past a node it has just
    // removed.
    const uint32_t next = place(kInstancePlaying, 6);
    step(sub_8274A5B0);
    EXPECT_TRUE(removed.count(failing));
    EXPECT_EQ(listed().back(), next) << "the walk goes on with the successor";
    // Only a registration that succeeded is taken back: nothing in the first pass, one record in
    // the second.
    EXPECT_EQ(unregistered,
              start_fails ? std::vector<uint32_t>{failing + 960} : std::vector<uint32_t>{});
  }
}

TEST_F(SoundInstanceStepsTest, StopRequestStopsTheCueOnceAndTheEndEventRemovesAStoppedOne) {
  const uint32_t asked = place(kInstanceStopping, 1, 0x0);
  // State bit 0x20 reports a cue that has already stopped. This instance is neither stopped again
  // nor removed until its end event is signalled.
  const uint32_t stopped = place(kInstanceStopping, 2, 0x20);
  const uint32_t playing = place(kInstancePlaying, 3, 0x0);
  step(sub_8274A6E8);
  EXPECT_EQ(stops, std::vector<uint32_t>{instance(asked).cue});
  EXPECT_EQ(unregistered, std::vector<uint32_t>{asked + 960});
  EXPECT_EQ(removed, std::set<uint32_t>{asked});
  EXPECT_EQ(listed(), (std::vector<uint32_t>{stopped, playing}));

  step(sub_8274A6E8);
  EXPECT_EQ(stops.size(), 1u) << "a cue that reports stopped is not stopped again";
  // The event is still unsignalled, so this pass must remove nothing; the same step after the
  // signal removes the instance.
  step(sub_8274A7E8);
  EXPECT_EQ(listed(), (std::vector<uint32_t>{stopped, playing}));
  signal(instance(stopped).end_event);
  step(sub_8274A7E8);
  EXPECT_EQ(listed(), std::vector<uint32_t>{playing});
}

TEST_F(SoundInstanceStepsTest, EndedInstancesLeaveInAnyState) {
  const uint32_t idle = place(kInstanceIdle, 1, 0, true);
  const uint32_t waiting = place(kInstanceStarted, 2, 0, false);
  const uint32_t playing = place(kInstancePlaying, 3, 0, true);
  // The end event alone decides: the idle and the playing instance go because theirs are
  // signalled, while the started one stays.
  step(sub_8274A7E8);
  EXPECT_EQ(removed, (std::set<uint32_t>{idle, playing}));
  EXPECT_EQ(listed(), std::vector<uint32_t>{waiting});
  EXPECT_EQ(guest::at<SoundInstanceList>(base, kList).count, 1);
}

TEST_F(SoundInstanceStepsTest, FadeOfThreeFramesLandsAndThenAsksToStop) {
  const uint32_t at = place(kInstancePlaying, 1);
  const uint32_t waiting = place(kInstanceStarted, 2);
  for (uint32_t i : {at, waiting}) {
    instance(i).level = 1.0f;
    instance(i).target_level = 0.0f;
    instance(i).fade_frames = 3u;
    instance(i).stop_when_faded = 1u;
  }
  // A pass moves the level by the remaining distance divided by the frames left: 1 becomes 2/3,
  // then 1/3, then 0. The expected values are computed in the same float steps because they are
  // compared exactly.
  const float first = 1.0f - 1.0f / 3.0f;
  std::vector<float> levels;
  std::vector<uint32_t> states;
  for (int pass = 0; pass < 3; ++pass) {
    step(sub_8274A888);
    levels.push_back(instance(at).level);
    states.push_back(instance(at).state);
  }
  EXPECT_EQ(levels, (std::vector<float>{first, first - first / 2.0f, 0.0f}));
  // The stop is requested in the very pass that reaches the target, not one frame later.
  EXPECT_EQ(states, (std::vector<uint32_t>{kInstancePlaying, kInstancePlaying, kInstanceStopping}));
  EXPECT_EQ(instance(waiting).level, 1.0f) << "only playing instances fade";
  EXPECT_EQ(instance(waiting).state, kInstanceStarted);
}

TEST_F(SoundInstanceStepsTest, PositionalVolumesUseTheInstancesFieldsAndCategories) {
  put_f32(0x8228B9B0, 1.0f);
  guest::at<AudioDevice>(base, kAudioDevice).effect_ready = 1u;
  const uint32_t at = place(kInstancePlaying, 1);
  auto& i = instance(at);
  i.level = 0.5f;
  i.word568 = 2u;  // category
  i.word572 = 1u;  // with category 3
  // The gains multiply with the instance's level: 0.5 * 0.25 * 0.5 = 0.0625, which is g below.
  set_category(2, 0.5f);
  set_category(3, 0.25f);
  i.scalar_source = 0u;
  i.scalar = 0.25f;  // the send share
  i.voices[0] = voice();
  i.voices[1] = voice();
  const uint32_t idle = place(kInstanceIdle, 2);
  step(sub_8274A980, 0.03);

  const float g = 0.5f * 0.25f * 0.5f;
  std::array<float, 6> direct{}, send{};
  for (int j = 0; j < 6; ++j) {
    // The direct path gets what the 0.25 send share leaves of kFull. The arrays are compared for
    // exact equality, so the order of the factors matters: another grouping could round
    // differently.
    direct[j] = (kFull - 0.25f) * direct_factors[0][j] * 1.0f * g;
    send[j] = send_factors[0][j] * 0.25f * 1.0f * g;
  }
  ASSERT_EQ(maps.size(), 2u);
  EXPECT_EQ(maps[0].voice, i.voices[0]);
  EXPECT_EQ(maps[0].sources[0].second, direct);
  EXPECT_EQ(maps[1].voice, i.voices[1]);
  EXPECT_EQ(maps[1].sources[0].second, send);
  // The idle instance gets no update and its frame counter stays 0; the playing one is passed the
  // elapsed time.
  EXPECT_EQ(updates, (std::vector<std::pair<uint32_t, double>>{{at, 0.03}}));
  EXPECT_EQ(instance(at).frame_counter, 1u);
  EXPECT_EQ(instance(idle).frame_counter, 0u);
}

TEST_F(SoundInstanceStepsTest, OutputSwitchStopsOnlyTheStereoPathAfterItsCalculator) {
  for (const uint32_t stereo : {1u, 0u}) {
    SCOPED_TRACE(stereo);
    maps.clear();
    calculator_calls.clear();
    updates.clear();
    const uint32_t at = place(kInstancePlaying, 1);
    instance(at).stereo = stereo;
    // With this word set, a stereo instance ends its turn after the calculator and sets no
    // volumes, though it is still updated and counted. A mono instance goes on and sets both
    // voices.
    instance(at).word500 = 1u;
    instance(at).voices[0] = voice();
    instance(at).voices[1] = voice();
    step(sub_8274A980);
    EXPECT_EQ(calculator_calls.size(), 1u);
    EXPECT_EQ(updates.size(), 1u);
    EXPECT_EQ(instance(at).frame_counter, 1u);
    EXPECT_EQ(maps.size(), stereo ? 0u : 2u);
    // Takes the instance out again, so the second pass starts with an empty list and its counts of
    // 1 hold.
    ctx.r3 = kList;
    ctx.r4 = at;
    sub_82752138(ctx, base);
  }
}

TEST_F(SoundInstanceStepsTest, DeadInstancesAreRemovedByEachStepInItsStates) {
  struct Case {
    const char* name;
    void (*fn)(PPCContext&, uint8_t*);
    std::set<uint32_t> removed_states;
  };
  // The start step removes dead instances in state 2 only, the positional step spares state 1, and
  // the other three remove them in all four states.
  const Case cases[] = {{"start", sub_8274A5B0, {2}},
                        {"stop", sub_8274A6E8, {1, 2, 3, 4}},
                        {"ended", sub_8274A7E8, {1, 2, 3, 4}},
                        {"fade", sub_8274A888, {1, 2, 3, 4}},
                        {"positional", sub_8274A980, {2, 3, 4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    removed.clear();
    std::map<uint32_t, uint32_t> by_state;
    // The end event is left unsignalled, so in the "ended" step it is the dead handle that causes
    // the removal.
    for (uint32_t state = 1; state <= 4; ++state) by_state[state] = place(state, kDead);
    step(c.fn);
    for (const auto& [state, at] : by_state) {
      // Both sides are 0 or 1, so this catches an instance wrongly kept as well as one wrongly
      // removed.
      EXPECT_EQ(removed.count(at), c.removed_states.count(state)) << "state " << state;
    }
    // listed() returns a copy, so removing the instances does not disturb this loop.
    for (uint32_t at : listed()) {
      ctx.r3 = kList;
      ctx.r4 = at;
      sub_82752138(ctx, base);
    }
  }
  // Dead instances are dropped without their cues being started or stopped.
  EXPECT_TRUE(stops.empty());
  EXPECT_TRUE(starts.empty());
}

}  // namespace
}  // namespace velra::test
