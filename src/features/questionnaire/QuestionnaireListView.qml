pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The questionnaire centre: every organisation's questionnaires, or one's,
// each as a questionnaire card with the deadline as its subtitle.
Page {
    id: root
    required property QuestionnaireListController controller
    objectName: "questionnaireListView"
    title: "问卷中心"

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
        actions: ToolButton {
            objectName: "createButton"
            Layout.alignment: Qt.AlignVCenter
            ToolTip.visible: hovered
            ToolTip.text: "发布问卷"
            contentItem: Icon {
                name: "add"
                color: Theme.textStrong
            }
            onClicked: root.controller.createQuestionnaire()
        }
    }

    PagedListView {
        objectName: "questionnaireList"
        anchors.fill: parent
        model: root.controller.questionnaires
        emptyText: "暂无问卷"
        delegate: Component {
            // The roles come in by name.
            QuestionnaireListCard {
                id: card
                readonly property QuestionnaireListController controller: root.controller
                onTapped: card.controller.openQuestionnaire(card.questionnaireId)
            }
        }
    }
}
