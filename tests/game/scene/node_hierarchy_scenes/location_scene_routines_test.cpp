// The routines of the location scene classes A1 to D and their shared
// services stand in the game's function table once each, every one with a
// host function of its own.
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>

#include "game_test.h"

namespace velra::test {
namespace {

// In ascending order. The fixed size guards the list: an extra address does not compile, and a
// dropped one leaves a trailing 0, which the test reports because address 0 ends the function
// table and is never counted.
constexpr std::array<uint32_t, 140> kLocationSceneRoutines = {
    0x825CA758u, 0x825CA7C8u, 0x825CA7F0u, 0x825CA818u, 0x825CA840u, 0x825CA848u, 0x825CA850u,
    0x825CA860u, 0x825CA8D0u, 0x825CA988u, 0x825CA9F8u, 0x825CAA68u, 0x825CAAF8u, 0x825CAB38u,
    0x825CADA0u, 0x825CAEA8u, 0x825CB168u, 0x825CBAB0u, 0x825CBBC0u, 0x825CBBC8u, 0x825CBCE0u,
    0x825CBDE8u, 0x825CBE50u, 0x825CBF08u, 0x825CC010u, 0x825CC0F0u, 0x825CC170u, 0x825CC2C0u,
    0x825CC370u, 0x825CC3E8u, 0x825CC448u, 0x825CC7E8u, 0x825CC860u, 0x825CCCD8u, 0x825CCD50u,
    0x825CCDC8u, 0x825CCEB0u, 0x825CCFF0u, 0x825CD258u, 0x825CD360u, 0x825CD620u, 0x825CDF68u,
    0x825CE1D0u, 0x825CE2D8u, 0x825CE598u, 0x825CEEE0u, 0x825CF148u, 0x825CF250u, 0x825CF510u,
    0x825CFE58u, 0x825CFE68u, 0x825CFE78u, 0x825CFEC0u, 0x825CFED0u, 0x825CFEE0u, 0x825CFF08u,
    0x825D0068u, 0x825D0160u, 0x825D01B8u, 0x825D0240u, 0x825D0278u, 0x825D04A8u, 0x825D0518u,
    0x825D0578u, 0x825D0690u, 0x825D0698u, 0x825D0768u, 0x825D0890u, 0x825D0988u, 0x825D0F08u,
    0x825D1358u, 0x825D13A8u, 0x825D14C0u, 0x825D1598u, 0x825D1648u, 0x825D16B0u, 0x825D1808u,
    0x825D1900u, 0x825D1C88u, 0x825D1DE8u, 0x825D1EC0u, 0x825D21F8u, 0x825D23E8u, 0x825D25D8u,
    0x825D2C10u, 0x825D2CA8u, 0x825D2D68u, 0x825D2F48u, 0x825D3140u, 0x825D32B0u, 0x825D3330u,
    0x825D3470u, 0x825D3478u, 0x825D36F8u, 0x825D370Cu, 0x825D3710u, 0x825D3828u, 0x825D3830u,
    0x825D3AA0u, 0x825D3CD8u, 0x825D4010u, 0x825D4608u, 0x825D5048u, 0x825D5350u, 0x825D5560u,
    0x825D55D0u, 0x825D5C20u, 0x825D5D30u, 0x825D5D68u, 0x825D5E40u, 0x825D6258u, 0x825D66B8u,
    0x825D6818u, 0x825D6910u, 0x825D6A28u, 0x825D6BC0u, 0x825D6CD8u, 0x825D6D68u, 0x825D6DA0u,
    0x825D6F80u, 0x825D6FD0u, 0x825D7038u, 0x825D7148u, 0x825D7150u, 0x825D71B8u, 0x825D7580u,
    0x825D7670u, 0x825D7858u, 0x825D7938u, 0x825D7AE0u, 0x825D7BB8u, 0x825D7E80u, 0x825D7F90u,
    0x825D80B8u, 0x825D8138u, 0x825D81A8u, 0x825D82F0u, 0x825D8730u, 0x825D8798u, 0x825D88C0u,
};

// One walk over the table counts the listed addresses and gathers their host functions; the checks
// after it then tell missing, repeated and shared entries apart.
TEST(LocationSceneRoutinesTest, EachRoutineStandsInTheFunctionTableOnceWithItsOwnBody) {
  std::map<uint32_t, int> seen;
  std::set<PPCFunc*> bodies;
  for (const orun::GuestFunctionEntry* e = velra::kGuestFunctionTable; e->guest_address != 0; ++e) {
    const auto address = static_cast<uint32_t>(e->guest_address);
    // An address already counted skips the linear search, so only its first entry is looked up; an
    // address outside the list is searched for and dropped.
    if (seen.count(address) != 0 ||
        std::find(kLocationSceneRoutines.begin(), kLocationSceneRoutines.end(), address) !=
            kLocationSceneRoutines.end()) {
      ++seen[address];
      ASSERT_NE(e->host_function, nullptr) << std::hex << address;
      // A set keeps one copy of each pointer, so two addresses with the same host function make it
      // smaller than the list.
      bodies.insert(e->host_function);
    }
  }
  for (const uint32_t address : kLocationSceneRoutines) {
    // Indexing the map with an address not met in the table creates a 0, so a missing routine
    // fails with 0 and a repeated one with 2 or more.
    EXPECT_EQ(seen[address], 1) << std::hex << address;
  }
  // One host function shared by two routines would leave 139 against 140.
  EXPECT_EQ(bodies.size(), kLocationSceneRoutines.size());
}

}  // namespace
}  // namespace velra::test
