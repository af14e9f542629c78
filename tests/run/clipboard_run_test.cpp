// A clipboard run replaces the clipboard's text only with a complete
// conversion, and gives the Clipboard button back however it ends.
#include <gtest/gtest.h>

#include <stdexcept>

#include "filters/case_filters.h"
#include "tests/run/fake_window.h"

namespace sieveworks::test {
namespace {

// Passes its text on, then fails at the chunk or at the end of the text.
class FailsAt final : public TFilter {
  public:
    explicit FailsAt(bool atEnd)
        : TFilter(std::make_unique<TConvertToUpperCase>(nullptr)), atEnd_(atEnd) {}
    bool processText(std::string_view chunk) override {
        const bool passed = pass(chunk);
        if (!atEnd_) throw std::runtime_error("stage failed");
        return passed;
    }
    bool endFile() override {
        next->endFile();
        throw std::runtime_error("stage failed");
    }

  private:
    bool atEnd_;
};

TEST(ClipboardRun, AFailingChainLeavesTheClipboardAsItWas) {
    for (const bool atEnd : {false, true}) {
        SCOPED_TRACE(atEnd ? "fails at the end" : "fails at the text");
        FakeWindow window;
        window.clipboard().setText("abc");
        window.runClipboard(std::make_unique<FailsAt>(atEnd));
        EXPECT_EQ(window.clipboard().text(), "abc");
        EXPECT_EQ(window.errors, std::vector<std::string>{"stage failed"});
        EXPECT_EQ(window.events,
                  (std::vector<std::string>{"statusbar: Processing clipboard",
                                            "clipboard button off", "clipboard button on",
                                            "error: stage failed", "reduceThreadcount"}));
    }
}

}  // namespace
}  // namespace sieveworks::test
