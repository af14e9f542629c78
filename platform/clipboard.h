// The clipboard as the engine sees it: text in the program's text encoding
// that ends at its first NUL byte. The desktop program implements it over the window
// system's clipboard (converting at that boundary); MemoryClipboard serves
// the console program and the tests.
#pragma once

#include <string>
#include <string_view>

namespace sieveworks {

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    virtual void clear() = 0;
    virtual std::string text() const = 0;
    // Text after the first NUL byte does not reach the clipboard.
    virtual void setText(std::string_view text) = 0;
};

class MemoryClipboard final : public Clipboard {
  public:
    void clear() override;
    std::string text() const override;
    void setText(std::string_view text) override;

  private:
    std::string text_;
};

}  // namespace sieveworks
