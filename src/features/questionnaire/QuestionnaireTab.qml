import QtQuick
import Nestvale
import Nestvale.Core

// The home page's questionnaire tab. It is built each time the tab is
// shown and then loads the first page again, from an empty list.
PagedListView {
    id: root
    objectName: "questionnaireList"
    required property QuestionnaireTabController controller

    model: controller.questionnaires
    rowController: controller
    emptyText: "--- 已经到底啦 ---"
    endText: "--- 已经到底啦 ---"
    delegate: Item {
        id: row
        required property var model
        readonly property PagedListView scaffold: ListView.view ? ListView.view.parent as PagedListView : null
        readonly property QuestionnaireTabController controller:
            scaffold ? scaffold.rowController as QuestionnaireTabController : null
        width: ListView.view ? ListView.view.width : 0
        implicitHeight: card.implicitHeight + Theme.gapS
        QuestionnaireListCard {
            id: card
            x: Theme.gapS
            y: Theme.gapS / 2
            width: row.width - 2 * Theme.gapS
            questionnaireId: row.model.questionnaireId
            title: row.model.title
            subtitle: row.model.subtitle
            expired: row.model.expired
            submitted: row.model.submitted
            dimmed: row.model.dimmed
            chipText: row.model.chipText
            onTapped: if (row.controller) row.controller.openQuestionnaire(card.questionnaireId)
        }
    }

    Component.onCompleted: controller.fetchQuestionnaires()
}
