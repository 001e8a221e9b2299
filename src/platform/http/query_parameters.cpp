/*
 * Collects a request's query as an ordered list, so repeated keys are kept, and renders it encoded
 * for sending or plain for display. The adders return the object itself, so calls can be chained.
 */
#include "query_parameters.h"

#include <QUrl>

namespace nestvale {

QueryParameters& QueryParameters::add(const QString& key, const QString& value)
{
    _items.append({key, value});
    return *this;
}

QueryParameters& QueryParameters::addIfNotEmpty(const QString& key, const QString& value)
{
    if (!value.isEmpty())
        add(key, value);
    return *this;
}

QueryParameters& QueryParameters::addIfNotEmpty(const QString& key, const std::optional<QString>& value)
{
    // Goes through the overload above, so an absent text and an empty one are both left out.
    if (value)
        addIfNotEmpty(key, *value);
    return *this;
}

QueryParameters& QueryParameters::addBare(const QString& key)
{
    _items.append({key, std::nullopt});
    return *this;
}

// A nullopt result does not tell a bare key from an absent one; contains does.
std::optional<QString> QueryParameters::value(const QString& key) const
{
    for (const Item& item : _items) {
        if (item.key == key)
            return item.value;
    }
    return std::nullopt;
}

bool QueryParameters::contains(const QString& key) const
{
    for (const Item& item : _items) {
        if (item.key == key)
            return true;
    }
    return false;
}

QByteArray QueryParameters::toEncoded() const
{
    QByteArray out;
    for (const Item& item : _items) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(item.key);
        // An empty value still writes "=": key k with "" gives "k=", while a bare k gives "k".
        if (item.value) {
            out += '=';
            out += QUrl::toPercentEncoding(*item.value);
        }
    }
    return out;
}

QString QueryParameters::toDisplayString() const
{
    QStringList parts;
    for (const Item& item : _items)
        parts << (item.value ? item.key + u'=' + *item.value : item.key);
    return parts.join(u'&');
}

} // namespace nestvale
