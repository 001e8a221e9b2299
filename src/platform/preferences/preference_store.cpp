/*
 * Keeps string preferences in an INI file through QSettings. Changes are synced to disk as they
 * are made, so a caller need not call sync() after them.
 */
#include "preference_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace nestvale {

PreferenceStore::PreferenceStore(const QString& filePath)
    : _settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

QString PreferenceStore::defaultPath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/preferences.ini");
    // Earlier builds kept the file beside the database; take it along once.
    const QString earlier =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/preferences.ini");
    // An existing file at the new path wins and is never replaced by the earlier one. After a
    // successful move the earlier file is gone, so this does not repeat.
    if (!QFileInfo::exists(path) && QFileInfo::exists(earlier))
        QFile::rename(earlier, path);
    return path;
}

// A missing key reads as an empty string, just like a stored empty one; contains() tells them
// apart.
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
