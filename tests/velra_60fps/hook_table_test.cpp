// Every hook of the port is what callers reach at its guest address: the
// function table's entry and the indirect-call resolver's answer.
#include <algorithm>
#include <vector>

#include "hook_rows.h"
#include "native60_test.h"
#include "orun/memory.h"
#include "ppc/ppc_memory.h"

namespace velra::test {
namespace {

// Holds the expected hook and plain body for each guest address and checks that the address leads
// to the hook, both through kGuestFunctionTable and through ResolveIndirectFunction. The first
// test only compares pointers, so no hook is run. The second collects the routine addresses of the
// game::rows tables and looks each one up in the same list, which ties those tables to the pointer
// checks: an address found there is also covered by the first test. The constant kHooks is what
// the two tests share, so they can run in either order.
struct Hook {
  // Key for both lookups. It must not be zero, because a zero address marks the end of
  // kGuestFunctionTable and the search would stop there as if it had found the row.
  uint32_t address;
  // The function that both lookups have to return. Calling it by name also goes through the hook:
  // in the sampler tests sub_825A4E78 gives the snapped rotation at the edge call site.
  PPCFunc* hook;
  // The routine without its hook, kept in the row so that the test can tell the two apart. The
  // sampler tests call __imp__sub_825A4E78 in this way to get the reference rotation before any
  // snap.
  PPCFunc* body;
};

// One row per hook; the files that add hooks add their rows here.
const Hook kHooks[] = {
    {0x8241C360, &sub_8241C360, &__imp__sub_8241C360},
    {0x8241AF08, &sub_8241AF08, &__imp__sub_8241AF08},
    {0x8241D600, &sub_8241D600, &__imp__sub_8241D600},
    {0x82421118, &sub_82421118, &__imp__sub_82421118},
    {0x82421680, &sub_82421680, &__imp__sub_82421680},
    {0x826F90B0, &sub_826F90B0, &__imp__sub_826F90B0},
    {0x82754E68, &sub_82754E68, &__imp__sub_82754E68},
    {0x8273BCA0, &sub_8273BCA0, &__imp__sub_8273BCA0},
    {0x827033A8, &sub_827033A8, &__imp__sub_827033A8},
    {0x82704D00, &sub_82704D00, &__imp__sub_82704D00},
    {0x82705BC8, &sub_82705BC8, &__imp__sub_82705BC8},
    {0x82705D50, &sub_82705D50, &__imp__sub_82705D50},
    {0x82704B40, &sub_82704B40, &__imp__sub_82704B40},
    {0x82703B90, &sub_82703B90, &__imp__sub_82703B90},
    {0x82710F08, &sub_82710F08, &__imp__sub_82710F08},
    {0x827115F8, &sub_827115F8, &__imp__sub_827115F8},
    {0x82711270, &sub_82711270, &__imp__sub_82711270},
    {0x82711D60, &sub_82711D60, &__imp__sub_82711D60},
    {0x82704210, &sub_82704210, &__imp__sub_82704210},
    {0x82704C28, &sub_82704C28, &__imp__sub_82704C28},
    {0x8270AA18, &sub_8270AA18, &__imp__sub_8270AA18},
    {0x827008B8, &sub_827008B8, &__imp__sub_827008B8},
    {0x825C19C8, &sub_825C19C8, &__imp__sub_825C19C8},
    {0x825C27C8, &sub_825C27C8, &__imp__sub_825C27C8},
    {0x8252ABB0, &sub_8252ABB0, &__imp__sub_8252ABB0},
    {0x8252C068, &sub_8252C068, &__imp__sub_8252C068},
    {0x8248D858, &sub_8248D858, &__imp__sub_8248D858},
    {0x82546280, &sub_82546280, &__imp__sub_82546280},
    {0x825C1E88, &sub_825C1E88, &__imp__sub_825C1E88},
    {0x825C2130, &sub_825C2130, &__imp__sub_825C2130},
    {0x8262D0F8, &sub_8262D0F8, &__imp__sub_8262D0F8},
    {0x82492000, &sub_82492000, &__imp__sub_82492000},
    {0x824894C0, &sub_824894C0, &__imp__sub_824894C0},
    {0x825C03E0, &sub_825C03E0, &__imp__sub_825C03E0},
    {0x826713D8, &sub_826713D8, &__imp__sub_826713D8},
    {0x825C2508, &sub_825C2508, &__imp__sub_825C2508},
    {0x827580E0, &sub_827580E0, &__imp__sub_827580E0},
    {0x825C3670, &sub_825C3670, &__imp__sub_825C3670},
    {0x825C32A8, &sub_825C32A8, &__imp__sub_825C32A8},
    {0x8266FBF8, &sub_8266FBF8, &__imp__sub_8266FBF8},
    {0x826696D0, &sub_826696D0, &__imp__sub_826696D0},
    {0x82667130, &sub_82667130, &__imp__sub_82667130},
    {0x82667B00, &sub_82667B00, &__imp__sub_82667B00},
    {0x826715F8, &sub_826715F8, &__imp__sub_826715F8},
    {0x825C93C8, &sub_825C93C8, &__imp__sub_825C93C8},
    {0x825AB408, &sub_825AB408, &__imp__sub_825AB408},
    {0x825C29A0, &sub_825C29A0, &__imp__sub_825C29A0},
    {0x825AB130, &sub_825AB130, &__imp__sub_825AB130},
    {0x82673698, &sub_82673698, &__imp__sub_82673698},
    {0x82538048, &sub_82538048, &__imp__sub_82538048},
    {0x8258E778, &sub_8258E778, &__imp__sub_8258E778},
    {0x825B3E10, &sub_825B3E10, &__imp__sub_825B3E10},
    {0x826FA7D0, &sub_826FA7D0, &__imp__sub_826FA7D0},
    {0x82703AD0, &sub_82703AD0, &__imp__sub_82703AD0},
    {0x824110C0, &sub_824110C0, &__imp__sub_824110C0},
    {0x82411360, &sub_82411360, &__imp__sub_82411360},
    {0x824C0B78, &sub_824C0B78, &__imp__sub_824C0B78},
    {0x8258C910, &sub_8258C910, &__imp__sub_8258C910},
    {0x8258E000, &sub_8258E000, &__imp__sub_8258E000},
    {0x8258E0D8, &sub_8258E0D8, &__imp__sub_8258E0D8},
    {0x8258E500, &sub_8258E500, &__imp__sub_8258E500},
    {0x825A0FD8, &sub_825A0FD8, &__imp__sub_825A0FD8},
    {0x825A4E78, &sub_825A4E78, &__imp__sub_825A4E78},
    {0x82666DA0, &sub_82666DA0, &__imp__sub_82666DA0},
    {0x826676A0, &sub_826676A0, &__imp__sub_826676A0},
    {0x82668CC8, &sub_82668CC8, &__imp__sub_82668CC8},
    {0x82669180, &sub_82669180, &__imp__sub_82669180},
    {0x8273C140, &sub_8273C140, &__imp__sub_8273C140},
    {0x82745140, &sub_82745140, &__imp__sub_82745140},
    {0x82781150, &sub_82781150, &__imp__sub_82781150},
    {0x827D0FB8, &sub_827D0FB8, &__imp__sub_827D0FB8},
    {0x829BD948, &sub_829BD948, &__imp__sub_829BD948},
    {0x829BF270, &sub_829BF270, &__imp__sub_829BF270},
    {0x824C4128, &sub_824C4128, &__imp__sub_824C4128},
    {0x824C41A0, &sub_824C41A0, &__imp__sub_824C41A0},
    {0x824C4450, &sub_824C4450, &__imp__sub_824C4450},
    {0x824C6F58, &sub_824C6F58, &__imp__sub_824C6F58},
    {0x824D8B98, &sub_824D8B98, &__imp__sub_824D8B98},
    {0x8258CC00, &sub_8258CC00, &__imp__sub_8258CC00},
    {0x8258ED90, &sub_8258ED90, &__imp__sub_8258ED90},
    {0x8258EE40, &sub_8258EE40, &__imp__sub_8258EE40},
    {0x8258EEF0, &sub_8258EEF0, &__imp__sub_8258EEF0},
    {0x8258EFA0, &sub_8258EFA0, &__imp__sub_8258EFA0},
    {0x825A0060, &sub_825A0060, &__imp__sub_825A0060},
    {0x825A37D8, &sub_825A37D8, &__imp__sub_825A37D8},
    {0x82687B38, &sub_82687B38, &__imp__sub_82687B38},
    {0x82688388, &sub_82688388, &__imp__sub_82688388},
    {0x826886D0, &sub_826886D0, &__imp__sub_826886D0},
    {0x826496A0, &sub_826496A0, &__imp__sub_826496A0},
    {0x82695940, &sub_82695940, &__imp__sub_82695940},
    {0x8274B3E0, &sub_8274B3E0, &__imp__sub_8274B3E0},
    {0x82782C60, &sub_82782C60, &__imp__sub_82782C60},
    {0x82782F78, &sub_82782F78, &__imp__sub_82782F78},
    {0x82783210, &sub_82783210, &__imp__sub_82783210},
    // Watercraft race, water and character motion pacing.
    {0x82659568, &sub_82659568, &__imp__sub_82659568},
    {0x82657020, &sub_82657020, &__imp__sub_82657020},
    {0x826572A0, &sub_826572A0, &__imp__sub_826572A0},
    {0x82657B60, &sub_82657B60, &__imp__sub_82657B60},
    {0x8250A118, &sub_8250A118, &__imp__sub_8250A118},
    {0x82634EB0, &sub_82634EB0, &__imp__sub_82634EB0},
    {0x82631818, &sub_82631818, &__imp__sub_82631818},
    {0x82631908, &sub_82631908, &__imp__sub_82631908},
    {0x82640B70, &sub_82640B70, &__imp__sub_82640B70},
    {0x82630458, &sub_82630458, &__imp__sub_82630458},
    {0x82643028, &sub_82643028, &__imp__sub_82643028},
    {0x82633FE0, &sub_82633FE0, &__imp__sub_82633FE0},
    {0x8263B1A0, &sub_8263B1A0, &__imp__sub_8263B1A0},
    {0x8263C310, &sub_8263C310, &__imp__sub_8263C310},
    {0x82642E08, &sub_82642E08, &__imp__sub_82642E08},
    {0x826448A8, &sub_826448A8, &__imp__sub_826448A8},
    {0x8263D340, &sub_8263D340, &__imp__sub_8263D340},
    {0x82638CE0, &sub_82638CE0, &__imp__sub_82638CE0},
    {0x826328D8, &sub_826328D8, &__imp__sub_826328D8},
    {0x82513158, &sub_82513158, &__imp__sub_82513158},
    {0x82510218, &sub_82510218, &__imp__sub_82510218},
    {0x82513930, &sub_82513930, &__imp__sub_82513930},
    {0x825153A0, &sub_825153A0, &__imp__sub_825153A0},
    {0x8262C8C0, &sub_8262C8C0, &__imp__sub_8262C8C0},
    // Winnings, timing consumers, the water slide.
    {0x82433740, &sub_82433740, &__imp__sub_82433740},
    {0x82433CD0, &sub_82433CD0, &__imp__sub_82433CD0},
    {0x82435360, &sub_82435360, &__imp__sub_82435360},
    {0x82455330, &sub_82455330, &__imp__sub_82455330},
    {0x82459010, &sub_82459010, &__imp__sub_82459010},
    {0x82459698, &sub_82459698, &__imp__sub_82459698},
    {0x8245D4E0, &sub_8245D4E0, &__imp__sub_8245D4E0},
    {0x8245DE40, &sub_8245DE40, &__imp__sub_8245DE40},
    {0x826A7748, &sub_826A7748, &__imp__sub_826A7748},
    {0x8245E628, &sub_8245E628, &__imp__sub_8245E628},
    {0x8244B348, &sub_8244B348, &__imp__sub_8244B348},
    {0x824F19F0, &sub_824F19F0, &__imp__sub_824F19F0},
    {0x82699980, &sub_82699980, &__imp__sub_82699980},
    {0x826CAAA8, &sub_826CAAA8, &__imp__sub_826CAAA8},
    {0x825A4550, &sub_825A4550, &__imp__sub_825A4550},
    {0x825B0050, &sub_825B0050, &__imp__sub_825B0050},
    {0x825F3110, &sub_825F3110, &__imp__sub_825F3110},
    {0x825B7C08, &sub_825B7C08, &__imp__sub_825B7C08},
    {0x825E04C8, &sub_825E04C8, &__imp__sub_825E04C8},
    {0x82605298, &sub_82605298, &__imp__sub_82605298},
    {0x8265E7B8, &sub_8265E7B8, &__imp__sub_8265E7B8},
    {0x82740E08, &sub_82740E08, &__imp__sub_82740E08},
    {0x826A4288, &sub_826A4288, &__imp__sub_826A4288},
    {0x826A4AB8, &sub_826A4AB8, &__imp__sub_826A4AB8},
    {0x826A4800, &sub_826A4800, &__imp__sub_826A4800},
    {0x826A4CF0, &sub_826A4CF0, &__imp__sub_826A4CF0},
    {0x826A4E00, &sub_826A4E00, &__imp__sub_826A4E00},
    {0x826A75A8, &sub_826A75A8, &__imp__sub_826A75A8},
    {0x826A7C70, &sub_826A7C70, &__imp__sub_826A7C70},
    {0x826A69A8, &sub_826A69A8, &__imp__sub_826A69A8},
    {0x825F83D0, &sub_825F83D0, &__imp__sub_825F83D0},
    {0x826F42B0, &sub_826F42B0, &__imp__sub_826F42B0},
    {0x826F43F0, &sub_826F43F0, &__imp__sub_826F43F0},
    {0x826F4518, &sub_826F4518, &__imp__sub_826F4518},
    {0x826F4650, &sub_826F4650, &__imp__sub_826F4650},
    {0x826F46C8, &sub_826F46C8, &__imp__sub_826F46C8},
    {0x826A3440, &sub_826A3440, &__imp__sub_826A3440},
    {0x826A34C8, &sub_826A34C8, &__imp__sub_826A34C8},
    {0x825B0028, &sub_825B0028, &__imp__sub_825B0028},
    {0x82417810, &sub_82417810, &__imp__sub_82417810},
    {0x82421CF8, &sub_82421CF8, &__imp__sub_82421CF8},
    {0x82430628, &sub_82430628, &__imp__sub_82430628},
    {0x82424558, &sub_82424558, &__imp__sub_82424558},
    {0x82606B98, &sub_82606B98, &__imp__sub_82606B98},
    // Direct3D device hooks.
    {0x82703438, &sub_82703438, &__imp__sub_82703438},
    {0x82703768, &sub_82703768, &__imp__sub_82703768},
    {0x82708CC0, &sub_82708CC0, &__imp__sub_82708CC0},
    {0x827088B8, &sub_827088B8, &__imp__sub_827088B8},
    {0x826F86D0, &sub_826F86D0, &__imp__sub_826F86D0},
    {0x826F7BE8, &sub_826F7BE8, &__imp__sub_826F7BE8},
    {0x826F9E58, &sub_826F9E58, &__imp__sub_826F9E58},
    {0x826FA358, &sub_826FA358, &__imp__sub_826FA358},
    {0x826F6CA0, &sub_826F6CA0, &__imp__sub_826F6CA0},
    {0x8254F378, &sub_8254F378, &__imp__sub_8254F378},
    {0x8254FD08, &sub_8254FD08, &__imp__sub_8254FD08},
    {0x82612778, &sub_82612778, &__imp__sub_82612778},
    {0x825E6900, &sub_825E6900, &__imp__sub_825E6900},
    {0x82418280, &sub_82418280, &__imp__sub_82418280},
    {0x82418AA8, &sub_82418AA8, &__imp__sub_82418AA8},
    {0x82417ED8, &sub_82417ED8, &__imp__sub_82417ED8},
    {0x824183F0, &sub_824183F0, &__imp__sub_824183F0},
    {0x8241A630, &sub_8241A630, &__imp__sub_8241A630},
    {0x824187E0, &sub_824187E0, &__imp__sub_824187E0},
    {0x824186C8, &sub_824186C8, &__imp__sub_824186C8},
    {0x8241CD58, &sub_8241CD58, &__imp__sub_8241CD58},
    {0x8241D038, &sub_8241D038, &__imp__sub_8241D038},
    {0x82431050, &sub_82431050, &__imp__sub_82431050},
    {0x8241B1E0, &sub_8241B1E0, &__imp__sub_8241B1E0},
    {0x8241B640, &sub_8241B640, &__imp__sub_8241B640},
    {0x8241EB78, &sub_8241EB78, &__imp__sub_8241EB78},
    {0x8241B748, &sub_8241B748, &__imp__sub_8241B748},
    {0x8241D278, &sub_8241D278, &__imp__sub_8241D278},
    {0x8241E330, &sub_8241E330, &__imp__sub_8241E330},
    {0x8241BFE0, &sub_8241BFE0, &__imp__sub_8241BFE0},
    {0x8241BC30, &sub_8241BC30, &__imp__sub_8241BC30},
    // Volleyball, contest and flag sprint pacing and reports.
    {0x82678990, &sub_82678990, &__imp__sub_82678990},
    {0x82679128, &sub_82679128, &__imp__sub_82679128},
    {0x8267FA40, &sub_8267FA40, &__imp__sub_8267FA40},
    {0x8268B890, &sub_8268B890, &__imp__sub_8268B890},
    {0x8268BEE8, &sub_8268BEE8, &__imp__sub_8268BEE8},
    {0x8268C198, &sub_8268C198, &__imp__sub_8268C198},
    {0x8268D258, &sub_8268D258, &__imp__sub_8268D258},
    {0x8268D840, &sub_8268D840, &__imp__sub_8268D840},
    {0x8268D9D8, &sub_8268D9D8, &__imp__sub_8268D9D8},
    {0x82678FF0, &sub_82678FF0, &__imp__sub_82678FF0},
    {0x826797F0, &sub_826797F0, &__imp__sub_826797F0},
    {0x82679A30, &sub_82679A30, &__imp__sub_82679A30},
    {0x82679D28, &sub_82679D28, &__imp__sub_82679D28},
    {0x82682590, &sub_82682590, &__imp__sub_82682590},
    {0x826836F8, &sub_826836F8, &__imp__sub_826836F8},
    {0x82684B08, &sub_82684B08, &__imp__sub_82684B08},
    {0x82684C30, &sub_82684C30, &__imp__sub_82684C30},
    {0x82684D80, &sub_82684D80, &__imp__sub_82684D80},
    {0x82687C20, &sub_82687C20, &__imp__sub_82687C20},
    {0x82689370, &sub_82689370, &__imp__sub_82689370},
    {0x82689E58, &sub_82689E58, &__imp__sub_82689E58},
    {0x8268B3D8, &sub_8268B3D8, &__imp__sub_8268B3D8},
    {0x8268CAB0, &sub_8268CAB0, &__imp__sub_8268CAB0},
    {0x8268DAE8, &sub_8268DAE8, &__imp__sub_8268DAE8},
    {0x8268DCF8, &sub_8268DCF8, &__imp__sub_8268DCF8},
    {0x82690160, &sub_82690160, &__imp__sub_82690160},
    {0x8269A070, &sub_8269A070, &__imp__sub_8269A070},
    {0x826A2670, &sub_826A2670, &__imp__sub_826A2670},
    {0x826AB800, &sub_826AB800, &__imp__sub_826AB800},
    {0x826ABE00, &sub_826ABE00, &__imp__sub_826ABE00},
    {0x826AC790, &sub_826AC790, &__imp__sub_826AC790},
    {0x826ACB20, &sub_826ACB20, &__imp__sub_826ACB20},
    {0x826AE108, &sub_826AE108, &__imp__sub_826AE108},
    {0x826AFAE0, &sub_826AFAE0, &__imp__sub_826AFAE0},
    {0x825AF158, &sub_825AF158, &__imp__sub_825AF158},
    {0x825B0E70, &sub_825B0E70, &__imp__sub_825B0E70},
    {0x825ACE88, &sub_825ACE88, &__imp__sub_825ACE88},
    {0x825AE0E8, &sub_825AE0E8, &__imp__sub_825AE0E8},
    {0x825AD8F0, &sub_825AD8F0, &__imp__sub_825AD8F0},
    {0x825DA020, &sub_825DA020, &__imp__sub_825DA020},
    {0x82551240, &sub_82551240, &__imp__sub_82551240},
    {0x82551528, &sub_82551528, &__imp__sub_82551528},
};

using HookTableTest = Native60Test;

// Takes each row through four checks: the address is in the table, the table holds the hook, the
// table does not hold the plain body, and the resolver gives the same hook. A hook that passes
// only some of these would be reached by some callers and bypassed by others. Every row added to
// kHooks is covered without a change here.
TEST_F(HookTableTest, EveryHookIsTheTableEntryAndTheResolverAnswer) {
  // Rows are independent of each other, so their order in kHooks does not matter, and a row
  // entered twice would simply be checked twice.
  for (const Hook& h : kHooks) {
    // Adds the address to any failure below, since the pointer values alone would not tell which
    // row is meant. Eight upper-case digits match the function names, so 8258E500 in a failure can
    // be searched for as sub_8258E500.
    SCOPED_TRACE(fmt::format("{:08X}", h.address));
    // The search starts from the head of the table for each row and stops at the first entry with
    // the address, or at the closing entry whose address is zero. It therefore needs neither a
    // length nor a sorted table, at the price of one linear pass per hook.
    const orun::GuestFunctionEntry* entry = kGuestFunctionTable;
    while (entry->guest_address != 0 && entry->guest_address != h.address) ++entry;
    // Tells a real match from the end of the table: for an absent address the entry holds 0, which
    // differs from the row's address. This has to be an ASSERT, because the closing entry's
    // function pointer says nothing about the hook. It also ends the whole test, so rows after the
    // first absent address are not checked in that run.
    ASSERT_EQ(entry->guest_address, h.address);
    // From here on the checks are EXPECTs, so a wrong pointer in one row is reported and the
    // remaining checks and rows still run.
    EXPECT_EQ(entry->host_function, h.hook);
    // Not implied by the check above. If the sub_ name and the __imp__sub_ name stood for one and
    // the same function, the entry would equal h.hook and still be the plain body; only this
    // comparison would fail then.
    EXPECT_NE(entry->host_function, h.body);
    // Calls through a guest function pointer get their target from the resolver at run time, so
    // its answer is checked separately from the table entry. Both have to be the same hook, or
    // direct and indirect callers would run different code for one address.
    EXPECT_EQ(orun::ResolveIndirectFunction(h.address), h.hook);
  }
}

// Every row of a hook data file is one of the hooks above.
TEST_F(HookTableTest, EveryHookRowIsListed) {
  // Keeps one element per table row, not per distinct address: a routine named in two tables is in
  // here twice and counts twice in the total below.
  std::vector<uint32_t> rows;
  // A generic lambda, so tables with different row types can share it. All it asks of a table is
  // that it can be iterated and that its rows have a routine member that converts to a 32-bit
  // address.
  const auto add = [&](const auto& members) {
    // Only the address is taken; the other members of a row play no part in this test.
    for (const auto& m : members) rows.push_back(m.routine);
  };
  // The order of these calls has no effect, since only the total and the membership are tested;
  // they are kept alphabetical so that a gap is easy to spot. A new table needs its own call here
  // and a higher total below, otherwise its rows are not compared with kHooks.
  add(game::rows::call_record_hooks);
  add(game::rows::held_counter_hooks);
  add(game::rows::intro_bisect_hooks);
  add(game::rows::menu_repeat_hooks);
  add(game::rows::observation_wrappers);
  add(game::rows::phase_field_hooks);
  add(game::rows::present_timing_wrappers);
  add(game::rows::scene_camera_columns);
  add(game::rows::scene_object_cameras);
  add(game::rows::slide_sound_calls);
  add(game::rows::time_source_wrappers);
  add(game::rows::volleyball_queue_reports);
  add(game::rows::water_substep_hooks);
  add(game::rows::winnings_payouts);
  // The sum over the fourteen tables. Without it a table that lost its rows would go unnoticed,
  // because the loop below has nothing to say about addresses that were never collected. Adding or
  // removing one row in any table changes the number by one, so it has to be updated together with
  // the data. As an EXPECT it lets the loop run even when the total is off.
  EXPECT_EQ(rows.size(), 118u);
  // The check goes one way only: each collected address must be in kHooks, while kHooks may hold
  // hooks that come from no data table. Those are covered by the test above alone.
  for (const uint32_t address : rows) {
    // Compares addresses only, as the pointers of the matching row are tested above. A failure
    // does not end the loop, so one run lists every address that still needs a row in kHooks. The
    // message prints it in lower case without a prefix, for example 8258e500 for the row written
    // 0x8258E500.
    EXPECT_TRUE(std::any_of(std::begin(kHooks), std::end(kHooks),
                            [&](const Hook& h) { return h.address == address; }))
        << std::hex << address;
  }
}

}  // namespace
}  // namespace velra::test
