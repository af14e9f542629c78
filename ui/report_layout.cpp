/*
 * Breaks a report line into rows of the page's width, then finds each row a page and a top. The
 * caller hands the row heights from WrappedLine to PageFiller.
 */
#include "ui/report_layout.h"

#include <QTextLine>
#include <QTextOption>

namespace sieveworks::ui {

WrappedLine::WrappedLine(const QString& text, const QFont& font, QPaintDevice* device, qreal width)
    : layout_(text, font, device) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_.setTextOption(option);
    layout_.beginLayout();
    for (QTextLine row = layout_.createLine(); row.isValid(); row = layout_.createLine()) {
        row.setLineWidth(width);
        // Every row is drawn from its own top: the layout's own stacking of
        // rows plays no part.
        row.setPosition(QPointF(0, 0));
    }
    layout_.endLayout();
}

QString WrappedLine::rowText(int row) const {
    const QTextLine line = layout_.lineAt(row);
    return layout_.text().mid(line.textStart(), line.textLength());
}

void WrappedLine::drawRow(QPainter& painter, int row, QPointF topLeft) const {
    layout_.lineAt(row).draw(&painter, topLeft);
}

PageFiller::Spot PageFiller::place(qreal rowHeight) {
    // With height 100, leading 2 and rows of 30, the tops are 0, 32 and 64; the fourth row would
    // end at 126, so it opens page 1 at 0.
    if (!pageEmpty_ && top_ + rowHeight > pageHeight_) {
        ++page_;
        top_ = 0;
    }
    const Spot spot{page_, top_};
    top_ += rowHeight + leading_;
    pageEmpty_ = false;
    return spot;
}

}  // namespace sieveworks::ui
