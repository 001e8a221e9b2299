import QtQuick

// A channel icon of the contact page, drawn on a 24-unit grid because the app
// ships no icon font: "phone" (a handset), "message" (a speech bubble) or
// "mobile" (a mobile phone).
Canvas {
    id: icon
    property string kind
    property color color
    implicitWidth: 28
    implicitHeight: 28

    onKindChanged: requestPaint()
    onColorChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        ctx.scale(width / 24, height / 24)
        ctx.fillStyle = color
        ctx.strokeStyle = color
        ctx.lineCap = "round"
        ctx.lineJoin = "round"
        if (kind === "phone") {
            // Handset: earpiece upper left, mouthpiece lower right.
            ctx.lineWidth = 3.4
            ctx.beginPath()
            ctx.moveTo(6.2, 4.6)
            ctx.bezierCurveTo(3.2, 8.5, 9.5, 17.5, 19.4, 17.8)
            ctx.stroke()
            ctx.lineWidth = 1
            ctx.beginPath()
            ctx.roundedRect(3.2, 2.6, 6.2, 4.2, 1.6, 1.6)
            ctx.fill()
            ctx.save()
            ctx.translate(19.2, 17.6)
            ctx.rotate(-Math.PI / 2.6)
            ctx.beginPath()
            ctx.roundedRect(-3.1, -2.1, 6.2, 4.2, 1.6, 1.6)
            ctx.fill()
            ctx.restore()
        } else if (kind === "message") {
            ctx.beginPath()
            ctx.roundedRect(2.5, 3.5, 19, 13.5, 3.5, 3.5)
            ctx.moveTo(6.5, 16)
            ctx.lineTo(6.5, 21)
            ctx.lineTo(11.5, 16)
            ctx.closePath()
            ctx.fill()
            // Three dots cut out of the bubble.
            ctx.globalCompositeOperation = "destination-out"
            for (let i = 0; i < 3; ++i) {
                ctx.beginPath()
                ctx.arc(7.5 + i * 4.5, 10.25, 1.3, 0, 2 * Math.PI)
                ctx.fill()
            }
            ctx.globalCompositeOperation = "source-over"
        } else if (kind === "mobile") {
            ctx.lineWidth = 2
            ctx.beginPath()
            ctx.roundedRect(6.5, 2, 11, 20, 2.2, 2.2)
            ctx.stroke()
            ctx.beginPath()
            ctx.moveTo(10.5, 18.5)
            ctx.lineTo(13.5, 18.5)
            ctx.stroke()
        }
    }
}
