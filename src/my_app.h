#pragma once

#include "platform/i18n/app_locale.h"

#include <QString>

#include <memory>
#include <optional>

class QQmlApplicationEngine;
class QQuickWindow;

namespace nestvale {

/// The root view: the window with its title and theme, the translation
/// tables and locale, the route table and the initial route. It also tells
/// the user, once, when start-up found that a sign-in cannot be kept.
class MyApp
{
public:
    /// `locale`: the saved locale; none starts in zh_HK.
    MyApp(QString initialRoute, std::optional<AppLocale> locale);
    ~MyApp();

    /// Builds the window and opens the initial route. Throws when the root
    /// view cannot be loaded.
    void build();

    /// Selects the controls style; once per process, before any page loads.
    static void prepareStyle();

    /// Shows the window in front of the others (another start of the app
    /// asked for it).
    void bringToFront();

    /// Key of the notice shown once when this run cannot keep a sign-in.
    static constexpr const char* kSignInNotKeptKey = "sign_in_not_remembered";

    QQmlApplicationEngine& engine() { return *_engine; }
    QQuickWindow* window() const { return _window; }

    static constexpr const char* kTitle = "栖谷";

private:
    QString _initialRoute;
    std::optional<AppLocale> _locale;
    std::unique_ptr<QQmlApplicationEngine> _engine;
    QQuickWindow* _window = nullptr;
};

} // namespace nestvale
