pragma ComponentBehavior: Bound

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
    emptyText: "--- 已经到底啦 ---"
    endText: "--- 已经到底啦 ---"
    // The roles come in by name.
    delegate: QuestionnaireListCard {
        id: card
        readonly property QuestionnaireTabController controller: root.controller
        onTapped: card.controller.openQuestionnaire(card.questionnaireId)
    }

    Component.onCompleted: controller.fetchQuestionnaires()
}
