#pragma once

// One piece of QML shown in a window of its own, on an engine set up as the
// app sets up its own (the kit's tests).
#include "platform/icons/icon_font.h"
#include "platform/images/network_images.h"
#include "platform/navigation/keyboard_layer.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>

namespace nestvale::test {

using namespace Qt::StringLiterals;

/// An engine set up as the app sets up its own, and a window to show one
/// piece of QML in.
class QmlPieceTest : public ::testing::Test
{
protected:
    QmlPieceTest()
    {
        IconFont::load();
        engine.addImportPath(u"qrc:/"_s);
        engine.setNetworkAccessManagerFactory(&ImageNetworkFactory::instance());
        window.resize(240, 240);
        // The keys as the app's window takes them.
        keyboard.setWindow(&window);
    }

    /// Builds `body` (the inside of an Item) in the window; fails on errors.
    QQuickItem* show(const QString& body)
    {
        QQmlComponent component(&engine);
        component.setData(
            (u"import QtQuick\nimport QtQuick.Controls\nimport Nestvale\nItem {\n    anchors.fill: parent\n"_s + body + u"\n}\n"_s)
                .toUtf8(),
            QUrl(u"qrc:/piece-test/piece.qml"_s));
        auto* item = qobject_cast<QQuickItem*>(component.create());
        if (!item) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        root.reset(item);
        item->setParentItem(window.contentItem());
        window.show();
        return item;
    }

    QQuickItem* find(const char* objectName) const
    {
        auto* item = root ? root->findChild<QQuickItem*>(QString::fromLatin1(objectName)) : nullptr;
        EXPECT_NE(item, nullptr) << objectName;
        return item;
    }

    QQmlEngine engine;
    QQuickWindow window;
    KeyboardLayer keyboard;
    std::unique_ptr<QQuickItem> root;
};

} // namespace nestvale::test
