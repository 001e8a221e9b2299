// A floor of the memory and first-frame benchmarks: what a user pays for a
// window before any of the app is in it. Built twice, each linking only
// what it shows:
//   floor_window    Qt Quick only: a plain white window;
//   floor_controls  Qt Quick and its controls (NESTVALE_FLOOR_CONTROLS): one
//                   page in the app's style (Material, the app's colours)
//                   with Chinese text in a toolbar, a label, a field and a
//                   button.
// `--probe rss` reports the resident set a second after the first frame;
// `--probe first-frame` reports its steps up to the first frame.
#include "support/probe_report.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#ifdef NESTVALE_FLOOR_CONTROLS
#include <QQuickStyle>
#endif

#include <cstdlib>
#include <cstring>

namespace {

#ifdef NESTVALE_FLOOR_CONTROLS
// The colours are the app's theme (Theme.qml): primary, canvas, text.
constexpr const char* kPage = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

ApplicationWindow {
    width: 420; height: 820; visible: true
    color: "#fef7ff"
    Material.theme: Material.System
    Material.primary: "#673ab7"
    Material.accent: "#673ab7"
    header: ToolBar {
        Label {
            anchors.centerIn: parent
            text: "栖谷社区"
            color: "#ffffff"
            font.pixelSize: 20
        }
    }
    Column {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16
        Label {
            width: parent.width
            wrapMode: Text.Wrap
            text: "欢迎来到栖谷。请输入手机号码，我们会发送验证码给您。"
            color: "#1d1b20"
            font.pixelSize: 16
        }
        TextField {
            width: parent.width
            placeholderText: "手机号码"
        }
        Button {
            width: parent.width
            text: "获取验证码"
            highlighted: true
        }
    }
}
)";
#else
constexpr const char* kPage = R"(
import QtQuick

Window {
    width: 420; height: 820; visible: true
    Rectangle { anchors.fill: parent; color: "white" }
}
)";
#endif

} // namespace

int main(int argc, char** argv)
{
    using namespace nestvale::bench;
    const bool firstFrame =
        argc >= 3 && std::strcmp(argv[1], "--probe") == 0 && std::strcmp(argv[2], "first-frame") == 0;
    if (firstFrame) markStep("process start to main");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    if (firstFrame) markStep("toolkit");
#ifdef NESTVALE_FLOOR_CONTROLS
    QQuickStyle::setStyle(QStringLiteral("Material"));
#endif
    QQmlApplicationEngine engine;
    engine.loadData(kPage);
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window) return 2;
    if (firstFrame) {
        markStep("root view");
        markFirstFrameAndQuit(window);
    } else {
        reportResidentWhenSettled(window);
    }
    return QCoreApplication::exec();
}
