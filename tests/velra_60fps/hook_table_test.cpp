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

struct Hook {
  uint32_t address;
  PPCFunc* hook;
  PPCFunc* body;
};

// One row per hook; the files that add hooks add their rows here.
const Hook kHooks[] = {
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
    // Audio-call logs and the slide audio capture.
    {0x827147F8, &sub_827147F8, &__imp__sub_827147F8},
    {0x82715158, &sub_82715158, &__imp__sub_82715158},
    {0x82724E68, &sub_82724E68, &__imp__sub_82724E68},
    {0x8273ACC0, &sub_8273ACC0, &__imp__sub_8273ACC0},
    {0x82713BF8, &sub_82713BF8, &__imp__sub_82713BF8},
    {0x82713F30, &sub_82713F30, &__imp__sub_82713F30},
    {0x82714068, &sub_82714068, &__imp__sub_82714068},
    {0x827142F0, &sub_827142F0, &__imp__sub_827142F0},
    {0x82714350, &sub_82714350, &__imp__sub_82714350},
    {0x827143B0, &sub_827143B0, &__imp__sub_827143B0},
    {0x82714478, &sub_82714478, &__imp__sub_82714478},
    {0x82714928, &sub_82714928, &__imp__sub_82714928},
    {0x82714A48, &sub_82714A48, &__imp__sub_82714A48},
    {0x827157B8, &sub_827157B8, &__imp__sub_827157B8},
    {0x82715F00, &sub_82715F00, &__imp__sub_82715F00},
    {0x82715F60, &sub_82715F60, &__imp__sub_82715F60},
    {0x827160E8, &sub_827160E8, &__imp__sub_827160E8},
    {0x82716160, &sub_82716160, &__imp__sub_82716160},
    {0x827163A8, &sub_827163A8, &__imp__sub_827163A8},
    {0x82716438, &sub_82716438, &__imp__sub_82716438},
    {0x827164B8, &sub_827164B8, &__imp__sub_827164B8},
    {0x827165C8, &sub_827165C8, &__imp__sub_827165C8},
    {0x82716790, &sub_82716790, &__imp__sub_82716790},
    {0x827181F8, &sub_827181F8, &__imp__sub_827181F8},
    {0x82718668, &sub_82718668, &__imp__sub_82718668},
    {0x82718688, &sub_82718688, &__imp__sub_82718688},
    {0x82718790, &sub_82718790, &__imp__sub_82718790},
    {0x82718888, &sub_82718888, &__imp__sub_82718888},
    {0x82718980, &sub_82718980, &__imp__sub_82718980},
    {0x827189B0, &sub_827189B0, &__imp__sub_827189B0},
    {0x82718AD0, &sub_82718AD0, &__imp__sub_82718AD0},
    {0x82718C50, &sub_82718C50, &__imp__sub_82718C50},
    {0x82718E70, &sub_82718E70, &__imp__sub_82718E70},
    {0x82718F20, &sub_82718F20, &__imp__sub_82718F20},
    {0x827191A0, &sub_827191A0, &__imp__sub_827191A0},
    {0x82719460, &sub_82719460, &__imp__sub_82719460},
    {0x82719530, &sub_82719530, &__imp__sub_82719530},
    {0x82719598, &sub_82719598, &__imp__sub_82719598},
    {0x827197D0, &sub_827197D0, &__imp__sub_827197D0},
    {0x827198A0, &sub_827198A0, &__imp__sub_827198A0},
    {0x82719918, &sub_82719918, &__imp__sub_82719918},
    {0x82719FB0, &sub_82719FB0, &__imp__sub_82719FB0},
    {0x8271A088, &sub_8271A088, &__imp__sub_8271A088},
    {0x8271A090, &sub_8271A090, &__imp__sub_8271A090},
    {0x8271A1D8, &sub_8271A1D8, &__imp__sub_8271A1D8},
    {0x8271A2E0, &sub_8271A2E0, &__imp__sub_8271A2E0},
    {0x8271A310, &sub_8271A310, &__imp__sub_8271A310},
    {0x8271A6C0, &sub_8271A6C0, &__imp__sub_8271A6C0},
    {0x8271E660, &sub_8271E660, &__imp__sub_8271E660},
    {0x8271EA18, &sub_8271EA18, &__imp__sub_8271EA18},
    {0x8271EC88, &sub_8271EC88, &__imp__sub_8271EC88},
    {0x8271EFE8, &sub_8271EFE8, &__imp__sub_8271EFE8},
    {0x8271F090, &sub_8271F090, &__imp__sub_8271F090},
    {0x8271F378, &sub_8271F378, &__imp__sub_8271F378},
    {0x8271F588, &sub_8271F588, &__imp__sub_8271F588},
    {0x8271F628, &sub_8271F628, &__imp__sub_8271F628},
    {0x8271F7E8, &sub_8271F7E8, &__imp__sub_8271F7E8},
    {0x8271F818, &sub_8271F818, &__imp__sub_8271F818},
    {0x8271F8E0, &sub_8271F8E0, &__imp__sub_8271F8E0},
    {0x8271F9D8, &sub_8271F9D8, &__imp__sub_8271F9D8},
    {0x82720830, &sub_82720830, &__imp__sub_82720830},
    {0x82720AB0, &sub_82720AB0, &__imp__sub_82720AB0},
    {0x82720B50, &sub_82720B50, &__imp__sub_82720B50},
    {0x82721BF8, &sub_82721BF8, &__imp__sub_82721BF8},
    {0x82721DB0, &sub_82721DB0, &__imp__sub_82721DB0},
    {0x82721FD8, &sub_82721FD8, &__imp__sub_82721FD8},
    {0x82722018, &sub_82722018, &__imp__sub_82722018},
    {0x82723728, &sub_82723728, &__imp__sub_82723728},
    {0x82723818, &sub_82723818, &__imp__sub_82723818},
    {0x827238E8, &sub_827238E8, &__imp__sub_827238E8},
    {0x82723AB0, &sub_82723AB0, &__imp__sub_82723AB0},
    {0x82723B00, &sub_82723B00, &__imp__sub_82723B00},
    {0x82723B68, &sub_82723B68, &__imp__sub_82723B68},
    {0x82723B80, &sub_82723B80, &__imp__sub_82723B80},
    {0x82723C58, &sub_82723C58, &__imp__sub_82723C58},
    {0x82723D50, &sub_82723D50, &__imp__sub_82723D50},
    {0x82723E28, &sub_82723E28, &__imp__sub_82723E28},
    {0x827249A0, &sub_827249A0, &__imp__sub_827249A0},
    {0x82724AC8, &sub_82724AC8, &__imp__sub_82724AC8},
    {0x82724B68, &sub_82724B68, &__imp__sub_82724B68},
    {0x82725148, &sub_82725148, &__imp__sub_82725148},
    {0x827274E0, &sub_827274E0, &__imp__sub_827274E0},
    {0x8273A9F8, &sub_8273A9F8, &__imp__sub_8273A9F8},
    {0x8273B178, &sub_8273B178, &__imp__sub_8273B178},
    {0x8273B1E0, &sub_8273B1E0, &__imp__sub_8273B1E0},
    {0x8273B280, &sub_8273B280, &__imp__sub_8273B280},
    {0x827473A0, &sub_827473A0, &__imp__sub_827473A0},
    {0x8274A310, &sub_8274A310, &__imp__sub_8274A310},
    {0x8274A3B8, &sub_8274A3B8, &__imp__sub_8274A3B8},
    {0x8274EB58, &sub_8274EB58, &__imp__sub_8274EB58},
    {0x82751120, &sub_82751120, &__imp__sub_82751120},
    {0x827511F0, &sub_827511F0, &__imp__sub_827511F0},
    {0x827512E8, &sub_827512E8, &__imp__sub_827512E8},
    {0x82751828, &sub_82751828, &__imp__sub_82751828},
    {0x82752138, &sub_82752138, &__imp__sub_82752138},
    {0x827524D8, &sub_827524D8, &__imp__sub_827524D8},
    {0x827527A8, &sub_827527A8, &__imp__sub_827527A8},
    {0x82752D10, &sub_82752D10, &__imp__sub_82752D10},
    {0x82755190, &sub_82755190, &__imp__sub_82755190},
    {0x827551D8, &sub_827551D8, &__imp__sub_827551D8},
    {0x82756958, &sub_82756958, &__imp__sub_82756958},
    {0x827569E0, &sub_827569E0, &__imp__sub_827569E0},
    {0x82756A48, &sub_82756A48, &__imp__sub_82756A48},
    {0x82756D88, &sub_82756D88, &__imp__sub_82756D88},
};

