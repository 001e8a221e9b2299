pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The home tab: the account's avatar, the search field and the bell above
// the recommended, activity, help and questionnaire tabs.
Page {
    id: root
    objectName: "homeScreen"
    required property HomeController controller

    header: Rectangle {
        implicitHeight: Theme.headerHeight
        color: Theme.surface
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Theme.gapM
            anchors.rightMargin: Theme.gapS
            spacing: Theme.gapM
            AbstractButton {
                id: accountAvatarButton
                objectName: "accountAvatar"
                Layout.preferredWidth: Theme.avatarSmall
                Layout.preferredHeight: Theme.avatarSmall
                onClicked: Router.push(Routes.accountSelection)
                Avatar {
                    anchors.fill: parent
                    source: root.controller.currentAccountAvatar
                    FocusMark {
                        radius: width / 2
                        shown: accountAvatarButton.visualFocus
                    }
                }
            }
            TextField {
                id: search
                objectName: "searchField"
                Layout.fillWidth: true
                placeholderText: qsTr("search_interesting_content")
                leftPadding: Theme.gapS + Theme.iconSize + Theme.gapXs
                background: Rectangle {
                    radius: height / 2
                    color: Theme.surfaceContainer
                    Icon {
                        anchors.left: parent.left
                        anchors.leftMargin: Theme.gapS
                        anchors.verticalCenter: parent.verticalCenter
                        name: "search"
                        color: Theme.grey
                    }
                }
                onAccepted: root.controller.showSearchTypeDialog(text)
                FocusMark {
                    radius: height / 2
                    shown: search.activeFocus && (search.focusReason === Qt.TabFocusReason
                                                  || search.focusReason === Qt.BacktabFocusReason)
                }
            }
            ToolButton {
                id: bell
                objectName: "bell"
                contentItem: Icon { name: "notifications_none" }
                onClicked: Router.push(Routes.notification)
                FocusMark {
                    anchors.margins: 0
                    radius: width / 2
                    shown: bell.visualFocus
                }
                Rectangle {
                    objectName: "bellBadge"
                    visible: root.controller.unreadNotificationCount > 0
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: Theme.gapXs
                    height: Theme.badgeHeight
                    width: Math.max(height, badgeText.implicitWidth + Theme.gapXs * 2)
                    radius: height / 2
                    color: Theme.error
                    Label {
                        id: badgeText
                        anchors.centerIn: parent
                        text: String(root.controller.unreadNotificationCount)
                        color: Theme.textOnPrimary
                        font.pixelSize: Theme.fontBadge
                    }
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScrollingTabBar {
            id: tabs
            objectName: "homeTabs"
            Layout.fillWidth: true
            // The tabs are sized from the page: the bar's own width must not
            // feed back into the layout.
            Layout.preferredWidth: 0
            Repeater {
                model: root.controller.tabs
                delegate: TabButton {
                    id: tabButton
                    objectName: "homeTab_" + modelData
                    required property string modelData
                    required property int index
                    property HomeController controller
                    property TabBar bar
                    readonly property bool showing: bar !== null && bar.currentIndex === index
                    // By the click the tab is current already: whether it was
                    // before is taken when the press begins.
                    property bool wasShowing: false
                    text: qsTr(modelData)
                    onPressed: tabButton.wasShowing = tabButton.showing
                    FocusMark {
                        anchors.margins: 0
                        shown: tabButton.visualFocus
                    }
                    onClicked: {
                        if (tabButton.index === 0 && tabButton.wasShowing)
                            tabButton.controller.feedItems.refresh()
                    }
                }
                onItemAdded: (index, item) => {
                    item.controller = root.controller
                    item.bar = tabs
                    // Three and a half tabs across: the bar scrolls sideways.
                    // A longer name (in English) widens its tab, not cut.
                    item.width = Qt.binding(() => Math.max(root.width / 3.5, item.implicitWidth))
                }
            }
            onCurrentIndexChanged: {
                if (currentIndex === 2)
                    root.controller.helpItems.refresh()
            }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabs.currentIndex

            RecommendedTab {
                controller: root.controller
                delegate: cardDelegate
            }
            // Built while shown; the controller and its list stay.
            Loader {
                objectName: "activityTab"
                readonly property bool shown: tabs.currentIndex === 1
                onShownChanged: {
                    if (shown)
                        setSource("qrc:/Nestvale/features/activity/ActivityListView.qml",
                                  {controller: root.controller.activityList})
                    else
                        source = ""
                }
            }
            // Built when first shown, and kept: its list loads on showing.
            Loader {
                objectName: "helpTab"
                readonly property bool shown: tabs.currentIndex === 2
                onShownChanged: {
                    if (shown && status === Loader.Null)
                        setSource("qrc:/Nestvale/features/home/HelpTab.qml",
                                  {controller: root.controller, delegate: cardDelegate})
                }
            }
            // Built each time it is shown, when it loads its first page again.
            Loader {
                objectName: "questionnaireTab"
                readonly property bool shown: tabs.currentIndex === 3
                onShownChanged: {
                    if (shown)
                        setSource("qrc:/Nestvale/features/questionnaire/QuestionnaireTab.qml",
                                  {controller: root.controller.questionnaireTab})
                    else
                        source = ""
                }
            }
        }
    }

    Component {
        id: cardDelegate
        FeedCardRow {
            id: row
            readonly property HomeController controller: root.controller
            canReport: controller ? controller.canReport : false
            // A row the list has just removed has no roles left.
            locationText: controller ? controller.placeText(row.model.pubIp ?? "", controller.placesVersion) : ""
            onOpened: (itemId) => row.controller.openItem(itemId)
            // The comment button opens the item, where comments are written.
            onCommented: (itemId) => row.controller.openItem(itemId)
            onLiked: (itemId) => row.controller.toggleLike(itemId)
            onFavorited: (itemId) => row.controller.toggleFavorite(itemId)
            onReported: (itemId) => row.controller.reportItem(itemId)
            onPublisherTapped: (itemId) => row.controller.showPublisher(itemId)
            onVideoTapped: (itemId) => row.controller.openVideo(itemId)
        }
    }

    // Fetching an activity or questionnaire before it opens: nothing else can be tapped.
    Popup {
        objectName: "openingSpinner"
        visible: root.controller.opening
        modal: true
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: parent
        BusyIndicator { running: true }
    }
}
