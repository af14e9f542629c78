/*
 * Turns the window's current state into a preview, using one worker thread. On the window thread,
 * refresh and reload lead to start, which packs the sample's source, the options and an assembled
 * chain into a Job and leaves it in next_. The worker takes it, computes sample, output and rows,
 * and posts the result back to deliver. A generation number ties these steps together: latest_
 * tells the worker that its job is out of date, and requested_ tells deliver the same about a
 * result. mutex_ guards next_ and stopping_.
 */
#include "app/preview_model.h"

#include "app/line_diff.h"
#include "app/preview_chain.h"
#include "app/preview_render.h"
#include "filterlist/chain_assembly.h"
#include "filterlist/filter_list_file.h"
#include "filters/printable.h"

namespace sieveworks {

// Everything the worker needs, copied or built on the window thread, so that compute reads neither
// the window nor the model.
struct PreviewModel::Job {
    std::uint64_t generation = 0;
    PreviewSource source = PreviewSource::selectedFile;
    std::string text;  // the clipboard's or the typed text
    SampleSearch search;
    std::unique_ptr<TFilter> chain;
    std::string chainError;  // why there is no chain
};

namespace {

constexpr std::size_t kListItemsCompared = 64;

std::string counted(std::uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::vector<PreviewRow> rowsOf(std::string_view before, std::string_view after,
                               TextEncoding encoding, std::size_t& changed);

}  // namespace

// Without a chain there is no After side, so only the sample's size is given. A full line reads
// "Before: 1 byte   After: 2 bytes   1 changed line", with the replacements added only when a
// count exists.
std::string PreviewResult::summary() const {
    switch (state) {
        case PreviewState::waiting:
        case PreviewState::sampleRefused:
            return "";
        case PreviewState::chainFailed:
            return "Before: " + counted(before.size(), "byte", "bytes");
        case PreviewState::shown:
            break;
    }
    std::string line = "Before: " + counted(before.size(), "byte", "bytes") +
                       "   After: " + counted(after.size(), "byte", "bytes") + "   " +
                       counted(changedLines, "changed line", "changed lines");
    if (replacements) line += "   " + counted(*replacements, "replacement", "replacements");
    return line;
}

std::string PreviewResult::notice() const {
    if (file.empty() || state == PreviewState::sampleRefused) return "";
    std::string text = partial ? "Only the first " + std::to_string(kPreviewSampleSize >> 10) +
                                     " KiB of " + file + " are shown"
                               : file.bytes();
    if (runAsks) text += "; it appears to be a binary file: a run asks before converting it";
    return text;
}

PreviewModel::PreviewModel(MainWindowModel& window, RunWindow& windowThread)
    : window_(window), windowThread_(windowThread), alive_(std::make_shared<Alive>(Alive{this})) {
    // Started in the constructor's body, when all the members the worker uses are already
    // initialized.
    worker_ = std::thread([this] { work(); });
}

// The order matters. stopping_ is set under the lock so that the worker cannot miss it between its
// test and its wait. UINT64_MAX matches no generation, so a running job gives up at its next check
// instead of holding up the join. The model pointer is cleared last, for results already posted.
PreviewModel::~PreviewModel() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        next_.reset();
    }
    latest_.store(UINT64_MAX);
    wake_.notify_one();
    worker_.join();
    alive_->model = nullptr;
}

void PreviewModel::setSource(PreviewSource source) {
    if (source == PreviewSource::clipboard) clipboardText_ = windowThread_.clipboard().text();
    source_ = source;
    refresh();
}

void PreviewModel::setTypedText(std::string text) {
    typedText_ = std::move(text);
    // With another source chosen the text is only stored. Switching to typed text later changes
    // the key's first character, and that starts the preview.
    if (source_ == PreviewSource::typedText) reload();
}

void PreviewModel::clipboardChanged() {
    if (source_ != PreviewSource::clipboard) return;
    clipboardText_ = windowThread_.clipboard().text();
    reload();
}

