// Removal of blanks (space and tab) and of empty lines. Line ends are whatever
// CR and LF bytes the text holds; none of these stages converts them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "filters/ansi_codes.h"

namespace sieveworks {

// Drops the blanks that open a line. state 0: at a line start; 1: inside a
// line.
class TRemoveBlanksFromSOL : public TRemoveANSIcolour {
  public:
    explicit TRemoveBlanksFromSOL(std::unique_ptr<TFilter> next);

    bool processText(std::string_view chunk) override;
};

// A run of blanks held back, in memory that does not grow with the run when
// it is of one kind. Each blank is a bit (set for a tab), packed 64 to a word,
// and a word equal to the one before it only raises a repeat count: a run of
// spaces or of tabs, or any pattern that repeats every 64 blanks, costs a
// few words however long it is. Any other mix costs a byte per eight blanks,
// and no mix more than three bytes per sixteen (a repeat entry for every
// other word), before the spare capacity of the vectors.
class BlankRun {
  public:
    // Every byte of [p, p + n) is a space or a tab.
    void append(const unsigned char* p, std::size_t n);
    // Forgets the run, and gives back the memory a long mixed run took.
    void clear();

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // The memory the run occupies.
    std::size_t memoryUsed() const;

    // Writes the run out again in pieces, from its start.
    class Reader {
      public:
        explicit Reader(const BlankRun& run) : run_(run) {}
        // Writes the next blanks at dst, at most `room` of them (room is 64
        // or more), and returns how many; 0 once the run is written.
        std::size_t read(char* dst, std::size_t room);

      private:
        const BlankRun& run_;
        std::size_t word_ = 0;
        std::size_t repeat_ = 0;      // the next entry of repeats_ to use
        std::size_t copiesLeft_ = 0;  // of words_[word_ - 1] still to write
        bool tailDone_ = false;
    };

  private:
    struct Repeat {
        std::size_t word;    // index into words_
        std::size_t copies;  // how many more times it follows itself
    };

    void pushWord(std::uint64_t tabs);

    std::vector<std::uint64_t> words_;
    std::vector<Repeat> repeats_;  // in the order of their words
    std::uint64_t tail_ = 0;       // the blanks past the last whole word
    unsigned tailSize_ = 0;
    std::size_t size_ = 0;
};

// Drops the blanks that close a line. Blanks are held in pendingBlanks until
// the next byte tells whether they were trailing; those still held when the
// file ends close the last line and are dropped. state 0: none held; 1: some.
// Held blanks that turn out to be inner blanks go out ahead of the chunk's
// output in the same call, except a run longer than a chunk, which goes out
// first in pieces of its own: memory stays bounded on a line of any length.
class TRemoveBlanksFromEOL : public TRemoveANSIcolour {
  public:
    explicit TRemoveBlanksFromEOL(std::unique_ptr<TFilter> next);

    bool processText(std::string_view chunk) override;
    void startFile() override;

    // The memory the stage keeps from chunk to chunk: the held blanks and its
    // output buffer.
    std::size_t retainedBytes() const { return pendingBlanks.memoryUsed() + out.capacity(); }

  protected:
    BlankRun pendingBlanks;

  private:
    // Passes the held blanks on in pieces and forgets them; false when a
    // piece was refused.
    bool passHeldBlanks();
};

// Drops empty lines (no byte at all before the line end); a line of blanks
// stays. state 0: line start, nothing written for it; 1: a CR read at a line
// start and dropped; 2: inside a line with content; 3: the CR that ended a
// line with content has been written.
class TRemoveBlankLines : public TRemoveANSIcolour {
  public:
    explicit TRemoveBlankLines(std::unique_ptr<TFilter> next);

    bool processText(std::string_view chunk) override;
};

// Every run of blanks, a single tab included, becomes one space. state 0:
// outside a run; 1: inside one.
class TRemoveMultipleWhitespace : public TRemoveANSIcolour {
  public:
    explicit TRemoveMultipleWhitespace(std::unique_ptr<TFilter> next);

    bool processText(std::string_view chunk) override;
};

}  // namespace sieveworks
