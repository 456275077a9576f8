// The title app and its guest image description.
#include "velra_app.h"

#include "function_table.h"
#include "title_flags.h"

namespace velra {

namespace {

const orun::PPCImageInfo kImageInfo = {
    0x82410000,           // code base
    0x006696C4,           // code size
    0x82000000,           // image base
    0x01E90000,           // image size: the image ends at 0x83E90000
    kGuestFunctionTable,  // every translated function
    false,                // no guest C runtime heap
    nullptr,              // no post-setup hook
    nullptr,
};

std::unique_ptr<orun::ui::WindowedApp> MakeVelraApp(orun::ui::WindowedAppContext& context) {
  return std::make_unique<VelraApp>(context);
}

}  // namespace

const orun::PPCImageInfo& ImageInfo() { return kImageInfo; }

orun::ui::FrameStats ReadFrameStats() {
  const double fps = GetEngineFrameRate();
  orun::ui::FrameStats stats;
  stats.frame_time_ms = fps > 0.0 ? 1000.0 / fps : 0.0;
  stats.fps = fps;
  stats.frame_count = GetEngineFrameCount();
  return stats;
}

VelraApp::VelraApp(orun::ui::WindowedAppContext& app_context)
    : OrunApp(app_context, "velra", kImageInfo, "") {}

void VelraApp::OnPostSetup() { SetFrameStatsSource(&ReadFrameStats); }

AppCreator CreateApp() { return &MakeVelraApp; }

}  // namespace velra
