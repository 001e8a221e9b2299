/*
 * Walks JSON text forward with one cursor, `_at`, checking syntax and UTF-8 on the way and
 * building no tree. The caller drives it: beginObject, then nextKey and one read or skip of the
 * value, until nextKey answers false; arrays go the same way with nextElement. That false can mean
 * the closing bracket or a failure, so `_ok` has to be checked after the loop. Once `_ok` is off,
 * peek answers 0 and later reads fail too.
 */
#include "json_pull.h"

#include <QByteArray>

#include <limits>

namespace nestvale {

namespace {

// Bounds the recursion of skipValue and so its use of the stack. The outermost value has depth 0
// and depth 64 is still taken: 65 nested arrays pass if the innermost is empty, but not with an
// element in it.
constexpr int kMaxDepth = 64;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// One UTF-8 sequence starting at `at` that is not ASCII: its length when
/// it is well formed (shortest form, no surrogate, at most U+10FFFF), else 0.
int utf8Length(const unsigned char* at, const unsigned char* end)
{
    const unsigned char c = *at;
    int length = 0;
    char32_t min = 0;
    char32_t cp = 0;
    // C0 and C1 could only start overlong forms, and F5 upwards only code points past the limit,
    // so they end in the last branch, as do stray continuation bytes.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2, min = 0x80, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3, min = 0x800, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4, min = 0x10000, cp = c & 0x07;
    } else {
        return 0;
    }
    if (end - at < length) return 0;
    for (int k = 1; k < length; ++k) {
        if ((at[k] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (at[k] & 0x3F);
    }
    // The lead byte does not rule out every bad form: E0 80 80 decodes to 0, below 0x800; ED A0 80
    // to the surrogate D800; F4 90 80 80 to 0x110000. C3 A9 gives 0xE9 and passes.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

/// Four hex digits after "\u"; -1 when they are not.
int hex4(const char* at, const char* end)
{
    // The calls pass the closing quote as `end`, so digits are not taken from beyond the string.
    if (end - at < 4) return -1;
    int v = 0;
    for (int k = 0; k < 4; ++k) {
        const int d = hexValue(at[k]);
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

} // namespace

void JsonPull::skipSpace()
{
    while (_at < _end && (*_at == ' ' || *_at == '\n' || *_at == '\r' || *_at == '\t')) ++_at;
}

char JsonPull::peek()
{
    if (!_ok) return 0;
    skipSpace();
    return _at < _end ? *_at : 0;
}

bool JsonPull::atEnd()
{
    if (!_ok) return false;
    skipSpace();
    return _at == _end;
}

// Compares from `_at` without skipping space, so peek must have run first. The cursor moves only
// when the whole word matches.
bool JsonPull::literal(const char* word)
{
    const char* at = _at;
    for (; *word; ++word, ++at)
        if (at >= _end || *at != *word) return giveUp();
    _at = at;
    return true;
}

// False with `_ok` still set means that another kind of value comes next and can still be read; a
// word that begins with n but is not null is a failure.
bool JsonPull::takeNull()
{
    if (peek() != 'n') return false;
    return literal("null");
}

bool JsonPull::beginObject()
{
    if (peek() != '{') return giveUp();
    ++_at;
    _first = true;
    return true;
}

bool JsonPull::beginArray()
{
    if (peek() != '[') return giveUp();
    ++_at;
    _first = true;
    return true;
}

// Takes the comma, the key and the colon and stops before the value, which the caller must consume
// before the next call. `key` points into the input without a copy, so it is valid only as long as
// those bytes are.
bool JsonPull::nextKey(QByteArrayView& key)
{
    const char c = peek();
    if (c == '}') {
        ++_at;
        // One flag serves all nesting levels. In [{},1] the empty object would leave it set, and
        // the outer array would then not expect its comma.
        _first = false;
        return false;
    }
    if (!_first) {
        if (c != ',') return giveUp();
        ++_at;
        skipSpace();
    }
    _first = false;
    // A comma right before the closing brace fails here, since only a quote may follow it.
    if (_at >= _end || *_at != '"') return giveUp();
    const char* start = ++_at;
    // A key with an escape or a control character is left to the generic reading.
    while (_at < _end && *_at != '"') {
        const unsigned char b = static_cast<unsigned char>(*_at);
        if (b == '\\' || b < 0x20) return giveUp();
        if (b < 0x80) {
            ++_at;
            continue;
        }
        const int n = utf8Length(reinterpret_cast<const unsigned char*>(_at),
                                 reinterpret_cast<const unsigned char*>(_end));
        if (n == 0) return giveUp();
        _at += n;
    }
    if (_at >= _end) return giveUp();
    key = QByteArrayView(start, _at - start);
    ++_at;
    if (peek() != ':') return giveUp();
    ++_at;
    return true;
}

bool JsonPull::nextElement()
{
    const char c = peek();
    if (!_ok) return false;
    if (c == ']') {
        ++_at;
        _first = false;
        return false;
    }
    if (!_first) {
        if (c != ',') return giveUp();
        ++_at;
    }
    _first = false;
    // A trailing comma leaves no value, which the element's read refuses.
    return true;
}

// The first pass finds the closing quote and checks the bytes; the second runs only if there was a
// backslash. `into` is written only on success.
bool JsonPull::readString(QString& into)
{
    if (peek() != '"') return giveUp();
    const char* start = ++_at;
    bool plain = true;
    const char* at = start;
    // First pass: check, and see whether there is an escape at all.
    while (true) {
        if (at >= _end) return giveUp();
        const unsigned char b = static_cast<unsigned char>(*at);
        if (b == '"') break;
        if (b < 0x20) return giveUp();
        if (b == '\\') {
            plain = false;
            if (at + 1 >= _end) return giveUp();
            // Steps over the escaped byte as well, so that an escaped quote does not end the
            // string. Whether the escape is a known one is decided in the second pass.
            at += 2;
            continue;
        }
        if (b < 0x80) {
            ++at;
            continue;
        }
        const int n = utf8Length(reinterpret_cast<const unsigned char*>(at),
                                 reinterpret_cast<const unsigned char*>(_end));
        if (n == 0) return giveUp();
        at += n;
    }
    if (plain) {
        into = QString::fromUtf8(start, at - start);
        _at = at + 1;
        return true;
    }
    // With escapes: the plain runs are decoded as UTF-8, the escapes by hand.
    QString out;
    out.reserve(at - start);
    const char* run = start;
    const char* p = start;
    while (p < at) {
        if (*p != '\\') {
            ++p;
            continue;
        }
        if (p > run) out += QString::fromUtf8(run, p - run);
        // Stays within the string, because the first pass made sure that each backslash has a byte
        // after it before the closing quote.
        const char e = p[1];
        p += 2;
        switch (e) {
        case '"': out += u'"'; break;
        case '\\': out += u'\\'; break;
        case '/': out += u'/'; break;
        case 'b': out += u'\b'; break;
        case 'f': out += u'\f'; break;
        case 'n': out += u'\n'; break;
        case 'r': out += u'\r'; break;
        case 't': out += u'\t'; break;
        case 'u': {
            const int unit = hex4(p, at);
            if (unit < 0) return giveUp();
            p += 4;
            // A low surrogate may only come as the second half of a pair, and the branch below
            // takes both halves at once.
            if (unit >= 0xDC00 && unit <= 0xDFFF) return giveUp();
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                // Only a whole pair is taken here.
                if (at - p < 6 || p[0] != '\\' || p[1] != 'u') return giveUp();
                const int low = hex4(p + 2, at);
                if (low < 0xDC00 || low > 0xDFFF) return giveUp();
                p += 6;
                out += QChar(char16_t(unit));
                out += QChar(char16_t(low));
            } else {
                out += QChar(char16_t(unit));
            }
            break;
        }
        default:
            return giveUp();
        }
        run = p;
    }
    if (p > run) out += QString::fromUtf8(run, p - run);
    into = std::move(out);
    _at = at + 1;
    return true;
}

bool JsonPull::readInteger(qint64& into)
{
    const char c = peek();
    if (!_ok) return false;
    const char* at = _at;
    bool negative = false;
    if (c == '-') {
        negative = true;
        ++at;
    }
    if (at >= _end || !isDigit(*at)) return giveUp();
    // "0" alone, or no leading zero; "-0" is left to the generic reading.
    if (*at == '0' && (negative || (at + 1 < _end && isDigit(at[1])))) return giveUp();
    const char* digits = at;
    quint64 v = 0;
    while (at < _end && isDigit(*at)) {
        // Nineteen digits stay below 10^19, which fits in quint64, so `v` cannot wrap before it is
        // compared with the limit.
        if (at - digits >= 19) return giveUp(); // no 64-bit integer has more digits
        v = v * 10 + quint64(*at - '0');
        ++at;
    }
    if (at < _end && (*at == '.' || *at == 'e' || *at == 'E')) return giveUp();
    // Server ids have 19 digits: within 64 bits they are read here, beyond that by Qt.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    if (v > limit) return giveUp();
    // Negating while still unsigned gives the smallest qint64 without a signed overflow.
    into = negative ? qint64(0 - v) : qint64(v);
    _at = at;
    return true;
}

bool JsonPull::readBool(bool& into)
{
    const char c = peek();
    if (c == 't' && literal("true")) {
        into = true;
        return true;
    }
    if (c == 'f' && literal("false")) {
        into = false;
        return true;
    }
    return giveUp();
}

bool JsonPull::skipString()
{
    // The text is decoded and dropped, so a skipped string has to pass the same checks as one that
    // is read.
    QString ignored;
    return readString(ignored);
}

// Starts at `_at` as it stands, because skipValue's peek has already passed the space. After a
// leading 0 no further digits are taken: 012 leaves 12 behind, which the next separator check
// refuses.
bool JsonPull::skipNumber()
{
    const char* start = _at;
    const char* at = _at;
    if (at < _end && *at == '-') ++at;
    if (at >= _end || !isDigit(*at)) return giveUp();
    if (*at == '0') {
        ++at;
    } else {
        while (at < _end && isDigit(*at)) ++at;
    }
    if (at < _end && *at == '.') {
        ++at;
        if (at >= _end || !isDigit(*at)) return giveUp();
        while (at < _end && isDigit(*at)) ++at;
    }
    if (at < _end && (*at == 'e' || *at == 'E')) {
        ++at;
        if (at < _end && (*at == '+' || *at == '-')) ++at;
        if (at >= _end || !isDigit(*at)) return giveUp();
        while (at < _end && isDigit(*at)) ++at;
    }
    // Qt refuses a number beyond a double's range; so does this reader.
    bool ok = false;
    QByteArray::fromRawData(start, at - start).toDouble(&ok);
    if (!ok) return giveUp();
    _at = at;
    return true;
}

bool JsonPull::skipValue()
{
    return skipValue(0);
}

bool JsonPull::skipValue(int depth)
{
    if (depth > kMaxDepth) return giveUp();
    switch (peek()) {
    case '"':
        return skipString();
    case 't':
        return literal("true");
    case 'f':
        return literal("false");
    case 'n':
        return literal("null");
    case '{': {
        beginObject();
        QByteArrayView key;
        while (nextKey(key))
            if (!skipValue(depth + 1)) return false;
        // nextKey has answered false, either at the closing brace or on a failure; `_ok` tells
        // which.
        return _ok;
    }
    case '[': {
        beginArray();
        while (nextElement())
            if (!skipValue(depth + 1)) return false;
        return _ok;
    }
    default:
        if (!_ok) return false;
        return skipNumber();
    }
}

bool JsonPull::valueBytes(QByteArrayView& into)
{
    const char c = peek();
    if (!_ok || c == 0) return giveUp();
    // Taken after peek, so the bytes handed out begin at the value itself and not at the space
    // before it. They are a view into the input, checked by skipValue but left as written.
    const char* start = _at;
    if (!skipValue()) return false;
    into = QByteArrayView(start, _at - start);
    return true;
}

} // namespace nestvale
