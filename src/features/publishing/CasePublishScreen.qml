import QtQuick
import Nestvale

// "/case-publish": a post's form without the public switch.
PostFormView {
    objectName: "casePublishScreen"
    pageTitle: qsTr("publish_new_case")
}
