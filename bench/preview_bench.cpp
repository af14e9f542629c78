// Preview latency: from an edit of an entry in its panel to the After side
// computed and handed to the window thread, for a 256 KiB sample (a CR LF
// file with tabs and trailing blanks) under a 10-entry list. Each iteration
// changes the replacement text in the open search panel, as typing does, and
// waits for the result: the comparison of the request, the chain's build,
// reading the file, the run in 16384-byte chunks, the line diff and the
// rendering of both sides. The target is under 50 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/preview_model.h"
#include "bench/quiet_front_end.h"
#include "filterlist/description_object.h"
#include "filterlist/entry_kinds.h"
#include "filterlist/eol_object.h"
#include "filterlist/line_number_object.h"
#include "filterlist/number_object.h"
#include "filterlist/search_object.h"
#include "filterlist/string_object.h"

namespace sieveworks {
namespace {

std::string sampleText() {
    std::string text;
    for (int line = 0; text.size() < kPreviewSampleSize; ++line) {
        text += "\tLine " + std::to_string(line) + " of the sample,\twith a tab  and blanks";
        text += line % 4 == 0 ? "   \r\n" : "\r\n";
    }
    text.resize(kPreviewSampleSize);
    return text;
}

void addTenEntries(MainWindowModel& window) {
    FilterListPage& page = window.filterPage();
    auto eol = std::make_unique<TEOLObject>();
    eol->convertFrom = 2;  // DOS
    eol->convertTo = 0;    // Unix
    eol->removeBad = true;
    page.addFilter(std::move(eol));
    page.addDescriptionFilter(kRemoveBlanksFromEndOfLine);
    page.addFilter(std::make_unique<TNumberObject>(kTabsToSpaces, 4));
    auto search = std::make_unique<TSearchObject>();
    search->searchString = "sample";
    search->replaceString = "example";
    page.addFilter(std::move(search));
    auto another = std::make_unique<TSearchObject>();
    another->searchString = "Line";
    another->replaceString = "Row";
    page.addFilter(std::move(another));
    page.addDescriptionFilter(kRemoveMultipleWhitespace);
    page.addDescriptionFilter(kTitleCase);
    page.addFilter(std::make_unique<TNumberObject>(kWordWrap, 60));
    page.addFilter(std::make_unique<TLineNumberObject>(100, 10));
    auto prefix = std::make_unique<TStringObject>();
    prefix->kind = kLinePrefix;
    prefix->text = "> ";
    page.addFilter(std::move(prefix));
}

void BM_PreviewFollowsAPanelEdit(benchmark::State& state) {
    std::string folder =
        (std::filesystem::temp_directory_path() / "sieveworks-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) std::abort();
    const std::string sample = folder + "/sample.txt";
    std::ofstream(sample, std::ios::binary) << sampleText();

    QuietFrontEnd ui;
    MainWindowModel window(ui.frontEnd(), SettingsStore(folder + "/config/Sieveworks.json"));
    window.FormCreate();
    addTenEntries(window);
    window.fileList().append(sample);
    window.fileList().setSelection({0});
    window.filterPage().ListBox1Click(4);  // the first search entry, in the panel
    PreviewModel preview(window, ui);
    const auto settle = [&] {
        ui.queue.runUntil([&] { return preview.answered() == preview.requested(); });
    };
    preview.refresh();
    settle();
    if (preview.result().state != PreviewState::shown) state.SkipWithError("nothing shown");

    int edit = 0;
    for (auto _ : state) {
        ui.panels.setText(TextBox::replaceString, "example " + std::to_string(++edit));
        preview.refresh();
        settle();
    }
    state.counters["changed lines"] = static_cast<double>(preview.result().changedLines);
    state.counters["rows"] = static_cast<double>(preview.result().rows.size());
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_PreviewFollowsAPanelEdit)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace sieveworks

BENCHMARK_MAIN();
