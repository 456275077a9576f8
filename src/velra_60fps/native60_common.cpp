// The hooks' log category.
#include "native60_common.h"

namespace velra::native60 {

spdlog::logger* CoreLog() {
  static spdlog::logger* const logger = orun::GetCategoryLogger("core");
  return logger;
}

}  // namespace velra::native60
