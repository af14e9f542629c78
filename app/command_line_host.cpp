/*
 * Forwards command line requests to the window's own pages, document and state, so both ways of
 * working share one set of lists.
 */
#include "app/command_line_host.h"

namespace sieveworks {

void ModelCommandLineHost::addFilter(std::unique_ptr<TListObject> entry) {
    window_.filterPage().addFilter(std::move(entry));
}

void ModelCommandLineHost::resetFilterList() { window_.filterPage().resetFilterList(); }

void ModelCommandLineHost::clearFileList() { window_.fileList().clear(); }

void ModelCommandLineHost::startRun(const std::vector<std::string>& specs,
                                    const ChainFactory& chains, const RunOptions& options) {
    // The caller's options are const, so the changes below go into a copy.
    RunOptions run = options;
    // The command line cannot ask before each file.
    run.promptEachFile = false;
    // Only a number given to the host passes through clampJobs here.
    run.jobs = jobs_ ? clampJobs(*jobs_) : window_.jobs();
    window_.startRun(specs, chains, run);
}

}  // namespace sieveworks
