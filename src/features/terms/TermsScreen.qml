import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Nestvale
import Nestvale.Core

// The platform's terms as one scrolling plain text; the user leaves by the
// back action, there is nothing to accept here.
Page {
    id: root
    required property TermsController controller
    objectName: "termsScreen"
    title: qsTr("terms_and_conditions")

    header: PageHeader {
        title: root.title
        onBackClicked: Router.back()
    }

    // A Flickable rather than a ScrollView: the text's width follows the
    // page, and a ScrollView would feed it back into the page's implicit width.
    Flickable {
        id: scroll
        objectName: "termsScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.height
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        focus: true
        ScrollBar.vertical: AppScrollBar {}
        Keys.onPressed: (event) => { event.accepted = scroller.handle(event.key) }

        KeyScroller {
            id: scroller
            flickable: scroll
        }

        Label {
            id: body
            objectName: "termsText"
            width: scroll.width
            leftPadding: Theme.gapLPlus
            rightPadding: Theme.gapLPlus
            topPadding: Theme.gapL
            bottomPadding: Theme.gapXl
            text: root.controller.termsText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.4
        }
    }
}
