#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

namespace nestvale {

/// The persistent key-value preference store ("locale", "last_used_category").
class PreferenceStore
{
public:
    /// A store in the given file; by default the app's settings file in its
    /// configuration directory (XDG_CONFIG_HOME).
    explicit PreferenceStore(const QString& filePath = defaultPath());

    QString getString(const QString& key) const;
    bool contains(const QString& key) const;
    void setString(const QString& key, const QString& value);
    void remove(const QString& key);
    /// Writes pending changes to disk.
    void sync();

    static QString defaultPath();

private:
    std::unique_ptr<QSettings> _settings;
};

} // namespace nestvale
