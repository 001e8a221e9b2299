#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace nestvale {

/// What the NetworkImage item asks before it loads a picture: which
/// addresses may load at all, and how a picture that must not be cached is
/// marked on its way to the engine's network access manager.
///
/// An Image cannot choose its network access manager or set request
/// attributes, but its address reaches ImageNetworkAccessManager::createRequest
/// unchanged. So a personal document (an identity-card photo) travels with a
/// marker fragment; the manager takes the marker off (a fragment is never sent)
/// and makes that one request bypass the disk cache both ways.
class NetworkImages : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    /// The fragment that marks a request as not to be cached.
    static constexpr const char* kNoStoreFragment = "nestvale-no-store";

    static NetworkImages& instance();
    static NetworkImages* create(QQmlEngine*, QJSEngine*);

    /// Only http and https addresses with a host load; anything else (a
    /// local file, qrc, data, ftp, an image provider) loads nothing.
    Q_INVOKABLE static bool isLoadable(const QUrl& source);
    /// The address to hand the Image: empty when the source may not load,
    /// the source itself when it may be cached, else the source marked with
    /// kNoStoreFragment.
    Q_INVOKABLE static QUrl requestUrl(const QUrl& source, bool cacheable);

    /// A local file's address as it stands; empty for anything else.
    Q_INVOKABLE static QUrl localFileUrl(const QUrl& source);
    /// The address of a file the user chose on this machine, given by its
    /// path (a path alone is no address: it would resolve against the page).
    Q_INVOKABLE static QUrl chosenFileUrl(const QString& path);

    /// The folder of the picture disk cache, under the user's XDG cache dir.
    static QString cacheDirectory();

private:
    explicit NetworkImages(QObject* parent);
};

/// The engine's network access manager: pictures go through a disk cache,
/// except the requests marked with NetworkImages::kNoStoreFragment.
class ImageNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT
public:
    /// `cacheDirectory` empty: no disk cache at all.
    explicit ImageNetworkAccessManager(const QString& cacheDirectory, QObject* parent = nullptr);

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override;
};

/// Builds an ImageNetworkAccessManager for each engine thread that asks
/// (the picture loader runs on a thread of its own).
class ImageNetworkFactory : public QQmlNetworkAccessManagerFactory
{
public:
    /// The one factory of the process; it outlives every engine.
    static ImageNetworkFactory& instance();

    explicit ImageNetworkFactory(QString cacheDirectory);
    QNetworkAccessManager* create(QObject* parent) override;

private:
    const QString _cacheDirectory;
};

} // namespace nestvale
