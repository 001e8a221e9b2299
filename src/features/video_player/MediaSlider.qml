import QtQuick
import QtQuick.Controls
import Nestvale

// A slider drawn for a video's dark control strip: a thin white track with
// its filled part solid and a round white handle.
Slider {
    id: slider
    /// The track's thickness; the handle is three and a half times as wide.
    property real trackHeight: Theme.sliderTrack

    background: Rectangle {
        x: slider.leftPadding
        y: slider.topPadding + slider.availableHeight / 2 - height / 2
        width: slider.availableWidth
        height: slider.trackHeight
        radius: height / 2
        color: Theme.onMediaTrack
        Rectangle {
            width: slider.visualPosition * parent.width
            height: parent.height
            radius: height / 2
            color: Theme.onMedia
        }
    }
    handle: Rectangle {
        x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
        y: slider.topPadding + slider.availableHeight / 2 - height / 2
        width: slider.trackHeight * 3.5
        height: width
        radius: width / 2
        color: Theme.onMedia
    }
}
