#include "preference_store.h"

#include <QDir>
#include <QStandardPaths>

namespace nestvale {

PreferenceStore::PreferenceStore(const QString& filePath)
    : _settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

QString PreferenceStore::defaultPath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    return dir + QStringLiteral("/preferences.ini");
}

QString PreferenceStore::getString(const QString& key) const
{
    return _settings->value(key).toString();
}

bool PreferenceStore::contains(const QString& key) const
{
    return _settings->contains(key);
}

void PreferenceStore::setString(const QString& key, const QString& value)
{
    _settings->setValue(key, value);
    _settings->sync();
}

void PreferenceStore::remove(const QString& key)
{
    _settings->remove(key);
    _settings->sync();
}

void PreferenceStore::sync()
{
    _settings->sync();
}

} // namespace nestvale
