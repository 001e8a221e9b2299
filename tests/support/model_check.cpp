/*
 * Turns what Qt's model tester logs into test failures through a process-wide message handler,
 * which overlapping checks share by counting themselves in g_active.
 */
#include "model_check.h"

#include <gtest/gtest.h>

#include <cstring>

namespace nestvale::test {

namespace {
QtMessageHandler g_previous = nullptr;
int g_active = 0;

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && context.category &&
        std::strcmp(context.category, "qt.modeltest") == 0)
        ADD_FAILURE() << "model tester: " << message.toStdString();
    if (g_previous)
        g_previous(type, context, message);
}
} // namespace

ModelCheck::ModelCheck(QAbstractItemModel* model)
{
    // Only the first check installs the handler; a nested install would store handler as its own
    // g_previous and make it recurse endlessly.
    if (g_active++ == 0)
        g_previous = qInstallMessageHandler(handler);
    _tester = std::make_unique<QAbstractItemModelTester>(
        model, QAbstractItemModelTester::FailureReportingMode::Warning);
}

ModelCheck::~ModelCheck()
{
    _tester.reset();
    if (--g_active == 0)
        qInstallMessageHandler(g_previous);
}

} // namespace nestvale::test
