// The local talker: adding and registering it, the voice permission, the
// muted flag's start and stop of processing, the talking counter and the
// removal.
#include "online/network/voice_chat_fixture.h"

namespace velra::test {
namespace {

using game::online::kLocalTalkers;
using game::online::kVoiceChat;

// The voice chat object has room for one local talker, so the tests read everything from item 0. A
// user index of 254 in that item means it holds no valid talker.
class VoiceTalkerTest : public VoiceChatTest {
 protected:
  game::online::LocalTalker& local() { return chat().local.items[0]; }
};

// Adding runs in two stages: engine entry 8 registers the user, then the permission check may
// clear the muted flag through entry 3. Entry 3 is reached here because the active user, 1, is
// also the talker.
TEST_F(VoiceTalkerTest, AddingRegistersTheUserOnceAndOnlyThePermissionSwitchesTheVoiceOn) {
  start_engine();
  user().user_index = 1;
  EXPECT_EQ(call(sub_8252F0B8, kLocalTalkers, 1), 0u);
  EXPECT_EQ(engine_calls, (std::vector<EngineCall>{{8, 1, 0, 0, 0}, {3, 1, 0x8203BD78, 1, 0}}));
  EXPECT_EQ(chat().local.count.get(), 1u);
  EXPECT_EQ(local().table.get(), game::online::kLocalTalkerTable);
  EXPECT_EQ(local().user_index.get(), 1u);
  EXPECT_EQ(local().registered.get(), 1u);
  EXPECT_EQ(local().muted.get(), 0u);

  engine_calls.clear();
  EXPECT_EQ(call(sub_8252F0B8, kLocalTalkers, 1), 0u) << "the same user again";
  // The second user is refused before the engine is asked, so the first talker keeps its place and
  // its index.
  EXPECT_EQ(call(sub_8252F0B8, kLocalTalkers, 2), 0x80004005u) << "one local talker only";
  EXPECT_TRUE(engine_calls.empty());
  EXPECT_EQ(local().user_index.get(), 1u);

  // Without the permission a new talker stays muted: nothing is started.
  chat().local.count = 0;
  // Resetting the count is not enough: registration refuses a talker whose index is still valid,
  // so the index goes back to 254 as well.
  local().user_index = 254;
  // The active user is now 0 while the talker is user 1, so the permission check fails after a
  // registration that succeeds.
  user().user_index = 0;
  engine_calls.clear();
  EXPECT_EQ(call(sub_8252F0B8, kLocalTalkers, 1), 0u);
  EXPECT_EQ(entries_called(), (std::vector<uint32_t>{8}));
  EXPECT_EQ(local().muted.get(), 1u);
}

// Each refusal has to leave the talker as it was, with the same index, registered still 0 and no
// voice started, so that a later attempt starts from a known state.
TEST_F(VoiceTalkerTest, RegistrationRefusals) {
  struct Case {
    uint32_t user;
    uint32_t talker_user;  // the talker's index before
    bool engine;
    uint32_t engine_answer;
    uint32_t result;
  };
  const Case cases[] = {
      {4, 254, true, 0, 0x80004005},           // no such user
      {1, 2, true, 0, 0x80004005},             // the talker is valid already
      {1, 254, false, 0, 0x80004003},          // no engine
      {1, 254, true, 0x8007000E, 0x8007000E},  // the engine's own error
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.user << " " << c.talker_user);
    chat().engine = c.engine ? kEngine : 0;
    // The engine's answer to entry 8 is handed back unchanged, as 0x8007000E in the last case
    // shows. The first three cases are refused whatever this value is.
    engine_result[8] = c.engine_answer;
    local().user_index = c.talker_user;
    local().registered = 0;
    engine_calls.clear();
    EXPECT_EQ(call(sub_8252EC58, kLocalTalkers, c.user), c.result);
    EXPECT_EQ(local().user_index.get(), c.talker_user);
    EXPECT_EQ(local().registered.get(), 0u);
    EXPECT_EQ(calls_of(3).size(), 0u);
  }
  // Adding without an engine leaves the storage empty.
  chat().engine = 0;
  // The add routine passes on the registration's error and leaves the count at 0, so a failed add
  // does not use up the single place.
  local().user_index = 254;
  EXPECT_EQ(call(sub_8252F0B8, kLocalTalkers, 0), 0x80004003u);
  EXPECT_EQ(chat().local.count.get(), 0u);
}

// Privilege 252 is looked up first and 251 is the fallback. An entry passes only with both granted
// and succeeded set, and the search stops at the first entry with the id, so a later duplicate
// cannot change the answer.
TEST_F(VoiceTalkerTest, PermissionNeedsTheActiveUserAndAGrantedCheckedPrivilege) {
  struct Privilege {
    uint32_t id, granted, succeeded;
  };
  struct Case {
    const char* what;
    uint32_t active;
    std::vector<Privilege> table;
    uint32_t muted;
  };
  const Case cases[] = {
      {"252 granted", 2, {{252, 1, 1}}, 0},
      {"252 refused, 251 granted", 2, {{252, 0, 1}, {7, 1, 1}, {251, 1, 1}}, 0},
      {"252 unchecked, 251 refused", 2, {{252, 1, 0}, {251, 0, 1}}, 1},
      {"only the first 252 counts", 2, {{252, 0, 1}, {252, 1, 1}}, 1},
      {"not the active user", 0, {{252, 1, 1}, {251, 1, 1}}, 1},
      {"no active user", 9, {{252, 1, 1}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All ten entries are zeroed first, or rows of a longer table from an earlier case would still
    // be found.
    for (uint32_t i = 0; i < 10; ++i) privilege(i, 0, 0, 0);
    for (uint32_t i = 0; i < c.table.size(); ++i)
      privilege(i, c.table[i].id, c.table[i].granted, c.table[i].succeeded);
    user().user_index = c.active;
    start_engine();
    // The talker is user 2 and starts muted, so a granted permission shows as one start (entry 3)
    // and a refusal as no engine call at all.
    put_local(2, 1);
    engine_calls.clear();
    call(sub_8252EB38, kLocalTalkers);
    EXPECT_EQ(local().muted.get(), c.muted);
    EXPECT_EQ(entries_called(), c.muted == 0 ? std::vector<uint32_t>{3} : std::vector<uint32_t>{});
  }
}

// The flag is written after the engine has answered. A failed start therefore leaves 1 in place,
// and a stop without an engine leaves 0, so the flag keeps matching what the engine really does.
TEST_F(VoiceTalkerTest, MutedFlagFollowsOnlyASuccessfulStartOrStop) {
  struct Case {
    const char* what;
    uint32_t user;  // 254: not valid
    uint32_t muted, wanted;
    bool engine;
    uint32_t answer;
    std::vector<EngineCall> expected;
    uint32_t muted_after;
  };
  const Case cases[] = {
      {"on", 3, 1, 0, true, 0, {{3, 3, 0x8203BD78, 1, 0}}, 0},
      {"off", 3, 0, 1, true, 0, {{4, 3, 0x8203BD78, 1, 0}}, 1},
      {"already on", 3, 0, 0, true, 0, {}, 0},
      {"a failed start", 3, 1, 0, true, 0x80004005, {{3, 3, 0x8203BD78, 1, 0}}, 1},
      {"a stop without an engine", 3, 0, 1, false, 0, {}, 0},
      {"a talker that is not valid is muted", 254, 0, 1, true, 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    chat().engine = c.engine ? kEngine : 0;
    // Start is entry 3 and stop is entry 4. Both get the same answer because a case reaches at
    // most one of them.
    engine_result[3] = engine_result[4] = c.answer;
    put_local(c.user, c.muted);
    engine_calls.clear();
    call(sub_8252EE50, kLocalTalkers, c.wanted);
    EXPECT_EQ(engine_calls, c.expected);
    EXPECT_EQ(local().muted.get(), c.muted_after);
  }
  chat().engine = 0;
  EXPECT_EQ(call(sub_82530150, kVoiceChat, 0, 0x8203BD78, 1), 0x80004003u);
}

// The counter holds the length of the current run of talking frames: one silent frame sets it to
// 0, and the next talking frame begins again at 1.
TEST_F(VoiceTalkerTest, TalkingCounterCountsTalkingFramesAndStopsAtTheTop) {
  start_engine();
  put_local(1, 0);
  const bool frames[] = {true, true, true, false, true};
  const uint32_t counts[] = {1, 2, 3, 0, 1};
  for (size_t i = 0; i < std::size(frames); ++i) {
    local_talking = frames[i] ? std::set<uint32_t>{1} : std::set<uint32_t>{};
    call(sub_8252E948, kLocalTalkers);
    EXPECT_EQ(local().talking.get(), counts[i]) << "frame " << i;
  }
  local_talking = {1};
  // From 0xFFFFFFFE the first call reaches 0xFFFFFFFF and the second stays there. Wrapping to 0
  // would make a long talker look silent.
  local().talking = 0xFFFFFFFE;
  call(sub_8252E948, kLocalTalkers);
  call(sub_8252E948, kLocalTalkers);
  EXPECT_EQ(local().talking.get(), 0xFFFFFFFFu);
  // A talker that is not valid does not ask the engine and counts 0.
  local().user_index = 254;
  engine_calls.clear();
  call(sub_8252E948, kLocalTalkers);
  EXPECT_EQ(local().talking.get(), 0u);
  EXPECT_TRUE(engine_calls.empty());
}

// Only the index is reset to 254. The talking count, muted flag and registered flag keep their old
// values, so validity has to be read from the index and not from the registered flag.
TEST_F(VoiceTalkerTest, UnregisterTakesAValidTalkerOffTheEngineOnly) {
  start_engine();
  put_local(2, 0);
  local().talking = 7;
  call(sub_8252ED28, kLocalTalkers);
  EXPECT_EQ(engine_calls, (std::vector<EngineCall>{{9, 2, 0, 0, 0}}));
  EXPECT_EQ(local().user_index.get(), 254u);
  EXPECT_EQ(local().talking.get(), 7u);
  EXPECT_EQ(local().muted.get(), 0u);
  EXPECT_EQ(local().registered.get(), 1u);
  engine_calls.clear();
  // With the index at 254 a second removal finds no valid talker and makes no engine call.
  call(sub_8252ED28, kLocalTalkers);
  EXPECT_TRUE(engine_calls.empty());
}

}  // namespace
}  // namespace velra::test
