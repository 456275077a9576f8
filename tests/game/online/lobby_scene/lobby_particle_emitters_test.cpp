// The life of the lobby's particles: the spawn step's predicate, the update
// step's retiring onto the free list, and the depth-less draw's states and
// texture.
#include <cmath>

#include "lobby_particle_test.h"

namespace velra::test {
namespace {

namespace online = game::online;

// Drives the spawn, update and draw steps of one particle group whose callbacks are fakes that log
// or check their arguments. A test links live particles, runs a step through the guest registers,
// then reads the group's live and free lists back from guest memory, so the links themselves are
// under test as well as the values.
class LobbyParticleEmittersTest : public LobbyParticleTest {
 protected:
  static constexpr uint32_t kTable = 0x83102000;
  static constexpr uint32_t kSlotZero = 0x82410900;
  static constexpr uint32_t kUpdate = 0x82410910, kPredicate = 0x82410920, kSpawn = 0x82410930;

  void SetUp() override {
    LobbyParticleTest::SetUp();
    // The group's first word leads to a table whose first word is the routine the draw calls, so
    // the fake is reached by the same two loads as a virtual call.
    put_u32(kGroup, kTable);
    put_u32(kTable, kSlotZero);
    fake(kSlotZero, [this](PPCContext&, uint8_t*) { ++drawn; });
    // The update callback ages its particle by one and sees the step's r4.
    fake(kUpdate, [this](PPCContext& c, uint8_t* b) {
      const uint32_t p = guest::r32(c.r3);
      guest::store_f32(b, p + 92, guest::load_f32(b, p + 92) + 1.0f);
      updated.push_back(p);
      EXPECT_EQ(guest::r32(c.r4), 0x77u);
    });
    // The predicate gets the step's r4 and r6 as its own r3 and r4; 0xB0, the step's r5, goes to
    // the spawn callback alone.
    fake(kPredicate, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(guest::r32(c.r3), 0xA0u);
      EXPECT_EQ(guest::r32(c.r4), 0xC0u);
      c.r3 = allow;
    });
    fake(kSpawn, [this](PPCContext& c, uint8_t*) {
      spawned.push_back({guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5)});
      c.r3 = 0x55;
    });
    put_u32(kGroup + 68, kSpawn);
    put_u32(kGroup + 72, kUpdate);
    put_u32(kGroup + 76, kPredicate);
  }
  // Live particles 0 .. n-1 with their previous links; lifetimes as given,
  // ages 0.
  void live(const std::vector<float>& lifetimes) {
    put_particles(std::vector<Particle>(lifetimes.size()));
    for (uint32_t i = 0; i < lifetimes.size(); ++i) {
      put_f32(particle(i) + 92, 0.0f);
      put_f32(particle(i) + 96, lifetimes[i]);
      put_u32(particle(i) + 112, i == 0 ? 0 : particle(i - 1));
      // A marker in the second vector, which shows later that retiring a particle does not wipe
      // the whole record.
      put_f32(particle(i) + 16, 7.0f);
    }
  }
  void update() {
    ctx.r3 = kGroup;
    ctx.r4 = 0x77;
    ctx.r5 = 0x1234;
    sub_825731B0(ctx, base);
  }
  // Follows the next links from a head and checks each previous link on the way, the head's being
  // 0. The result holds particle indices, and the limit of 8 ends the walk if bad links form a
  // cycle.
  std::vector<uint32_t> list(uint32_t head) const {
    std::vector<uint32_t> out;
    uint32_t prev = 0;
    for (uint32_t p = head; p != 0 && out.size() < 8; p = u32(p + 108)) {
      EXPECT_EQ(u32(p + 112), prev);
      out.push_back((p - kParticles) / 128);
      prev = p;
    }
    return out;
  }
  int drawn = 0;
  uint32_t allow = 1;
  std::vector<uint32_t> updated;
  struct Spawn {
    uint32_t emitter, a, b;
    bool operator==(const Spawn&) const = default;
  };
  std::vector<Spawn> spawned;
};

