/*
 * Lets an organisation arrange its tabs and manage its own categories. Two stores are involved:
 * the device's key-value table holds the arrangement, the server holds the categories. load()
 * fills the row model from the stored text or from defaults, the page's edits change that model in
 * memory, and only store() writes it back. Creating, renaming and deleting go to the server first
 * and touch the rows only after it has succeeded. Rows are addressed by index from the page, but
 * by id once a request is involved.
 */
#include "custom_navigation_controller.h"

#include "features/custom_navigation/navigation_config.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "repositories/custom_content_category_repository.h"
#include "services/auth_service.h"
#include "services/database_service.h"

namespace nestvale {

// --- rows ----------------------------------------------------------------------

int NavigationItemList::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(_items.size());
}

QVariant NavigationItemList::data(const QModelIndex& index, int role) const
{
    // The check also rejects rows out of range, which keeps the lookup below within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const NavigationItem& item = _items[index.row()];
    switch (role) {
    case IdRole: return item.id;
    case NameRole: return item.name;
    case IsVisibleRole: return item.isVisible;
    case IsCustomRole: return item.isCustom;
    default: return {};
    }
}

QHash<int, QByteArray> NavigationItemList::roleNames() const
{
    // The id is exposed as "itemId" because `id` is reserved in QML.
    return {{IdRole, "itemId"}, {NameRole, "name"}, {IsVisibleRole, "isVisible"}, {IsCustomRole, "isCustom"}};
}

void NavigationItemList::setItems(QList<NavigationItem> items)
{
    beginResetModel();
    _items = std::move(items);
    endResetModel();
}

// With rows A B C D, move(0, 2) gives B C A D: Qt is told destination 3, the list itself moves to
// 2. Moving up, as in move(2, 0), uses 0 for both. Equal positions return early because
// beginMoveRows() refuses such a move, and endMoveRows() must not follow a refused begin.
void NavigationItemList::move(int from, int to)
{
    if (from < 0 || from >= _items.size() || to < 0 || to >= _items.size() || from == to) return;
    // The model's destination counts the rows before the move.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    _items.move(from, to);
    endMoveRows();
}

void NavigationItemList::replace(int row, const NavigationItem& item)
{
    if (row < 0 || row >= _items.size()) return;
    _items[row] = item;
    emit dataChanged(index(row), index(row));
}

// Going from the last row to the first means that a removal shifts only rows already checked, so
// neighbouring duplicates are both found.
void NavigationItemList::removeId(const QString& id)
{
    for (int row = int(_items.size()) - 1; row >= 0; --row) {
        if (_items[row].id != id) continue;
        beginRemoveRows({}, row, row);
        _items.removeAt(row);
        endRemoveRows();
    }
}

// --- the page ------------------------------------------------------------------

CustomNavigationController::CustomNavigationController(AppDatabase& database,
                                                       CustomContentCategoryRepository& categories,
                                                       AuthService& session, QObject* parent)
    : Controller(parent), _database(database), _categories(categories), _session(session),
      _items(new NavigationItemList(this))
{
}

void CustomNavigationController::onInit()
{
    // The arrangement belongs to an organisation: a personal account has none to keep.
    if (storageKey().isEmpty()) {
        _refused = true;
        emit refusedChanged();
        return;
    }
    loadNavigationItems();
}

// Empty without an account or when its type is not "business". onInit() and store() both rely on
// that to refuse.
QString CustomNavigationController::storageKey() const
{
    const std::optional<Account> account = _session.currentLocalAccount();
    if (!account || account->type != u"business") return {};
    return navigation_config::storageKey(account->accountId);
}

