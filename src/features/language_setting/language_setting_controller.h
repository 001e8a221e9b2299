#pragma once

#include "platform/controller/controller.h"
#include "platform/i18n/app_locale.h"

#include <QString>
#include <QVariantList>

#include <utility>
#include <vector>

namespace nestvale {

class LanguageService;

/// The language choice: the three locales of the translation tables, the
/// current one selected. A choice takes effect at once and is saved.
class LanguageSettingController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by LanguageSettingBinding")
    /// The selected locale's name ("zh_HK").
    Q_PROPERTY(QString currentLocale READ currentLocaleName NOTIFY currentLocaleChanged)
    /// The choices in order, each with `label` and `locale` (its name).
    Q_PROPERTY(QVariantList languageOptions READ languageOptionList CONSTANT)

public:
    /// The service outlives the controller.
    explicit LanguageSettingController(LanguageService& languages, QObject* parent = nullptr);

    /// Label and locale of each choice, in the order shown.
    static const std::vector<std::pair<QString, AppLocale>>& languageOptions();

    AppLocale currentLocale() const { return _current; }
    QString currentLocaleName() const { return _current.name(); }
    QVariantList languageOptionList() const;

    /// Makes the locale named so ("en_US") current and saves it; the one
    /// already selected, or a name that is no choice, changes nothing.
    Q_INVOKABLE void changeLocale(const QString& locale);

signals:
    void currentLocaleChanged();

protected:
    void onInit() override;

private:
    void readCurrent();

    LanguageService& _languages;
    AppLocale _current;
};

} // namespace nestvale