// Two equal keys mean that refresh starts nothing, so whatever should trigger a new preview must
// be in here. The clipboard's and the typed text are not, which is why clipboardChanged and
// setTypedText call reload.
std::string PreviewModel::requestKey() const {
    std::string key(1, static_cast<char>('0' + static_cast<int>(source_)));
    const FileOptions& options = window_.options;
    key += static_cast<char>('0' + static_cast<int>(options.textEncoding));
    key += std::to_string(options.skipBinary);
    key += options.recursion ? 'r' : '-';
    const FileListModel& files = window_.fileList();
    if (source_ == PreviewSource::firstFile) {
        // A list may hold a million items, and this runs many times a second:
        // its length, its first items and its last stand for it. The first
        // file a run converts nearly always comes from the first items, and
        // adding, removing or clearing changes the length.
        const std::vector<std::string>& items = files.items();
        // The NULs keep neighbouring items apart: a list of "a" and "b" adds 2, a, b and then b
        // again as the last item, each but the final one followed by a NUL.
        key += std::to_string(items.size()) + '\0';
        for (std::size_t n = 0; n < items.size() && n < kListItemsCompared; ++n)
            (key += items[n]) += '\0';
        if (!items.empty()) key += items.back();
    } else if (source_ == PreviewSource::selectedFile) {
        const std::vector<int> selected = files.selection();
        // The item's text goes in, not its index, so a selected file that merely moves in the list
        // causes no new preview.
        if (!selected.empty()) key += files.items()[static_cast<std::size_t>(selected.front())];
    }
    key += '\n';
    // Reads the panel afresh on each call, so a value typed but not committed already changes the
    // key.
    EntriesAsEdited entries(window_.filterList());
    key += filterListBytes(entries.entries());
    return key;
}

void PreviewModel::refresh() {
    std::string key = requestKey();
    if (started_ && key == lastKey_) return;
    start(std::move(key));
}

// Passes a fresh key so that the next refresh compares with this request and does not start it a
// second time.
void PreviewModel::reload() { start(requestKey()); }

void PreviewModel::start(std::string key) {
    lastKey_ = std::move(key);
    started_ = true;
    auto job = std::make_unique<Job>();
    job->generation = ++requested_;
    job->source = source_;
    const FileOptions& options = window_.options;
    job->search.recursion = options.recursion;
    job->search.binaryFiles = static_cast<BinaryFiles>(options.skipBinary);
    job->search.textEncoding = options.textEncoding;
    switch (source_) {
        case PreviewSource::selectedFile: {
            const std::vector<int> selected = window_.fileList().selection();
            if (!selected.empty())
                job->search.specs.push_back(
                    window_.fileList().items()[static_cast<std::size_t>(selected.front())]);
            break;
        }
        case PreviewSource::firstFile:
            job->search.specs = window_.fileList().items();
            break;
        case PreviewSource::clipboard:
            job->text = clipboardText_;
            break;
        case PreviewSource::typedText:
            job->text = typedText_;
            break;
    }
    try {
        // The edited copy ends with this block while the chain goes on to the worker, so nothing
        // in the chain may point back into the entries. An error is kept in the job rather than
        // reported here, because the sample can still be shown beside it.
        EntriesAsEdited entries(window_.filterList());
        job->chain = assembleChain(entries.entries(), BuildContext{options.textEncoding});
        if (!job->chain) job->chainError = "No filters specified";
    } catch (const ConversionError& error) {
        job->chainError = error.what();
    }
    {
        const std::lock_guard lock(mutex_);
        // Only one job waits at a time. If 5 is running and 6 waits, request 7 replaces 6
        // unstarted, and 5 finds latest_ at 7 and stops.
        latest_.store(job->generation);
        next_ = std::move(job);
    }
    wake_.notify_one();
}

