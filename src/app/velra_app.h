// VelraApp: the skeleton made to run this title, with its guest image
// description and app factory.
#pragma once

#include <memory>

#include "orun/image_info.h"
#include "orun/ui/dialogs.h"
#include "orun_app.h"

namespace velra {

// Where the console executable's code and image lie, and the function table.
const orun::PPCImageInfo& ImageInfo();

// The debug overlay's figures, from the engine frame statistics.
orun::ui::FrameStats ReadFrameStats();

class VelraApp final : public orun::OrunApp {
 public:
  explicit VelraApp(orun::ui::WindowedAppContext& app_context);

 protected:
  void OnPostSetup() override;
};

using AppCreator = std::unique_ptr<orun::ui::WindowedApp> (*)(orun::ui::WindowedAppContext&);
// The app factory: the function that makes the title app.
AppCreator CreateApp();

}  // namespace velra
