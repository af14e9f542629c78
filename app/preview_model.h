// The preview: what the filter list does to a sample, shown before any file
// is touched, without widgets.
//
// The sample is the first part of the file list's selected item or of the
// first file a run would convert (app/preview_sample.h), the clipboard's
// text, or a text typed into the preview. The chain is built on the window
// thread from the entries as the panel shows them, uncommitted values
// included (app/preview_chain.h), with the options' text encoding, and runs
// on the preview's own worker thread in a run's chunks; the worker also reads
// the file, diffs the lines and renders both sides. So a slow chain or a
// slow folder never holds up the window. A newer request supersedes an older
// one: the worker drops the older at its next chunk or file, and only the
// newest result is ever shown.
//
// refresh() compares what the preview would show now (the entries as edited,
// the source, the options, the file list: for the first file of a run its
// length, first items and last item) with what it last asked for, and
// asks again only when they differ; it is cheap when nothing changed, so the
// window calls it whenever anything may have changed, and on a short timer.
// Results come back through RunWindow::post and reach `shown` on the window
// thread. Everything but the worker runs on the window thread. Destroying the
// model stops and joins the worker; a result still on its way is dropped.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window_model.h"
#include "app/preview_sample.h"
#include "run/run_window.h"

namespace sieveworks {

enum class PreviewSource { selectedFile, firstFile, clipboard, typedText };

struct PreviewRow {
    std::string before;  // as shown (app/preview_render.h); empty for no line
    std::string after;
    bool changed = false;
};

enum class PreviewState {
    waiting,        // nothing has come back yet
    shown,          // both sides are there
    sampleRefused,  // no sample: `message` says why
    chainFailed,    // the sample is there; `message` stands for the After side
};

struct PreviewResult {
    PreviewState state = PreviewState::waiting;
    std::string message;
    // The sample and what the chain made of it, as bytes.
    std::string before;
    std::string after;
    std::vector<PreviewRow> rows;
    std::size_t changedLines = 0;
    std::optional<std::uint64_t> replacements;
    // The file the sample is the start of (empty for a text), whether it goes
    // on after the sample, and whether a run would ask about it as binary.
    FilePath file;
    bool partial = false;
    bool runAsks = false;

    // The line under the panes: sizes, changed lines, replacements.
    std::string summary() const;
    // What the window says about the sample above the panes; empty for a text.
    std::string notice() const;
};

class PreviewModel {
  public:
    PreviewModel(MainWindowModel& window, RunWindow& windowThread);
    ~PreviewModel();
    PreviewModel(const PreviewModel&) = delete;
    PreviewModel& operator=(const PreviewModel&) = delete;

    PreviewSource source() const { return source_; }
    void setSource(PreviewSource source);
    // The typed text, in the text encoding.
    const std::string& typedText() const { return typedText_; }
    void setTypedText(std::string text);
    // The clipboard is read when it is chosen and when it has changed.
    void clipboardChanged();

    // Starts a new preview when what it would show has changed since the
    // last one it started; otherwise does nothing.
    void refresh();
    // Starts a new preview in any case (a file may have changed on disk).
    void reload();

    // Called on the window thread with each result as it arrives.
    void setShown(std::function<void(const PreviewResult&)> shown) { shown_ = std::move(shown); }
    const PreviewResult& result() const { return result_; }
    // Requests started, and the one the current result answers; equal when
    // the result is up to date.
    std::uint64_t requested() const { return requested_; }
    std::uint64_t answered() const { return answered_; }

  private:
    struct Job;
    struct Alive {
        PreviewModel* model;
    };

    std::string requestKey() const;
    void start(std::string key);
    void work();
    // The worker's part: the sample, the chain's run, the diff.
    static PreviewResult compute(Job& job, const std::function<bool()>& superseded);
    void deliver(std::uint64_t generation, PreviewResult result);

    MainWindowModel& window_;
    RunWindow& windowThread_;
    PreviewSource source_ = PreviewSource::selectedFile;
    std::string typedText_;
    std::string clipboardText_;
    std::string lastKey_;
    bool started_ = false;
    std::uint64_t requested_ = 0;
    std::uint64_t answered_ = 0;
    PreviewResult result_;
    std::function<void(const PreviewResult&)> shown_;
    std::shared_ptr<Alive> alive_;

    // Shared with the worker.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::unique_ptr<Job> next_;
    bool stopping_ = false;
    std::atomic<std::uint64_t> latest_{0};
    std::thread worker_;
};

}  // namespace sieveworks
