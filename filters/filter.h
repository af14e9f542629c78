// The filter chain.
//
// A chain is a list of stages, each a TFilter, ending in an output sink. The
// driver talks only to the head and keeps to this order for every file (and
// once for the clipboard text):
//   1. startFile() on the head while no sink is attached: every stage resets
//      its per-file state and forwards; the call stops at the last stage.
//   2. attach the sink behind the last stage (SinkAttachment does 2 and 5).
//   3. processText() once per chunk: a file's chunks of up to 16384 bytes
//      (an empty file gives one empty chunk), or the clipboard text as one
//      chunk. Stop reading once it returns false.
//   4. endFile() exactly once, also after a false result.
//   5. detach the sink, then destroy it.
//
// Every stage's processText passes its output for the chunk, possibly empty,
// downstream in one call and returns that call's result unchanged. Bytes it
// cannot decide on yet (a half-matched search text, a line that may still
// wrap, blanks that may turn out to be trailing) stay in its own fields and go
// out with a later chunk or at endFile, so the output never depends on where
// the driver cut the chunks. endFile passes what is still held as one chunk,
// then calls the next stage's endFile. The only source of false is a file sink
// whose stream took fewer bytes than it was given.
//
// Chunks are byte strings of any content, NUL included, passed by view; a
// stage never changes its input. Each stage builds its output in a buffer of
// its own that keeps its capacity, so steady-state processing allocates
// nothing per chunk; a stage that leaves a chunk as it is may pass the chunk
// itself on instead. A view is valid only during the call it is passed to.
//
// Ownership: a stage owns the stage behind it, so destroying the head destroys
// the chain. The sink is the exception: it is only borrowed, attached with
// setNext to the last stage and detached again before the sink dies.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace sieveworks {

// Makes `buffer` at least `size` bytes long, keeping what it holds, and
// returns its data. It never shrinks: a shorter string would zero-fill the
// difference again when the next larger chunk comes.
inline char* growBuffer(std::string& buffer, std::size_t size) {
    if (buffer.size() < size) buffer.resize(size);
    return buffer.data();
}

class TFilter {
  public:
    // Sinks pass no next stage.
    explicit TFilter(std::unique_ptr<TFilter> next = nullptr);
    virtual ~TFilter();
    TFilter(const TFilter&) = delete;
    TFilter& operator=(const TFilter&) = delete;

    virtual bool processText(std::string_view chunk);
    virtual void startFile();
    virtual bool endFile();

    TFilter* getNext() const { return next; }
    // Attaches (or, with nullptr, detaches) a borrowed stage. Only the last
    // stage of a chain, the one that owns no next stage, takes a sink: calling
    // this on any other stage throws std::logic_error, so a stage can never
    // lose or leak the chain it owns.
    void setNext(TFilter* stage);

  protected:
    bool pass(std::string_view text) { return next->processText(text); }

    // The stage that receives this stage's output: the owned stage, the
    // attached sink, or none.
    TFilter* next;

    // Reused output buffer; clear() keeps its capacity.
    std::string out;

    // At least `size` writable bytes at out.data(), for a stage that writes
    // its output through a pointer and passes std::string_view(out.data(),
    // length). See growBuffer.
    char* outBuffer(std::size_t size) { return growBuffer(out, size); }

  private:
    std::unique_ptr<TFilter> ownedNext_;
};

// The last stage of a chain: the one whose next is none, or the sink itself
// while one is attached.
TFilter& lastStage(TFilter& head);

// Attaches a sink behind the last stage for the lifetime of this object and
// detaches it on every path out, exceptions included.
class SinkAttachment {
  public:
    SinkAttachment(TFilter& head, TFilter& sink);
    ~SinkAttachment();
    SinkAttachment(const SinkAttachment&) = delete;
    SinkAttachment& operator=(const SinkAttachment&) = delete;

  private:
    TFilter& tail_;
};

}  // namespace sieveworks
