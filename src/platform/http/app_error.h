#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace nestvale {

/// A business failure: the server answered, but refused (no body, or a
/// `code` other than "0"), or a repository found the payload unusable in a
/// way its operation names. Carries one user-readable text.
class AppError : public std::exception
{
public:
    explicit AppError(QString text);

    const QString& text() const { return _text; }
    /// "Exception: <text>", the form controllers show.
    QString toString() const { return QStringLiteral("Exception: ") + _text; }

    const char* what() const noexcept override { return _what.constData(); }

private:
    QString _text;
    QByteArray _what;
};

/// The text form of any error a call can raise: ApiException and AppError
/// give their own forms; anything else (a ParseError among them, whose
/// what() is its form) its what().
QString errorText(const std::exception& error);

/// As above for the exception in flight; use inside a catch block.
QString currentErrorText();

} // namespace nestvale
