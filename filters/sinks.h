// The output sinks: the end of every chain. A sink is created by the driver
// for one file (or the clipboard text), attached behind the last stage,
// detached and destroyed; it never receives startFile and has no next stage.
#pragma once

#include <string>

#include "filters/filter.h"
#include "platform/clipboard.h"
#include "platform/output_stream.h"

namespace sieveworks {

// Writes to an open stream that the driver owns and closes. processText is
// false exactly when the stream took fewer bytes than the chunk holds (a full
// disk); nothing is retried.
class TFileOutput final : public TFilter {
  public:
    TFileOutput(OutputStream& stream, std::string inputFileName, std::string outputFileName);

    bool processText(std::string_view chunk) override;
    bool endFile() override;

    const std::string& inputFileName() const { return inputFileName_; }
    const std::string& outputFileName() const { return outputFileName_; }
    // Whether any write fell short. Stages that flush at endFile may not
    // pass a late failure back up, so the driver asks the sink itself.
    bool writeFailed() const { return writeFailed_; }

  private:
    OutputStream& stream_;
    bool writeFailed_ = false;
    std::string inputFileName_;
    std::string outputFileName_;
};

// Collects the chain's output for the clipboard, which it does not touch
// until commit(): the driver commits once the whole chain has run without
// failing, so a conversion that fails midway leaves the user's clipboard as
// it was. The sink keeps the text itself rather than reading it back from
// the clipboard, so output of any length arrives whole (up to its first NUL
// byte, where the clipboard's text ends).
class TClipboardOutput final : public TFilter {
  public:
    explicit TClipboardOutput(Clipboard& clipboard);

    bool processText(std::string_view chunk) override;
    bool endFile() override;
    // Replaces the clipboard's text with everything received, in one step.
    void commit();

  private:
    Clipboard& clipboard_;
    std::string received_;
};

}  // namespace sieveworks
