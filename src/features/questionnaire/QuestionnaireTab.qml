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
    // The roles come in by name.
    delegate: QuestionnaireListCard {
        id: card
        readonly property PagedListView scaffold: ListView.view ? ListView.view.parent as PagedListView : null
        readonly property QuestionnaireTabController controller:
            scaffold ? scaffold.rowController as QuestionnaireTabController : null
        onTapped: if (card.controller) card.controller.openQuestionnaire(card.questionnaireId)
    }

    Component.onCompleted: controller.fetchQuestionnaires()
}
