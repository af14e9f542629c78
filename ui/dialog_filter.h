// The file dialogs' filters as data. The model writes a dialog's filter as
// pairs of a description and its patterns, every part separated by "|"
// ("Filter list (*.fll)|*.fll"); this is the one place that reads that form.
#pragma once

#include <QString>
#include <QStringList>
#include <string_view>
#include <vector>

namespace sieveworks::ui {

struct NameFilter {
    QString description;  // shown as it is written: "All files (*.*)"
    QStringList patterns;

    bool operator==(const NameFilter&) const = default;
};

// The pairs in order; several patterns of one pair are separated by ";". A
// description without its patterns (an odd count of parts) is dropped.
std::vector<NameFilter> parseDialogFilter(std::string_view filter);

// The filters as QFileDialog takes them, "description (patterns)", where
// "*.*" becomes "*": the dialog would otherwise show only names with a dot,
// while "*.*" means every name here. Use with HideNameFilterDetails, which
// shows the description alone.
QStringList qtNameFilters(const std::vector<NameFilter>& filters);

}  // namespace sieveworks::ui
