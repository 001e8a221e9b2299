#include "qml_warnings.h"

#include <algorithm>

#include <QCoreApplication>
#include <QMutex>
#include <QThread>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace nestvale::test {

namespace {

QMutex g_mutex;
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;
bool g_failOnWarning = true;
QStringList g_unprinted;
int g_unprintedCount = 0;

bool isQmlMessage(const QMessageLogContext& context, const QString& message)
{
    const QString category = QString::fromLatin1(context.category ? context.category : "");
    // The kit's word on a page's own wiring (a close that closed nothing) counts as the engine's does.
    if (category.startsWith(QLatin1String("qml")) || category.startsWith(QLatin1String("js"))
        || category == QLatin1String("nestvale.page"))
        return true;
    // A binding loop in a type's own property names no file, nor does the
    // engine's word on a context ("QQmlContext: Cannot set property on
    // internal context.", from a control that writes into its delegates'),
    // nor a component it could not make ("QQmlComponent: Component is not
    // ready": a list's footer or a loader's item that never shows).
    return message.contains(QLatin1String("qrc:/")) || message.contains(QLatin1String(".qml:"))
        || message.contains(QLatin1String("Binding loop detected"))
        || message.startsWith(QLatin1String("QQmlContext:"))
        || message.startsWith(QLatin1String("QQmlComponent:"));
}

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if ((type == QtWarningMsg || type == QtCriticalMsg) && isQmlMessage(context, message)) {
        {
            QMutexLocker lock(&g_mutex);
            g_warnings << message;
            if (!g_failOnWarning
                && std::any_of(g_unprinted.cbegin(), g_unprinted.cend(),
                               [&](const QString& part) { return message.contains(part); })) {
                ++g_unprintedCount;
                return;
            }
        }
        const bool mainThread = QCoreApplication::instance()
                                && QThread::currentThread() == QCoreApplication::instance()->thread();
        if (mainThread && g_failOnWarning && ::testing::UnitTest::GetInstance()->current_test_info())
            ADD_FAILURE() << "QML warning: " << message.toStdString();
    }
    if (g_previous)
        g_previous(type, context, message);
}

class QmlWarningListener : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        clearQmlWarnings();
        QMutexLocker lock(&g_mutex);
        g_unprintedCount = 0;
    }
    void OnTestEnd(const ::testing::TestInfo&) override {}
    void OnTestPartResult(const ::testing::TestPartResult&) override {}
};

} // namespace

void installQmlWarningCheck()
{
    g_previous = qInstallMessageHandler(handler);
    ::testing::UnitTest::GetInstance()->listeners().Append(new QmlWarningListener);
}

QStringList qmlWarnings()
{
    QMutexLocker lock(&g_mutex);
    return g_warnings;
}

ToleratedQmlWarnings::ToleratedQmlWarnings()
{
    g_failOnWarning = false;
}

ToleratedQmlWarnings::ToleratedQmlWarnings(QStringList unprinted)
{
    QMutexLocker lock(&g_mutex);
    g_unprinted = std::move(unprinted);
    g_failOnWarning = false;
}

ToleratedQmlWarnings::~ToleratedQmlWarnings()
{
    QMutexLocker lock(&g_mutex);
    g_unprinted.clear();
    g_failOnWarning = true;
}

int unprintedQmlWarnings()
{
    QMutexLocker lock(&g_mutex);
    return g_unprintedCount;
}

void clearQmlWarnings()
{
    QMutexLocker lock(&g_mutex);
    g_warnings.clear();
}

} // namespace nestvale::test
