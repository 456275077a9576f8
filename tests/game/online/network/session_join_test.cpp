// Joining a found session: the client create's refusals, its platform create
// and completion routine, the join request sent once the create completed,
// and the failures of the host address and of the send.
#include <optional>

#include "online/network/online_stats.h"
#include "online/network/session_moves_fixture.h"
#include "platform/xam/user_contexts.h"

namespace velra::test {
namespace {

namespace on = game::online;

// The three inputs sit 0x100 bytes apart, so the 60 bytes of session information and the 24 bytes
// of slots cannot run into each other.
constexpr uint32_t kInfo = 0x83E40000;
constexpr uint32_t kSlots = 0x83E40100;
constexpr uint32_t kDescription = 0x83E40200;
// Address of the guest platform create. A test that puts a function in `answers` under it decides
// the result itself; without one the offline platform refuses with 1627.
constexpr uint32_t kCreate = 0x829819E0;
constexpr uint64_t kSessionId = 0x5E55100000000077ull;
constexpr uint32_t kHostIp = 0x0A000063;

class SessionJoinTest : public SessionMovesFixture {
 protected:
  void SetUp() override {
    // The base fixture comes first because it sets up the guest memory, NetworkRoot and Matchmaker
    // that the writes below and the tests rely on.
    SessionMovesFixture::SetUp();
    // User contexts are kept by the platform layer, outside the guest memory, so they are cleared
    // here and again in TearDown to keep one test's values from satisfying another's checks.
    platform::xam::ClearUserContexts();
    put_u64(kInfo, kSessionId);
    put_u32(kInfo + 8, kHostIp);  // the host's network address carries its IPv4 address
    put_u8(kDescription + 0, 9);  // title context 6
    put_u8(kDescription + 5, 3);  // title context 1
  }
  void TearDown() override {
    platform::xam::ClearUserContexts();
    SessionMovesFixture::TearDown();
  }
  // Writes the slots as six consecutive 32-bit words in parameter order: game type at +0, context
  // 0 at +4, then open public, open private, filled public and filled private up to +20.
  void put_slots(uint32_t game_type, uint32_t context0, uint32_t open_public, uint32_t open_private,
                 uint32_t filled_public, uint32_t filled_private) {
    const uint32_t words[] = {game_type,    context0,      open_public,
                              open_private, filled_public, filled_private};
    for (uint32_t i = 0; i < 6; ++i) put_u32(kSlots + 4 * i, words[i]);
  }
  // Calls the client create with its five arguments in r3 to r7 and returns the low 32 bits of r3.
  // The registers are loaded anew on each call because the routine overwrites them.
  uint32_t create(uint32_t private_slot) {
    ctx.r3 = kMm;
    ctx.r4 = kInfo;
    ctx.r5 = kSlots;
    ctx.r6 = kDescription;
    ctx.r7 = private_slot;
    sub_82528D98(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Runs the shared completion directly, as if the platform had finished the create with `result`,
  // where 0 means success.
  uint32_t complete(uint32_t result, uint32_t private_slot) {
    ctx.r3 = kMm;
    ctx.r4 = result;
    ctx.r5 = private_slot;
    sub_825290A0(ctx, base);
    return guest::r32(ctx.r3);
  }
  // The Matchmaker as a completed client create leaves it.
  void put_created() {
    // The information lands at +8, so the session id is at kMm + 8 and the host's IPv4 address, 8
    // bytes into it, at kMm + 16. State 69 is what a pending create leaves behind.
    guest::copy_guest(base, kMm + 8, kInfo, 60);
    mm().state = 69;
  }
};

TEST_F(SessionJoinTest, RefusalsReportCode132AndIssueNothing) {
  struct Case {
    const char* what;
    uint32_t user, routine, migration, result, migration_after, phase, reason;
  };
  // A completion routine that is already set marks the Matchmaker as busy. With migration state 9
  // the same refusal moves the migration to 11 and leaves phase 3 and failure reason 0 alone,
  // where the ordinary path goes to phase 15 with reason 1.
  const Case cases[] = {
      {"no user", 4, 0, 0, 1245, 0, 15, 1},
      {"busy", 0, 0x825287C0, 0, 170, 0, 15, 1},
      {"busy while moving to a new host", 0, 0x825287C0, 9, 170, 11, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A refusal changes the phase, pending phase, migration state and failure reason, so each case
    // sets them again before its call.
    root().phase = 3;
    root().pending_phase = on::kNoPendingPhase;
    root().user.user_index = c.user;
    mm().completion_routine = c.routine;
    mm().migration_state = c.migration;
    mm().failure_reason = 0;
    put_slots(1, 0, 2, 0, 1, 0);
    EXPECT_EQ(create(0), c.result);
    EXPECT_EQ(mm().state.get(), 133u);
    EXPECT_EQ(mm().migration_state.get(), c.migration_after);
    EXPECT_EQ(root().phase.get(), c.phase);
    EXPECT_EQ(mm().failure_reason.get(), c.reason);
    // The input holds a non-zero session id, so a 0 here shows that the refusal came before the
    // copy into the Matchmaker.
    EXPECT_EQ(guest::load_u64(base, kMm + 8), 0u) << "nothing copied";
    EXPECT_EQ(count(kCreate), 0u);
  }
}

// Before the platform is asked, the create takes the session information
// and slots and sets the user's contexts from the slots and the
// description (the game type's, the mode's 0, 6, 1 and 0).
TEST_F(SessionJoinTest, CreateTakesTheSessionAndSetsTheContexts) {
  for (const uint32_t game_type : {1u, 0u}) {
    SCOPED_TRACE(game_type);
    root().phase = 3;
    // A routine left over here would turn the call into the busy refusal, 170, before any context
    // is set.
    mm().completion_routine = 0;
    put_slots(game_type, 4, 2, 1, 1, 0);
    // The game type doubles as the private-slot argument, so the two rounds also cover both values
    // of that flag.
    EXPECT_EQ(create(game_type), 1627u) << "the offline platform refuses the session";
    EXPECT_EQ(guest::load_u64(base, kMm + 8), kSessionId);
    EXPECT_EQ(mm().slots.open_private.get(), 1u);
    EXPECT_EQ(mm().slots.filled_public.get(), 1u);
    EXPECT_EQ(platform::xam::UserContext(0, 0x800A), game_type);
    EXPECT_EQ(platform::xam::UserContext(0, 0x800B), 0u);
    // Contexts 6, 1 and 0 expect 9, 3 and 4, three different values, so a mix-up between the
    // description bytes and the slot word would show.
    EXPECT_EQ(platform::xam::UserContext(0, 6), 9u);
    EXPECT_EQ(platform::xam::UserContext(0, 1), 3u);
    EXPECT_EQ(platform::xam::UserContext(0, 0), 4u);
    // A create refused on the spot must leave no completion routine, or the next create would be
    // turned away as busy.
    EXPECT_EQ(mm().completion_routine.get(), 0u);
    EXPECT_EQ(mm().state.get(), 133u);
  }
}

// The client's platform create: flags 0x2E for game type 1, 0x3E (with
// arbitration) for the others; the slot totals are open + filled.
TEST_F(SessionJoinTest, TheClientCreateFlagsFollowTheGameType) {
  struct Case {
    uint32_t game_type;
    uint64_t flags;
  };
  for (const Case& c : {Case{1, 0x2E}, Case{0, 0x3E}, Case{3, 0x3E}}) {
    SCOPED_TRACE(c.game_type);
    root().phase = 3;
    mm().completion_routine = 0;
    // Public slots are 2 open + 1 filled = 3 and private slots 1 open + 2 filled = 3, the last two
    // values expected in `args`.
    put_slots(c.game_type, 0, 2, 1, 1, 2);
    std::vector<uint64_t> args;
    // The answer writes into this round's `args`, so it is installed again in each round, before
    // the create that calls it.
    answers[kCreate] = [&](PPCContext& p, uint8_t*) {
      args = {p.r3, p.r4, p.r5, p.r6};
      p.r3 = 1627;
    };
    EXPECT_EQ(create(0), 1627u);
    EXPECT_EQ(args, (std::vector<uint64_t>{c.flags, 0, 3, 3}));
  }
}

TEST_F(SessionJoinTest, ARefusedCreateReportsCode132) {
  put_slots(1, 0, 2, 0, 1, 0);
  EXPECT_EQ(create(0), 1627u);
  EXPECT_EQ(mm().state.get(), 133u);
  EXPECT_EQ(root().phase.get(), 15u);
  // With no migration under way, the failure report takes the ordinary path: pending phase 6 is
  // recorded and the phase becomes 15.
  EXPECT_EQ(root().pending_phase.get(), 6u);
  EXPECT_EQ(mm().completion_routine.get(), 0u);
}

// The join request: the matchmaking bytes, the local name kept terminated in
// its 16 bytes, and member flags of language, network value and private slot
// (bit 15 only with an accepted invitation as well).
TEST_F(SessionJoinTest, CompletionSendsTheJoinRequestToTheHost) {
  // The local name fills its 16 bytes without a terminator.
  guest::copy_to_guest(base, kRoot + 7040 + 52, "Rina-Sakuragi-17", 16);
  on::online_stats_block(base).state = on::kStatsBlockReady;
  put_u32(on::kContentRevision, 0x1234);  // the session layer version's low byte: 0x34
  // The message carries just the low byte of this word: 0x0156 arrives as 0x56 in byte 22.
  put_u32(0x83C13CC8, 0x0156);
  // The low four bits go into bits 4 to 7 of the member flags: 0xFFC5 gives 5, and 5 << 4 is the
  // 0x50 expected below. The higher bits must not leak into the flags.
  put_u32(0x83C144F0, 0xFFC5);
  // The language comes from the guest's own routine, so the expectation holds whatever language is
  // configured. Its low four bits fill the lowest four flag bits.
  sub_82410800(ctx, base);
  const uint16_t language = guest::r32(ctx.r3) & 0xF;
  struct Case {
    uint32_t private_slot, invitation;
    uint16_t high_bits;
  };
  // An invitation without a private slot adds nothing, a private slot alone gives 0x4000, and the
  // two together give 0x8000 | 0x4000 = 0xC000.
  for (const Case c : {Case{0, 1, 0}, {1, 0, 0x4000}, {1, 1, 0xC000}}) {
    SCOPED_TRACE(testing::Message() << c.private_slot << " " << c.invitation);
    put_created();
    put_u32(kMm + 84, 0);  // the link is down
    put_u32(kRoot + 7400, c.invitation);
    // The ticks read before and after the call bracket the one stored by the send, so the check
    // needs no fixed clock value.
    const uint32_t before = orun::GetTickCountMs();
    EXPECT_EQ(complete(0, c.private_slot), 0u);
    const uint32_t after = orun::GetTickCountMs();
    EXPECT_EQ(mm().state.get(), 72u);
    EXPECT_EQ(mm().host_ip.get(), kHostIp);
    const std::vector<Sent> sent = sends();
    ASSERT_EQ(sent.size(), 1u);
    const Sent& s = sent[0];
    // 2 bytes for the first length field plus the 41 it announces make 43; the second length, at
    // +11, adds nothing. The member flags are the last two bytes, at 41 and 42.
    ASSERT_EQ(s.bytes.size(), 43u);
    EXPECT_EQ(s.to, kHostIp);
    EXPECT_EQ(s.u16(0), 41u);
    EXPECT_EQ(s.bytes[2], 0);
    EXPECT_EQ(s.u64(13), kLocalId);
    EXPECT_EQ(s.bytes[21], 0x34);
    EXPECT_EQ(s.bytes[22], 0x56);
    EXPECT_EQ(s.bytes[23] | s.bytes[24], 0);
    // The name field covers bytes 25 to 40. Building the string stops at the first zero, so a
    // match on 15 characters proves that the sixteenth byte was replaced by the terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&s.bytes[25])), "Rina-Sakuragi-1");
    EXPECT_EQ(s.u16(41), c.high_bits | 0x50 | language);
    EXPECT_NE(s.u64(3), 0u) << "stamped by the send";
    EXPECT_EQ(mm().join_stamp.get(), s.u64(3));
    EXPECT_GE(mm().join_tick.get(), before) << "the 10-second wait counts from the send";
    EXPECT_LE(mm().join_tick.get(), after);
    EXPECT_EQ(u32(kMm + 84), 2u) << "the link comes up, listening";
  }
}

TEST_F(SessionJoinTest, AHostAddressThatCannotBeConvertedClearsTheMatchmaker) {
  struct Case {
    const char* what;
    uint64_t id;
    uint32_t ip, result;
  };
  // The first case has a valid address and fails on the id alone; the second fails on the address
  // alone. 87 is 0x57, which in HRESULT form becomes 0x80070057.
  const Case cases[] = {
      {"no session id", 0, kHostIp, 0x80004005},
      {"no IPv4 address: the platform's 87", kSessionId, 0, 0x80070057},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_created();
    put_u64(kMm + 8, c.id);
    put_u32(kMm + 16, c.ip);
    root().phase = 14;
    mm().failure_reason = 0;
    // Set to 1 beforehand so that the 0 checked after the call can come from nothing but the
    // clear.
    mm().created = 1;
    EXPECT_EQ(complete(0, 0), c.result);
    EXPECT_EQ(mm().created.get(), 0u) << "the Matchmaker is cleared";
    EXPECT_EQ(guest::load_u64(base, kMm + 8), 0u);
    EXPECT_EQ(mm().failure_reason.get(), 1u);
    // Clearing the Matchmaker zeroes its state, so 136 can stand here only if the failure is
    // reported after the clear.
    EXPECT_EQ(mm().state.get(), 136u);
    EXPECT_EQ(root().phase.get(), 15u);
    EXPECT_EQ(root().pending_phase.get(), 6u);
    EXPECT_TRUE(sends().empty());
  }
}

TEST_F(SessionJoinTest, AFailedSendReportsTheJoinFailureWithoutClearing) {
  put_created();
  fail_next_send();
  // This is the socket error "would block", 10035 or 0x2733, in HRESULT form; the completion hands
  // it back unchanged.
  EXPECT_EQ(complete(0, 0), 0x80072733u);
  // Unlike a bad host address, a failed send keeps the session information in the Matchmaker.
  EXPECT_EQ(guest::load_u64(base, kMm + 8), kSessionId);
  EXPECT_EQ(mm().failure_reason.get(), 1u);
  EXPECT_EQ(mm().state.get(), 136u);
  EXPECT_EQ(root().phase.get(), 15u);
  // The join wait must not start when no request went out, so its tick stays 0.
  EXPECT_EQ(mm().join_tick.get(), 0u);
}

TEST_F(SessionJoinTest, AFailedCreateIsReportedThroughCode132) {
  put_created();
  // A failed result is returned as it came and ends in state 133, the same as a create refused on
  // the spot, before any join request is built.
  EXPECT_EQ(complete(0x80004005, 1), 0x80004005u);
  EXPECT_EQ(mm().state.get(), 133u);
  EXPECT_EQ(mm().failure_reason.get(), 1u);
  EXPECT_TRUE(sends().empty());
}

// The private-slot completions pass their flag on.
TEST_F(SessionJoinTest, TheTwoCompletionRoutinesPassTheirPrivateSlotFlag) {
  put_u32(0x83C144F0, 0);
  struct Case {
    void (*routine)(PPCContext&, uint8_t*);
    uint32_t bit;
  };
  for (const Case c : {Case{sub_825292B8, 0}, Case{sub_825292C0, 0x4000}}) {
    put_created();
    // r5 is deliberately not loaded: these routines receive the Matchmaker and the result, and
    // supply the private-slot flag to the shared completion themselves.
    ctx.r3 = kMm;
    ctx.r4 = 0;
    c.routine(ctx, base);
    const std::vector<Sent> sent = sends();
    ASSERT_EQ(sent.size(), 1u);
    // The mask keeps the two top flag bits. No invitation is set in this test, so bit 15 stays
    // clear and the private slot shows as 0x4000 alone.
    EXPECT_EQ(sent[0].u16(41) & 0xC000u, c.bit);
  }
}

// The platform session gets the flags of the game type and the sums of open
// and filled slots; a pending create installs the completion of the case.
TEST_F(SessionJoinTest, CreateIssuesTheClientSessionAndWaitsForItsCompletion) {
  struct Case {
    const char* what;
    uint32_t game_type, private_slot, migration;
    uint32_t flags, routine, handle_word, phase;
  };
  // Migration state 9 takes precedence over the private slot: the third case asks for one, yet
  // gets its own completion routine, a different handle word at +6944, and stays in phase 3
  // instead of moving to 14.
  const Case cases[] = {
      {"game type 1", 1, 0, 0, 0x2E, 0x825292B8, 68, 14},
      {"game type 0, private slot", 0, 1, 0, 0x3E, 0x825292C0, 68, 14},
      {"moving to a new host", 1, 1, 9, 0x2E, 0x825292C8, 6944, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear_calls();
    root().phase = 3;
    // The previous round left its create pending with a routine installed; without this reset the
    // next one would be refused as busy.
    mm().completion_routine = 0;
    mm().migration_state = c.migration;
    put_slots(c.game_type, 4, 2, 1, 1, 0);
    std::vector<uint64_t> args;
    answers[kCreate] = [&](PPCContext& r, uint8_t*) {
      args = {r.r3, r.r4, r.r5, r.r6, r.r7, r.r8, r.r9, r.r10};
      // 997 is the platform's "I/O pending", so the create must keep its completion routine and
      // wait in state 69.
      r.r3 = 997;
    };
    EXPECT_EQ(create(c.private_slot), 997u);
    // Public slots are 2 + 1 = 3 and private slots 1 + 0 = 1. The pointers name places inside the
    // Matchmaker, including its own copy of the session information at +8 rather than the
    // caller's.
    const std::vector<uint64_t> want = {c.flags, 0,       3,         1,
                                        kMm,     kMm + 8, kMm + 196, kMm + c.handle_word};
    EXPECT_EQ(args, want);
    EXPECT_EQ(mm().completion_routine.get(), c.routine);
    EXPECT_EQ(mm().state.get(), 69u);
    EXPECT_EQ(root().phase.get(), c.phase);
    EXPECT_EQ(guest::load_u64(base, kMm + 8), kSessionId);
    EXPECT_EQ(mm().slots.open_private.get(), 1u);
    EXPECT_EQ(platform::xam::UserContext(0, 0x800A), c.game_type);
    EXPECT_EQ(platform::xam::UserContext(0, 0x800B), 0u);
    EXPECT_EQ(platform::xam::UserContext(0, 6), 9u);
    EXPECT_EQ(platform::xam::UserContext(0, 1), 3u);
    EXPECT_EQ(platform::xam::UserContext(0, 0), 4u);
  }
}
}  // namespace
}  // namespace velra::test