// The account id is held as text; one that is not a whole number in qint64 range gives none.
std::optional<qint64> CustomNavigationController::organisationId() const
{
    const std::optional<Account> account = _session.currentLocalAccount();
    if (!account) return std::nullopt;
    bool ok = false;
    const qint64 id = account->accountId.toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// The early return limits the signal to real changes, so nested callers such as createCategory()
// and load() may both set it.
void CustomNavigationController::setLoading(bool loading)
{
    if (_isLoading == loading) return;
    _isLoading = loading;
    emit isLoadingChanged();
}

void CustomNavigationController::loadNavigationItems()
{
    runAction(
        QStringLiteral("Navigation arrangement"), [this](Live live) { return load(live, false); });
}

// When the categories cannot be fetched, the page still gets the built-in tabs instead of an empty
// list.
QCoro::Task<QList<NavigationItem>> CustomNavigationController::defaults(Live live)
{
    try {
        co_return navigation_config::defaultItems(co_await live(_categories.getCustomContentCategories(organisationId())));
    } catch (const std::exception&) {
        co_return navigation_config::builtInItems();
    }
}

// Reads the stored arrangement first and falls back to defaults() when there is none or it does
// not decode. A stored arrangement is shown as saved, without asking the server, unless
// `appendNewCategories` is set. For example, stored info, custom_3 and server categories 3 and 5
// give info, custom_3, custom_5.
QCoro::Task<> CustomNavigationController::load(Live live, bool appendNewCategories)
{
    setLoading(true);
    std::optional<QList<NavigationItem>> stored;
    try {
        const QString key = storageKey();
        if (!key.isEmpty()) {
            if (const std::optional<QString> text = co_await live(_database.getKv(key)))
                stored = navigation_config::decode(*text);
        }
    } catch (const std::exception&) {
        // A failed read counts as nothing stored, so the defaults are loaded.
        stored.reset();
    }
    QList<NavigationItem> items;
    if (!stored) {
        items = co_await defaults(live);
    } else {
        items = *stored;
        if (appendNewCategories) {
            // A category made since the save joins the stored arrangement at its end.
            try {
                const QList<CustomContentCategory> categories =
                    co_await live(_categories.getCustomContentCategories(organisationId()));
                for (const CustomContentCategory& category : categories) {
                    const NavigationItem entry = navigation_config::customItem(category);
                    const bool known = std::any_of(items.cbegin(), items.cend(),
                                                   [&](const NavigationItem& i) { return i.id == entry.id; });
                    // Known entries keep their stored place, name and visibility. A failed fetch
                    // leaves the stored rows as they are.
                    if (!known) items.append(entry);
                }
            } catch (const std::exception&) {
            }
        }
    }
    // The rows must be in place before store() runs, since it encodes what the model holds. The
    // flag is cleared first so that a later load does not save again.
    _items->setItems(std::move(items));
    _loaded = true;
    setLoading(false);
    if (_saveWhenLoaded) {
        _saveWhenLoaded = false;
        store();
    }
}

// Dragging row 0 to drop position 3 becomes move(0, 2). A drop right behind the row itself becomes
// a move to its own place, which the model ignores.
void CustomNavigationController::reorderItems(int from, int to)
{
    // The drop's position counts the moved row still in place.
    _items->move(from, from < to ? to - 1 : to);
}

// This changes only the row in memory; saveConfiguration() makes it last.
void CustomNavigationController::toggleVisibility(int index)
{
    if (index < 0 || index >= _items->items().size()) return;
    const NavigationItem& item = _items->items()[index];
    _items->replace(index, item.copyWith(!item.isVisible));
}

void CustomNavigationController::promptAndCreateNewCategory()
{
    emit categoryNameAsked(QStringLiteral("新增分类"), {}, {});
}

// The page receives the bare number, "12" for the row "custom_12", and returns it through
// submitCategoryName(). A row marked custom whose id does not parse is ignored.
void CustomNavigationController::promptAndUpdateCategory(int index)
{
    if (index < 0 || index >= _items->items().size()) return;
    const NavigationItem& item = _items->items()[index];
    if (!item.isCustom) return;
    const std::optional<qint64> id = navigation_config::categoryIdOf(item.id);
    if (!id) return;
    emit categoryNameAsked(QStringLiteral("编辑分类"), item.name, QString::number(*id));
}

void CustomNavigationController::submitCategoryName(const QString& categoryId, const QString& name)
{
    // Spaces count as a name; nothing does not.
    if (name.isEmpty()) return;
    if (categoryId.isEmpty()) {
        createCategory(name);
        return;
    }
    // The id comes back from the page as text, so it is prefixed and parsed again: "12" passes,
    // "abc" does nothing.
    if (const std::optional<qint64> id = navigation_config::categoryIdOf(navigation_config::customId(categoryId)))
        updateCategory(*id, name);
}

void CustomNavigationController::confirmAndDeleteCategory(int index)
{
    if (index < 0 || index >= _items->items().size()) return;
    const NavigationItem& item = _items->items()[index];
    if (!item.isCustom) return;
    const std::optional<qint64> id = navigation_config::categoryIdOf(item.id);
    if (!id) return;
    const QString message = QStringLiteral("您确定要删除分类 \"") + item.name + QStringLiteral("\" 吗？");
    // The name and id are taken out before the question is shown. The index is not used
    // afterwards, as rows may move while the dialog is open.
    const qint64 categoryId = *id;
    runBackground(QStringLiteral("Delete category question"), [this, message, categoryId](Live live) -> QCoro::Task<> {
        const bool confirmed = co_await live(Feedback::instance().confirm(
            QStringLiteral("确认删除"), message, QStringLiteral("取消"), QStringLiteral("删除"), true,
            Feedback::ConfirmTone::Destructive));
        if (confirmed) deleteCategory(categoryId);
    });
}

void CustomNavigationController::createCategory(QString name)
{
    runAction(
        QStringLiteral("Create category"),
        [this, name](Live live) -> QCoro::Task<> {
            setLoading(true);
            try {
                co_await live(_categories.createCustomContentCategory(name));
            } catch (const std::exception&) {
                // The spinner ends; the page says nothing.
                setLoading(false);
                co_return;
            }
            // The new category's id comes from the server, so the list is loaded again rather than
            // extended here. load() also ends the spinner.
            co_await load(live, true);
        });
}

void CustomNavigationController::updateCategory(qint64 categoryId, QString name)
{
    runAction(
        QStringLiteral("Rename category"),
        [this, categoryId, name](Live live) -> QCoro::Task<> {
            setLoading(true);
            try {
                co_await live(_categories.updateCustomContentCategory(categoryId, name));
                const QString id = navigation_config::customId(categoryId);
                // The reference follows the model's own list. replace() keeps its size, so the
                // loop's rows stay valid while it renames every match.
                const QList<NavigationItem>& items = _items->items();
                for (int row = 0; row < items.size(); ++row) {
                    if (items[row].id != id) continue;
                    NavigationItem renamed = items[row];
                    renamed.name = name;
                    _items->replace(row, renamed);
                }
            } catch (const std::exception& e) {
                Feedback::instance().showSnackbar(QStringLiteral("错误"), QStringLiteral("更新失败: ") + errorText(e));
            }
            setLoading(false);
        });
}

void CustomNavigationController::deleteCategory(qint64 categoryId)
{
    runAction(
        QStringLiteral("Delete category"),
        [this, categoryId](Live live) -> QCoro::Task<> {
            setLoading(true);
            try {
                co_await live(_categories.deleteCustomContentCategory(categoryId));
                // Removal goes by id because the row's index may have changed during the request.
                _items->removeId(navigation_config::customId(categoryId));
            } catch (const std::exception&) {
                // The row stays; the page says nothing.
            }
            setLoading(false);
        });
}

// Does nothing on a refused page, and closes the page only once the write has succeeded.
void CustomNavigationController::saveConfiguration()
{
    if (_refused) return;
    if (!_loaded) {
        // The list is still empty: the save follows the first load.
        _saveWhenLoaded = true;
        return;
    }
    store();
}

void CustomNavigationController::store()
{
    const QString key = storageKey();
    const QList<NavigationItem> items = _items->items();
    // An empty arrangement would hide every tab of the profile page.
    if (key.isEmpty() || items.isEmpty() || _saving) return;
    // One write at a time: a further save is dropped until this one ends. Key and text are fixed
    // here, so edits made during the write are not part of it.
    _saving = true;
    const QString text = navigation_config::encode(items);
    runBackground(QStringLiteral("Save navigation arrangement"), [this, key, text](Live live) -> QCoro::Task<> {
        try {
            co_await live(_database.setKv(key, text));
        } catch (const std::exception& e) {
            // Cleared on failure too, or no later save could start. The page stays open with its
            // rows.
            _saving = false;
            Feedback::instance().showSnackbar(QStringLiteral("失败"), QStringLiteral("保存配置失败: ") + errorText(e));
            co_return;
        }
        _saving = false;
        closeOwnRoute();
        Feedback::instance().showSnackbar(QStringLiteral("成功"), QStringLiteral("导航栏配置已保存"));
    });
}

void CustomNavigationController::showInstructionsDialog()
{
    emit instructionsAsked();
}

} // namespace nestvale
