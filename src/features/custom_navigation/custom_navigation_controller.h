#pragma once

#include "models/content/navigation_item.h"
#include "platform/controller/controller.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace nestvale {

class AppDatabase;
class AuthService;
class CustomContentCategoryRepository;

/// The tabs being arranged, one row per entry; rows are known by their id.
class NavigationItemList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The custom navigation page's rows")

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, IsVisibleRole, IsCustomRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<NavigationItem>& items() const { return _items; }
    void setItems(QList<NavigationItem> items);
    /// Moves the row at `from` so that it ends up at `to` (both in the list as it is).
    void move(int from, int to);
    void replace(int row, const NavigationItem& item);
    /// Removes every row with that id.
    void removeId(const QString& id);

private:
    QList<NavigationItem> _items;
};

/// "/custom-navigation": the current organisation arranges the tabs of its
/// profile page (order and visibility, kept on this device under the
/// organisation's key) and creates, renames and deletes its own content
/// categories on the server.
class CustomNavigationController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the route's binding")
    Q_PROPERTY(nestvale::NavigationItemList* navigationItems READ navigationItems CONSTANT)
    /// A load or a category request is running: the list is hidden meanwhile.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    /// No organisation account is current: the page arranges nothing and stores nothing.
    Q_PROPERTY(bool refused READ refused NOTIFY refusedChanged)

public:
    CustomNavigationController(AppDatabase& database, CustomContentCategoryRepository& categories,
                               AuthService& session, QObject* parent = nullptr);

    NavigationItemList* navigationItems() const { return _items; }
    bool isLoading() const { return _isLoading; }
    bool refused() const { return _refused; }
    /// The first load has filled the list.
    bool isLoaded() const { return _loaded; }

    /// The stored arrangement, or the default one when none reads.
    void loadNavigationItems();
    /// The key of the current organisation's arrangement; empty without one.
    QString storageKey() const;

    /// `to` counts the rows before the moved one was taken out, as a drop reports it.
    Q_INVOKABLE void reorderItems(int from, int to);
    Q_INVOKABLE void toggleVisibility(int index);
    /// Asks the page for a new category's name (categoryNameAsked).
    Q_INVOKABLE void promptAndCreateNewCategory();
    /// Asks the page for the custom row's new name; other rows do nothing.
    Q_INVOKABLE void promptAndUpdateCategory(int index);
    /// Asks, then deletes the custom row's category; other rows do nothing.
    Q_INVOKABLE void confirmAndDeleteCategory(int index);
    /// The name dialog's answer: a new category when `categoryId` is empty.
    Q_INVOKABLE void submitCategoryName(const QString& categoryId, const QString& name);
    /// Stores the arrangement and closes the page. Before the first load has
    /// filled the list it waits for it; an empty list is never stored.
    Q_INVOKABLE void saveConfiguration();
    Q_INVOKABLE void showInstructionsDialog();

signals:
    void isLoadingChanged();
    void refusedChanged();
    /// The page opens its name dialog: `categoryId` empty for a new category.
    void categoryNameAsked(const QString& title, const QString& name, const QString& categoryId);
    void instructionsAsked();

protected:
    void onInit() override;

private:
    QCoro::Task<> load(Live live, bool appendNewCategories);
    QCoro::Task<QList<NavigationItem>> defaults(Live live);
    std::optional<qint64> organisationId() const;
    void createCategory(QString name);
    void updateCategory(qint64 categoryId, QString name);
    void deleteCategory(qint64 categoryId);
    void store();
    void setLoading(bool loading);

    AppDatabase& _database;
    CustomContentCategoryRepository& _categories;
    AuthService& _session;
    NavigationItemList* _items;
    bool _isLoading = false;
    bool _loaded = false;
    bool _saveWhenLoaded = false;
    bool _saving = false;
    bool _refused = false;
};

} // namespace nestvale
