// How the printed report's lines fall on pages. The report sets no font,
// margins or spacing of its own: rows are in the font a painter gets from the
// device (a printer's default font), start at the top of the printable area
// and follow each other at the font's line spacing.
//
// A line wider than the page is broken into rows at the page's width: after
// the last word that fits, or inside a word too long for a row of its own,
// so no text is cut off at the edge. Each row is placed on its own: one that
// would reach below the page goes to the top of the next page, and the first
// row of a page stays on it however tall it is, so every page takes a row.
#pragma once

#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QString>
#include <QTextLayout>

namespace sieveworks::ui {

// One line of the report broken into the rows it takes on a page `width`
// wide, measured in `font` as `device` renders it. An empty line is one empty
// row.
class WrappedLine {
  public:
    WrappedLine(const QString& text, const QFont& font, QPaintDevice* device, qreal width);

    int rowCount() const { return layout_.lineCount(); }
    QString rowText(int row) const;
    // The height of the row's glyphs, without the spacing below them.
    qreal rowHeight(int row) const { return layout_.lineAt(row).height(); }
    // The width the row's text takes, trailing blanks left out.
    qreal rowWidth(int row) const { return layout_.lineAt(row).naturalTextWidth(); }
    // Draws the row with its top left corner at `topLeft`.
    void drawRow(QPainter& painter, int row, QPointF topLeft) const;

  private:
    QTextLayout layout_;
};

// Places rows one under the other on pages `pageHeight` high, `leading`
// apart: each row either below the one before, or at the top of a new page
// when it would reach below this one.
class PageFiller {
  public:
    PageFiller(qreal pageHeight, qreal leading) : pageHeight_(pageHeight), leading_(leading) {}

    struct Spot {
        int page;  // 0 for the first page
        qreal top;
    };
    Spot place(qreal rowHeight);

  private:
    qreal pageHeight_;
    qreal leading_;
    int page_ = 0;
    qreal top_ = 0;
    bool pageEmpty_ = true;
};

}  // namespace sieveworks::ui
