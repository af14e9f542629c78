#include "app/command_line_host.h"

namespace sieveworks {

void ModelCommandLineHost::addFilter(std::unique_ptr<TListObject> entry) {
    window_.filterPage().addFilter(std::move(entry));
}

void ModelCommandLineHost::resetFilterList() { window_.filterPage().resetFilterList(); }

void ModelCommandLineHost::clearFileList() { window_.fileList().clear(); }

void ModelCommandLineHost::startRun(const std::vector<std::string>& specs, bool recursion,
                                    std::unique_ptr<TFilter> chain, bool testMode, int skipBinary,
                                    bool retainDate) {
    // The command line cannot ask before each file, nor run over the clipboard.
    window_.startRun(specs, recursion, std::move(chain), testMode, skipBinary, retainDate, false,
                     true);
}

}  // namespace sieveworks
