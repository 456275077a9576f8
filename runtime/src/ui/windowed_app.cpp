// Positional arguments of a windowed app.
#include "orun/ui/windowed_app.h"

#include <algorithm>

namespace orun::ui {

// Pairs names with arguments by position up to the shorter list, dropping the surplus of either; a
// name listed twice keeps its last argument.
std::map<std::string, std::string> PairPositionalOptions(const std::vector<std::string>& names,
                                                         const std::vector<std::string>& args) {
  std::map<std::string, std::string> map;
  const size_t n = std::min(names.size(), args.size());
  for (size_t i = 0; i < n; ++i) map[names[i]] = args[i];
  return map;
}

}  // namespace orun::ui
