import QtQuick
import Nestvale

// "/create-post".
PostFormView {
    objectName: "createPostPage"
    pageTitle: qsTr("publish_new_info")
}