using HookTableTest = Native60Test;

TEST_F(HookTableTest, EveryHookIsTheTableEntryAndTheResolverAnswer) {
  for (const Hook& h : kHooks) {
    SCOPED_TRACE(fmt::format("{:08X}", h.address));
    const orun::GuestFunctionEntry* entry = kGuestFunctionTable;
    while (entry->guest_address != 0 && entry->guest_address != h.address) ++entry;
    ASSERT_EQ(entry->guest_address, h.address);
    EXPECT_EQ(entry->host_function, h.hook);
    EXPECT_NE(entry->host_function, h.body);
    EXPECT_EQ(orun::ResolveIndirectFunction(h.address), h.hook);
  }
}

// Every row of a hook data file is one of the hooks above.
TEST_F(HookTableTest, EveryHookRowIsListed) {
  std::vector<uint32_t> rows;
  const auto add = [&](const auto& members) {
    for (const auto& m : members) rows.push_back(m.routine);
  };
  add(game::rows::held_counter_hooks);
  add(game::rows::intro_bisect_hooks);
  add(game::rows::menu_repeat_hooks);
  add(game::rows::phase_field_hooks);
  add(game::rows::rare_audio_calls);
  add(game::rows::scene_camera_columns);
  add(game::rows::scene_object_cameras);
  add(game::rows::slide_sound_calls);
  add(game::rows::time_source_wrappers);
  add(game::rows::volleyball_queue_reports);
  add(game::rows::water_substep_hooks);
  add(game::rows::winnings_payouts);
  EXPECT_EQ(rows.size(), 168u);
  for (const uint32_t address : rows) {
    EXPECT_TRUE(std::any_of(std::begin(kHooks), std::end(kHooks),
                            [&](const Hook& h) { return h.address == address; }))
        << std::hex << address;
  }
}

}  // namespace
}  // namespace velra::test
