// Line-end conversion. Each class recognises the line ends of one input kind
// and writes every one it finds as `eol` (LF, CR, CR LF, or nothing).
// `removeBad` drops the line-end bytes of the other kind.
//
// Held back across chunks: TFromDOSConversion keeps a CR pending until the
// next byte tells whether it starts a CR LF pair (a lone CR at the end of a
// file is written as it was); TAutoConversion keeps a CR pending the same way
// and writes it as `eol` at the end; TFromFixedLineLengthConversion counts the
// bytes of the current record.
#pragma once

#include "filters/filter.h"

namespace sieveworks {

class TFromUnixConversion : public TFilter {
  public:
    // eol is cut to its first two bytes.
    TFromUnixConversion(std::unique_ptr<TFilter> next, std::string_view eol, bool removeBad);

    bool processText(std::string_view chunk) override;

  protected:
    std::string eol;
    bool removeBad;

    // Converts one kind of single-byte line end; `other` is dropped when
    // removeBad is set.
    bool convertSingle(std::string_view chunk, unsigned char lineEnd, unsigned char other);
};

class TFromMacConversion : public TFromUnixConversion {
  public:
    TFromMacConversion(std::unique_ptr<TFilter> next, std::string_view eol, bool removeBad);

    bool processText(std::string_view chunk) override;
};

class TFromDOSConversion : public TFromUnixConversion {
  public:
    TFromDOSConversion(std::unique_ptr<TFilter> next, std::string_view eol, bool removeBad);

    bool processText(std::string_view chunk) override;
    void startFile() override;
    bool endFile() override;

  protected:
    unsigned char lastByte = 0;
};

class TAutoConversion : public TFromUnixConversion {
  public:
    TAutoConversion(std::unique_ptr<TFilter> next, std::string_view eol);

    bool processText(std::string_view chunk) override;
    void startFile() override;
    bool endFile() override;

  protected:
    bool crPending = false;

  private:
    // The conversion when `eol` is a line feed.
    std::string_view crsToLineFeeds(std::string_view chunk);
};

// Puts `eol` between records of fixedLength bytes, never after the last one.
// Every input byte is copied, line-end bytes included. A length below 1,
// which only the command line can give, counts as 1.
class TFromFixedLineLengthConversion : public TAutoConversion {
  public:
    TFromFixedLineLengthConversion(std::unique_ptr<TFilter> next, std::string_view eol,
                                   int fixedLength);

    bool processText(std::string_view chunk) override;
    void startFile() override;

  protected:
    int fixedLength;
    int column = 0;
};

}  // namespace sieveworks
