// Starting the programs of the "&Tools" menu and xdg-open, detached, through
// QProcess with an argument list: no shell reads the arguments.
#pragma once

#include "app/shell_execute.h"

namespace sieveworks::ui {

class QtProcessStarter final : public ProcessStarter {
  public:
    // The child starts with no signal blocked: the desktop program blocks its
    // stop signals in every thread (platform/stop_signals.h), and a started
    // program must not inherit that.
    bool startDetached(const std::string& program,
                       const std::vector<std::string>& arguments) override;
};

}  // namespace sieveworks::ui