void PreviewModel::work() {
    for (;;) {
        std::unique_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            // The condition is tested before sleeping as well, so a job queued while the worker
            // was busy is not missed.
            wake_.wait(lock, [this] { return stopping_ || next_; });
            if (stopping_) return;
            job = std::move(next_);
        }
        const std::uint64_t generation = job->generation;
        const auto superseded = [this, generation] { return latest_.load() != generation; };
        auto result = std::make_shared<PreviewResult>(compute(*job, superseded));
        job.reset();  // the chain goes on this thread, where it ran
        if (superseded()) continue;
        // Captures alive_ and not this, since the model may be gone when the closure runs. The
        // destructor and the closure both run on the window thread, so the pointer needs no lock.
        windowThread_.post([alive = alive_, generation, result] {
            if (alive->model) alive->model->deliver(generation, std::move(*result));
        });
    }
}

void PreviewModel::deliver(std::uint64_t generation, PreviewResult result) {
    // A result overtaken by a later request on its way is not shown.
    if (generation != requested_) return;
    answered_ = generation;
    result_ = std::move(result);
    if (shown_) shown_(result_);
}

namespace {

// The line views point into before and after, while the rows own their rendered text. A negative
// index means no line on that side: before 2 with after -1 shows the third line on the left and
// nothing on the right. changed counts rows, not bytes.
std::vector<PreviewRow> rowsOf(std::string_view before, std::string_view after,
                               TextEncoding encoding, std::size_t& changed) {
    const std::vector<std::string_view> a = splitLines(before);
    const std::vector<std::string_view> b = splitLines(after);
    std::vector<PreviewRow> rows;
    changed = 0;
    const std::vector<DiffRow> diff = diffLines(a, b);
    rows.reserve(diff.size());
    for (const DiffRow& row : diff) {
        PreviewRow shown;
        if (row.before >= 0)
            shown.before = visibleLine(a[static_cast<std::size_t>(row.before)], encoding);
        if (row.after >= 0)
            shown.after = visibleLine(b[static_cast<std::size_t>(row.after)], encoding);
        shown.changed = row.changed;
        if (row.changed) ++changed;
        rows.push_back(std::move(shown));
    }
    return rows;
}

}  // namespace

PreviewResult PreviewModel::compute(Job& job, const std::function<bool()>& superseded) {
    PreviewResult result;
    const bool fromText =
        job.source == PreviewSource::clipboard || job.source == PreviewSource::typedText;
    PreviewSample sample;
    if (fromText) {
        sample = textSample(std::move(job.text));
    } else if (job.search.specs.empty()) {
        sample.refusal = job.source == PreviewSource::selectedFile ? "No file is selected"
                                                                   : "The file list is empty";
    } else {
        sample = firstFileSample(job.search, superseded);
    }
    result.file = std::move(sample.file);
    result.partial = sample.partial;
    result.runAsks = sample.runAsks;
    if (!sample.refusal.empty()) {
        result.state = PreviewState::sampleRefused;
        result.message = std::move(sample.refusal);
        return result;
    }
    result.before = std::move(sample.bytes);
    const TextEncoding encoding = job.search.textEncoding;
    if (!job.chain) {
        result.state = PreviewState::chainFailed;
        result.message = job.chainError;
        // Compares the sample with itself to get its lines as rows, then blanks the After side,
        // where the message stands instead.
        result.rows = rowsOf(result.before, result.before, encoding, result.changedLines);
        for (PreviewRow& row : result.rows) row.after.clear();
        return result;
    }
    std::optional<ChainOutput> output = runPreviewChain(
        *job.chain, result.before,
        PreviewTarget{job.source == PreviewSource::clipboard, result.file.bytes()}, superseded);
    // No output means the job was superseded. The state is still waiting, but work drops this
    // result, because latest_ never returns to an older generation.
    if (!output) return result;
    result.state = PreviewState::shown;
    result.after = std::move(output->bytes);
    result.replacements = output->replacements;
    result.rows = rowsOf(result.before, result.after, encoding, result.changedLines);
    return result;
}

}  // namespace sieveworks
