#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

namespace nestvale {

class AuthService;

/// One card of the work hub.
struct WorkHubCard
{
    enum class ShownWhen { Always, Organisation, Platform };
    /// The card's name in the page (and its translation key unless fixedTitle).
    QString key;
    /// A text shown as it stands in every language; empty: `key` is looked up.
    QString fixedTitle;
    QString icon;
    ShownWhen shownWhen = ShownWhen::Always;
    /// The route the tap opens; the customer-service card opens its own with an argument.
    QString route;
};

/// The work hub's grid, rebuilt from the current account whenever it
/// changes. It loads nothing and keeps nothing: a card shows when the
/// account qualifies for it and its page is registered with the router, so
/// an entry whose page is not built yet is not offered at all.
class WorkHubCards : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the work hub's binding")
    /// The cards of the current account, in order: key, title, fixed (bool), icon.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY cardsChanged)

public:
    using RouteKnown = std::function<bool(const QString&)>;

    /// `routeKnown` answers whether a route is registered (the router's has()).
    WorkHubCards(AuthService& session, RouteKnown routeKnown, QObject* parent = nullptr);

    /// The whole table, in order.
    static const std::vector<WorkHubCard>& table();
    /// The cards an account of this kind sees, as far as their pages exist.
    static std::vector<WorkHubCard> cardsFor(bool isTenant, const QString& subtype, const RouteKnown& routeKnown);

    QVariantList cards() const;

    /// The tap on the card named `key`.
    Q_INVOKABLE void open(const QString& key);

signals:
    void cardsChanged();

private:
    void openCustomerService();

    AuthService& _session;
    RouteKnown _routeKnown;
};

} // namespace nestvale
