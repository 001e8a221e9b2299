#pragma once

#include <QByteArrayView>
#include <QString>

namespace nestvale {

/// A pull reader over the UTF-8 bytes of a JSON document, for the few
/// replies that are read straight into their records instead of through
/// QJsonDocument (a feed page). It reads only the plain forms those records
/// use and gives up on anything else: every read answers false then, and
/// stays false. A caller that got false reads the reply the generic way,
/// which takes every form and reports every fault; so this reader must
/// never accept what Qt's decoder refuses, and gives up where in doubt
/// (escaped keys, numbers with a fraction or exponent where an integer is
/// read, lone surrogates, control characters, deep nesting, and so on).
class JsonPull
{
public:
    explicit JsonPull(QByteArrayView bytes) : _at(bytes.data()), _end(bytes.data() + bytes.size()) {}

    bool ok() const { return _ok; }
    /// Gives up: every later read answers false.
    bool giveUp()
    {
        _ok = false;
        return false;
    }

    /// The next value is null, which is consumed.
    bool takeNull();
    /// The next value is an object: its '{' is consumed.
    bool beginObject();
    /// The next key of the object being read, its ':' consumed; false at its
    /// end (its '}' consumed; check ok()). Keys are compared as raw bytes.
    bool nextKey(QByteArrayView& key);
    /// The next value is a list: its '[' is consumed.
    bool beginArray();
    /// Whether the list being read has another element; false at its end
    /// (its ']' consumed; check ok()).
    bool nextElement();

    bool readString(QString& into);
    /// A plain integer (no fraction or exponent) within 64 bits.
    bool readInteger(qint64& into);
    bool readBool(bool& into);
    /// Skips any value, checking it as strictly as Qt's decoder would.
    bool skipValue();
    /// The next value's bytes, checked, for a reader of their own.
    bool valueBytes(QByteArrayView& into);

    /// Nothing but white space is left.
    bool atEnd();
    /// The first character of the next value, or 0.
    char peek();

private:
    void skipSpace();
    bool skipString();
    bool skipNumber();
    bool skipValue(int depth);
    bool literal(const char* word);

    const char* _at;
    const char* _end;
    bool _ok = true;
    /// Of the object or list being read: no element read yet.
    bool _first = false;
};

} // namespace nestvale
