/*
 * Converts by three routes: UTF-8 directly, the program's text encoding by way of UTF-8, and paths
 * through Qt's file name codec.
 */
#include "ui/qt_text.h"

#include <QByteArray>
#include <QFile>

#include "platform/text_encoding.h"

namespace sieveworks::ui {

// The length is passed along, so the view needs no closing NUL. Malformed bytes become U+FFFD, so
// fromQt cannot give them back.
QString toQt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string fromQt(const QString& text) { return text.toUtf8().toStdString(); }

QString textToQt(std::string_view text, TextEncoding encoding) {
    return toQt(textToUtf8(text, encoding));
}

std::string textFromQt(const QString& text, TextEncoding encoding) {
    return textFromUtf8(fromQt(text), encoding);
}

QString pathToQt(std::string_view path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string pathFromQt(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString messageToQt(std::string_view text) {
    QString shown = toQt(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

QString literalCaption(std::string_view text) {
    QString shown = toQt(text);
    // "Save & quit" becomes "Save && quit", which Qt draws with a single ampersand.
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return shown;
}

}  // namespace sieveworks::ui
