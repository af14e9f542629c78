/*
 * Splits a filter string at every "|" into pairs, then turns the pairs into the strings a file
 * dialog takes.
 */
#include "ui/dialog_filter.h"

#include "ui/qt_text.h"

namespace sieveworks::ui {

std::vector<NameFilter> parseDialogFilter(std::string_view filter) {
    const QStringList parts = toQt(filter).split(QLatin1Char('|'));
    std::vector<NameFilter> filters;
    // The test on at + 1 skips a part left without a partner: "A|*.a|B" splits into three parts,
    // gives the pair at 0 and stops at 2, since 3 is not below 3.
    for (qsizetype at = 0; at + 1 < parts.size(); at += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[at + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            patterns.push_back(pattern.trimmed());
        }
        filters.push_back({parts[at], patterns});
    }
    return filters;
}

QStringList qtNameFilters(const std::vector<NameFilter>& filters) {
    QStringList shown;
    for (const NameFilter& filter : filters) {
        QStringList patterns;
        for (const QString& pattern : filter.patterns) {
            patterns.push_back(pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern);
        }
        shown.push_back(filter.description + QStringLiteral(" (") +
                        patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return shown;
}

}  // namespace sieveworks::ui
