pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The user's questionnaires: those published and those answered, a tab each.
Page {
    id: root
    required property MyQuestionnairesController controller
    objectName: "myQuestionnairesView"
    title: "问卷管理"

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
        bottomContent: TabBar {
            id: tabs
            objectName: "tabs"
            Layout.fillWidth: true
            TabButton {
                objectName: "publishedTab"
                text: "我发布的"
            }
            TabButton {
                objectName: "attendedTab"
                text: "我参与的"
            }
        }
    }

    Component {
        id: rowDelegate
        Item {
            id: entry
            required property var model
            readonly property MyQuestionnairesController controller: root.controller
            width: ListView.view ? ListView.view.width : 0
            implicitHeight: row.implicitHeight
            QuestionnaireListRow {
                id: row
                width: entry.width
                questionnaireId: entry.model.questionnaireId
                title: entry.model.title
                subtitle: entry.model.subtitle
                submitted: entry.model.submitted
                expired: entry.model.expired
                onClicked: entry.controller.openQuestionnaire(row.questionnaireId)
            }
        }
    }

    StackLayout {
        anchors.fill: parent
        currentIndex: tabs.currentIndex
        PagedListView {
            objectName: "publishedList"
            model: root.controller.publishedQuestionnaires
            emptyText: "没有找到相关问卷"
            delegate: rowDelegate
        }
        PagedListView {
            objectName: "attendedList"
            model: root.controller.attendedQuestionnaires
            emptyText: "没有找到相关问卷"
            delegate: rowDelegate
        }
    }
}
