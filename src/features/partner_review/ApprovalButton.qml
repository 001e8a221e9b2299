import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Nestvale

// One review decision of the detail page: a full-width button filled with
// the decision's colour.
PrimaryButton {
    id: button
    property string label
    property color color: Theme.primary

    text: label
    Material.accent: button.color
}
