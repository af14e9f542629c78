/*
 * Runs a list of filters over a sample in memory and keeps what comes out. EntriesAsEdited takes
 * the list's entries in order and puts a copy filled from the panel in place of the one being
 * edited. A chain assembled from those entries then goes to runPreviewChain, which feeds it the
 * sample in chunks, catches the output in a file or clipboard sink, and adds up the replacements.
 */
#include "app/preview_chain.h"

#include <filesystem>

#include "filterlist/filter_list_file.h"
#include "filters/search_replace.h"
#include "filters/sinks.h"
#include "run/processing_thread.h"

namespace sieveworks {
namespace {

// Chunk borders decide what each processText call sees, so with another size here the preview
// could show something a run would not write. A change to just one of the two constants stops the
// build.
static_assert(kPreviewChunkSize == ProcessingThread::kChunkSize);

// The panel read through, every change to it dropped: reading values back
// into a copy must not disable or refill the panel the user is typing in.
class PanelReader final : public EditorPanels {
  public:
    explicit PanelReader(const EditorPanels& panels) : panels_(panels) {}

    void bringToFront(Panel) override {}
    void setPanelEnabled(Panel, bool) override {}
    void setCaption(Label, std::string_view) override {}
    void setMemoText(Memo, std::string_view) override {}
    void setText(TextBox, std::string_view) override {}
    std::string text(TextBox box) const override { return panels_.text(box); }
    void setHint(TextBox, std::string_view) override {}
    void setNumber(NumberBox, std::int32_t) override {}
    std::int32_t number(NumberBox box) const override { return panels_.number(box); }
    void setHint(NumberBox, std::string_view) override {}
    void setControlEnabled(NumberBox, bool) override {}
    void setChecked(CheckBox, bool) override {}
    bool checked(CheckBox box) const override { return panels_.checked(box); }
    void setControlEnabled(CheckBox, bool) override {}
    void setItemIndex(RadioGroup, int) override {}
    int itemIndex(RadioGroup group) const override { return panels_.itemIndex(group); }
    void setGridCell(int, std::string_view) override {}
    std::string gridCell(int byteValue) const override { return panels_.gridCell(byteValue); }

  private:
    const EditorPanels& panels_;
};

// A copy of an entry, made through its filter list record.
std::unique_ptr<TListObject> copyOf(const TListObject& entry) {
    auto copy = makeBlankEntry(entry.className());
    if (!copy) return nullptr;
    PropertyWriter writer;
    entry.writeData(writer);
    PropertyReader reader(writer.bytes());
    copy->readData(reader, kFilterListVersion);
    return copy;
}

class KeptStream final : public OutputStream {
  public:
    // Holds a reference, so the string must outlive the stream. write reports the full size, which
    // means the sink never sees a short write.
    explicit KeptStream(std::string& bytes) : bytes_(bytes) {}
    std::size_t write(const char* data, std::size_t size) override {
        bytes_.append(data, size);
        return size;
    }

  private:
    std::string& bytes_;
};

}  // namespace

EntriesAsEdited::EntriesAsEdited(FilterListModel& list) {
    for (const TListObject* entry : list.entries()) {
        // Once a copy exists, later entries are taken as they are. If copyOf returns null, edited_
        // stays empty and the committed entry is used.
        if (entry->shownInPanel && !edited_) {
            edited_ = copyOf(*entry);
            if (edited_) {
                PanelReader reader(list.panels());
                // A store that names no file takes no writes: the defaults
                // for new entries stay what the last commit made them.
                edited_->panelToObject(reader, SettingsStore(std::filesystem::path()));
                // Redirects only the loop's pointer, not the list. entries_ then points into
                // edited_, so the pointers are good only while this object and the list's own
                // entries live.
                entry = edited_.get();
            }
        }
        entries_.push_back(entry);
    }
}

std::optional<ChainOutput> runPreviewChain(TFilter& head, std::string_view sample,
                                           const PreviewTarget& target,
                                           const std::function<bool()>& superseded) {
    ChainOutput output;
    // Leaves room for output an eighth longer than the sample: 16384 bytes reserve 18432.
    output.bytes.reserve(sample.size() + sample.size() / 8);
    KeptStream stream(output.bytes);
    MemoryClipboard clipboard;
    std::optional<TFileOutput> fileSink;
    std::optional<TClipboardOutput> clipboardSink;
    TFilter& sink = target.clipboard ? static_cast<TFilter&>(clipboardSink.emplace(clipboard))
                                     : fileSink.emplace(stream, target.inputFileName,
                                                        target.inputFileName + ".sWk");
    head.startFile();
    {
        const SinkAttachment attached(head, sink);
        std::size_t at = 0;
        // The test comes last so that an empty sample still makes one call. 40000 bytes go in as
        // 16384, 16384 and 7232; exactly 16384 go in as one chunk, with no empty one after it.
        do {
            if (superseded()) return std::nullopt;
            if (!head.processText(sample.substr(at, kPreviewChunkSize))) break;
            at += kPreviewChunkSize;
        } while (at < sample.size());
        (void)head.endFile();
    }
    if (clipboardSink) {
        clipboardSink->commit();
        output.bytes = clipboard.text();
    }
    for (const TFilter* stage = &head; stage; stage = stage->getNext()) {
        // value_or(0) sets the count at the first search stage, so a search that found nothing
        // gives 0, while a chain without one gives no count.
        if (const auto* search = dynamic_cast<const TSearchAndReplace*>(stage))
            output.replacements = output.replacements.value_or(0) + search->replacements();
    }
    return output;
}

}  // namespace sieveworks
