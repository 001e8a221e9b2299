#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace nestvale {

/// A server value that does not fit its record: a required key missing, a
/// value of the wrong type, a date text that does not parse, a list payload
/// that is not a list. It fails the whole call; nothing is half-read.
class ParseError : public std::exception
{
public:
    explicit ParseError(QString text);

    const QString& text() const { return _text; }
    /// "ParseError: <text>", the form controllers show.
    QString toString() const { return QStringLiteral("ParseError: ") + _text; }

    const char* what() const noexcept override { return _what.constData(); }

private:
    QString _text;
    QByteArray _what;
};

} // namespace nestvale
