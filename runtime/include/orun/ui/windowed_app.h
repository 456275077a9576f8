// Base of an application that runs on a WindowedAppContext.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "orun/ui/app_context.h"

namespace orun::ui {

class WindowedApp {
 public:
  WindowedApp(WindowedAppContext& app_context, std::string_view name,
              std::string_view positional_usage = {})
      : app_context_(app_context), app_name_(name), positional_usage_(positional_usage) {}
  virtual ~WindowedApp() = default;
  WindowedApp(const WindowedApp&) = delete;
  WindowedApp& operator=(const WindowedApp&) = delete;

  WindowedAppContext& app_context() const { return app_context_; }
  const std::string& app_name() const { return app_name_; }

  // Names of the positional arguments the app takes, in order.
  const std::vector<std::string>& positional_option_names() const {
    return positional_option_names_;
  }
  const std::map<std::string, std::string>& positional_options() const {
    return positional_options_;
  }
  void set_positional_options(std::map<std::string, std::string> options) {
    positional_options_ = std::move(options);
  }

  // Runs on the UI thread before the message loop; false ends the process.
  virtual bool OnStartup() = 0;
  // Runs on the UI thread after the message loop (or a failed start-up).
  virtual void OnTeardown() {}

 protected:
  WindowedAppContext& app_context_;
  std::string app_name_;
  std::string positional_usage_;
  std::vector<std::string> positional_option_names_;
  std::map<std::string, std::string> positional_options_;
};

// Pairs positional arguments with the app's names (extra arguments are left
// out; a later equal name wins).
std::map<std::string, std::string> PairPositionalOptions(const std::vector<std::string>& names,
                                                         const std::vector<std::string>& args);

}  // namespace orun::ui