TEST_F(LobbyParticleEmittersTest, AParticleWhoseAgeReachesItsLifetimeRetiresToTheFreeList) {
  const float nan = std::nanf("");
  // The free list must start empty, or the first particle to retire would not become its head.
  put_u32(kGroup + 8, 0);
  // The callback raises every age from 0 to 1 before the test against the lifetime: 1 has reached
  // 1, so particles 0 and 3 retire, 5 is not reached, and a comparison with NaN is false, so
  // particle 2 stays.
  live({1.0f, 5.0f, nan, 1.0f});
  update();
  EXPECT_EQ(updated.size(), 4u);
  EXPECT_EQ(u32(kGroup + 64), 0x1234u);
  // The first and the last retire: the free list was empty, so the first
  // became its head and the last went second.
  EXPECT_EQ(list(u32(kGroup + 4)), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(list(u32(kGroup + 8)), (std::vector<uint32_t>{0, 3}));
  const uint32_t p = particle(0);
  EXPECT_EQ(guest::load_f32(base, p), 0.0f);
  EXPECT_EQ(guest::load_f32(base, p + 16), 7.0f) << "the second vector stays";
  EXPECT_EQ(guest::load_f32(base, p + 92), 0.0f);
  EXPECT_EQ(guest::load_f32(base, p + 96), 1.0f);
  EXPECT_EQ(u32(p + 104), 1u);
  // Retiring the only live particles leaves none.
  updated.clear();
  put_f32(particle(1) + 96, 2.0f);
  put_f32(particle(2) + 96, 2.0f);
  update();
  EXPECT_EQ(u32(kGroup + 4), 0u);
  // Each retired particle goes in directly behind the head: 0, 3 becomes 0, 1, 3 and then 0, 2, 1,
  // 3.
  EXPECT_EQ(list(u32(kGroup + 8)), (std::vector<uint32_t>{0, 2, 1, 3}));
}

TEST_F(LobbyParticleEmittersTest, TheSpawnStepAsksItsPredicateFirst) {
  for (const uint32_t a : {0u, 1u}) {
    SCOPED_TRACE(a);
    allow = a;
    spawned.clear();
    ctx.r3 = kGroup;
    ctx.r4 = 0xA0;
    ctx.r5 = 0xB0;
    ctx.r6 = 0xC0;
    sub_82573058(ctx, base);
    // A refusal answers 0; otherwise the spawn callback's own result is handed back.
    EXPECT_EQ(guest::r32(ctx.r3), a == 0 ? 0u : 0x55u);
    const std::vector<Spawn> want =
        a == 0 ? std::vector<Spawn>{} : std::vector<Spawn>{Spawn{kGroup, 0xA0, 0xB0}};
    EXPECT_EQ(spawned, want);
  }
}

TEST_F(LobbyParticleEmittersTest, TheDrawWritesNoDepthAndATextureOutsideTheBundleBindsNothing) {
  put_particles({{}});
  // Texture 1 exists, while kResources - kFirstTexture is the first number past the last texture.
  for (const uint32_t number : {1u, kResources - kFirstTexture}) {
    SCOPED_TRACE(number);
    states.clear();
    platform::d3d::CallLog().clear();
    put_u32(kGroup + 20, number);
    ctx.r3 = kGroup;
    ctx.r4 = kBundleRef;
    sub_82573330(ctx, base);
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states[2], (std::pair<uint32_t, uint32_t>{48, 0}));
    EXPECT_EQ(bound_textures(),
              number == 1 ? std::vector<uint32_t>{texture(1)} : std::vector<uint32_t>{});
  }
  // The group is drawn in both rounds, also in the one that binds no texture.
  EXPECT_EQ(drawn, 2);
}

TEST_F(LobbyParticleEmittersTest, DeletingDestructorsPutTheirClassBack) {
  using Routine = void (*)(PPCContext&, uint8_t*);
  const std::pair<Routine, uint32_t> cases[] = {{&sub_825730B0, 0x823BECECu},
                                                {&sub_82576308, 0x823BED0Cu}};
  for (const auto& [routine, table] : cases) {
    // Cleared before each case, so the table found afterwards was written by this routine and not
    // left by the one before.
    put_u32(kGroup, 0);
    ctx.r3 = kGroup;
    ctx.r4 = 0;
    routine(ctx, base);
    EXPECT_EQ(u32(kGroup), table);
    EXPECT_EQ(guest::r32(ctx.r3), kGroup);
  }
}

}  // namespace
}  // namespace velra::test
