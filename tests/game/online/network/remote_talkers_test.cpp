// Remote talkers: adding and registering them against the mute list, their
// playback priority, and their removal.
#include "online/network/voice_chat_fixture.h"

namespace velra::test {
namespace {

using game::online::kRemoteTalkers;
using game::online::kVoiceChat;

// Most tests pass a player id to a remote talker function, then compare the recorded engine calls
// and the stored slots. Entries 10 and 5 register and start a talker, 20 sets its playback
// priority and 11 takes it out again.
class RemoteTalkerTest : public VoiceChatTest {
 protected:
  void SetUp() override {
    VoiceChatTest::SetUp();
    // Both are preconditions of adding a talker: without an engine it is refused with 0x80004003,
    // and the mute list is asked for the local user set here.
    start_engine();
    put_local(0, 0);
  }
  game::online::RemoteTalker& slot(uint32_t i) { return chat().remote.items[i]; }
};

TEST_F(RemoteTalkerTest, AddingRegistersStartsAndPlaysAPlayerNotOnTheMuteList) {
  EXPECT_EQ(call(sub_8252F8F8, kRemoteTalkers, kA), 0u);
  EXPECT_EQ(engine_calls, (std::vector<EngineCall>{
                              {10, kA, 0, 0, 0}, {5, kA, 0x8203BD78, 1, 0}, {20, kA, 0, 0, 0}}));
  EXPECT_EQ(remote_ids(), (std::vector<uint64_t>{kA}));
  EXPECT_EQ(slot(0).muted.get(), 0u);
  EXPECT_EQ(slot(0).table.get(), game::online::kRemoteTalkerTable);

  // Clearing the record here shows that neither a duplicate nor the local id reaches the engine,
  // though the first reports success and the second an error.
  engine_calls.clear();
  EXPECT_EQ(call(sub_8252F8F8, kRemoteTalkers, kA), 0u) << "present already";
  EXPECT_EQ(call(sub_8252F8F8, kRemoteTalkers, kLocalId), 0x80004005u);
  EXPECT_TRUE(engine_calls.empty());
  EXPECT_EQ(call(sub_8252F8F8, kRemoteTalkers, kB), 0u);
  EXPECT_EQ(call(sub_8252F8F8, kRemoteTalkers, kC), 0u);
  engine_calls.clear();
  EXPECT_EQ(call(sub_8252F8F8, kRemoteTalkers, kD), 0x80004005u) << "three at most";
  EXPECT_TRUE(engine_calls.empty());
  EXPECT_EQ(remote_ids(), (std::vector<uint64_t>{kA, kB, kC}));
}

TEST_F(RemoteTalkerTest, TheMuteListDecidesAtRegistrationAndEveryFrameAfter) {
  platform::xam::SetMuted(0, kB, true);
  ASSERT_EQ(call(sub_8252F8F8, kRemoteTalkers, kB), 0u);
  EXPECT_TRUE(calls_of(20).empty()) << "a listed player gets no priority";
  EXPECT_EQ(slot(0).muted.get(), 1u);

  // The rows build on each other, because priority is set only when the list differs from the
  // stored flag. Registration left the flag at 1, so the frames go 1 to 0 (priority 0), 0 to 0 (no
  // call) and 0 to 1 (priority 0xFFFFFFFF).
  const std::pair<bool, std::vector<EngineCall>> frames[] = {
      {false, {{20, kB, 0, 0, 0}}},          // taken off the list
      {false, {}},                           // no change
      {true, {{20, kB, 0, 0xFFFFFFFF, 0}}},  // put back on it
  };
  for (const auto& [listed, priority] : frames) {
    platform::xam::SetMuted(0, kB, listed);
    engine_calls.clear();
    call(sub_8252FED8, kVoiceChat);
    EXPECT_EQ(calls_of(20), priority);
    EXPECT_EQ(slot(0).muted.get(), listed ? 1u : 0u);
  }
}

TEST_F(RemoteTalkerTest, AFailingMuteQueryCountsAsMuted) {
  put_local(5, 0);  // the platform knows no user 5 (asked as 254)
  ASSERT_EQ(call(sub_8252F8F8, kRemoteTalkers, kA), 0u);
  EXPECT_TRUE(calls_of(20).empty());
  EXPECT_EQ(slot(0).muted.get(), 1u);
}

TEST_F(RemoteTalkerTest, AFailedPriorityKeepsTheFlagForTheNextFrame) {
  put_remotes({kA}, {1});
  // The flag records what the engine accepted. Were it cleared despite the refusal, the next frame
  // would see no difference and never try again.
  engine_result[20] = 0x80004005;
  call(sub_8252FED8, kVoiceChat);
  EXPECT_EQ(calls_of(20).size(), 1u);
  EXPECT_EQ(slot(0).muted.get(), 1u);
  engine_result[20] = 0;
  call(sub_8252FED8, kVoiceChat);
  EXPECT_EQ(slot(0).muted.get(), 0u);
}

TEST_F(RemoteTalkerTest, RefusedRegistrationsLeaveTheStorageAndUndoTheEngine) {
  struct Case {
    const char* what;
    bool engine;
    uint32_t add, start;
    uint32_t result;
    std::vector<uint32_t> entries;
  };
  // The engine's own error code is returned. Entry 11 follows only a refused start, since a
  // refused registration leaves nothing to undo.
  const Case cases[] = {
      {"no engine", false, 0, 0, 0x80004003, {}},
      {"registration refused", true, 0x8007000E, 0, 0x8007000E, {10}},
      {"start refused", true, 0, 0x80070057, 0x80070057, {10, 5, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    chat().engine = c.engine ? kEngine : 0;
    engine_result[10] = c.add;
    engine_result[5] = c.start;
    engine_calls.clear();
    EXPECT_EQ(call(sub_8252F8F8, kRemoteTalkers, kA), c.result);
    EXPECT_EQ(entries_called(), c.entries);
    if (!c.entries.empty()) {
      EXPECT_EQ(engine_calls.back().r4, kA);
    }
    // An empty list also matters to the next row: a leftover kA would count as present and return
    // 0 without any engine call.
    EXPECT_EQ(chat().remote.count.get(), 0u);
  }
}

TEST_F(RemoteTalkerTest, RemovingTheMiddleTalkerKeepsTheOrderOfTheOthers) {
  put_remotes({kA, kB, kC}, {0, 1, 0});
  // A marker in a field other than id and mute flag, to show that closing the gap copies the full
  // record.
  slot(2).talking = 9;
  EXPECT_EQ(call(sub_8252FA28, kRemoteTalkers, kLocalId), 0x80004005u);
  EXPECT_EQ(call(sub_8252FA28, kRemoteTalkers, kD), 0x80004005u);
  EXPECT_TRUE(engine_calls.empty());
  EXPECT_EQ(chat().remote.count.get(), 3u);

  EXPECT_EQ(call(sub_8252FA28, kRemoteTalkers, kB), 0u);
  EXPECT_EQ(engine_calls, (std::vector<EngineCall>{{11, kB, 0, 0, 0}}));
  EXPECT_EQ(remote_ids(), (std::vector<uint64_t>{kA, kC}));
  EXPECT_EQ(slot(1).talking.get(), 9u) << "C moved whole";
}

}  // namespace
}  // namespace velra::test
