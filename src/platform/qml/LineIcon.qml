import QtQuick

// A small outlined icon drawn on a 24-unit grid, so pages need no image
// files. `name` is one of: back, lock, message, person_add, email, phone,
// chevron_right.
Canvas {
    id: icon
    property string name
    property color color: "#1d1b20"
    property real strokeWidth: 1.8

    implicitWidth: 24
    implicitHeight: 24

    onNameChanged: requestPaint()
    onColorChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    function roundedRect(ctx, x, y, w, h, r) {
        ctx.moveTo(x + r, y)
        ctx.lineTo(x + w - r, y)
        ctx.arcTo(x + w, y, x + w, y + r, r)
        ctx.lineTo(x + w, y + h - r)
        ctx.arcTo(x + w, y + h, x + w - r, y + h, r)
        ctx.lineTo(x + r, y + h)
        ctx.arcTo(x, y + h, x, y + h - r, r)
        ctx.lineTo(x, y + r)
        ctx.arcTo(x, y, x + r, y, r)
        ctx.closePath()
    }

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const s = Math.min(width, height) / 24
        ctx.save()
        ctx.translate((width - 24 * s) / 2, (height - 24 * s) / 2)
        ctx.scale(s, s)
        ctx.strokeStyle = color
        ctx.fillStyle = color
        ctx.lineWidth = strokeWidth
        ctx.lineCap = "round"
        ctx.lineJoin = "round"
        ctx.beginPath()
        switch (name) {
        case "back":
            ctx.moveTo(19, 12); ctx.lineTo(5, 12)
            ctx.moveTo(11, 6); ctx.lineTo(5, 12); ctx.lineTo(11, 18)
            break
        case "chevron_right":
            ctx.moveTo(9, 6); ctx.lineTo(15, 12); ctx.lineTo(9, 18)
            break
        case "lock":
            roundedRect(ctx, 5, 11, 14, 10, 2)
            ctx.moveTo(8, 11); ctx.lineTo(8, 8)
            ctx.arc(12, 8, 4, Math.PI, 0, false)
            ctx.lineTo(16, 11)
            ctx.moveTo(12, 15); ctx.lineTo(12, 17)
            break
        case "message":
            ctx.moveTo(7, 17); ctx.lineTo(4, 20); ctx.lineTo(4, 6)
            ctx.arcTo(4, 4, 6, 4, 2)
            ctx.lineTo(18, 4)
            ctx.arcTo(20, 4, 20, 6, 2)
            ctx.lineTo(20, 15)
            ctx.arcTo(20, 17, 18, 17, 2)
            ctx.closePath()
            ctx.moveTo(8, 9); ctx.lineTo(16, 9)
            ctx.moveTo(8, 12.5); ctx.lineTo(13, 12.5)
            break
        case "person_add":
            ctx.moveTo(13.5, 8)
            ctx.arc(10, 8, 3.5, 0, 2 * Math.PI, false)
            ctx.moveTo(3, 20)
            ctx.bezierCurveTo(3, 15.5, 6.5, 14, 10, 14)
            ctx.bezierCurveTo(13.5, 14, 17, 15.5, 17, 20)
            ctx.moveTo(19.5, 6); ctx.lineTo(19.5, 12)
            ctx.moveTo(16.5, 9); ctx.lineTo(22.5, 9)
            break
        case "email":
            roundedRect(ctx, 3, 5, 18, 14, 2)
            ctx.moveTo(3.5, 7); ctx.lineTo(12, 13); ctx.lineTo(20.5, 7)
            break
        case "phone":
            roundedRect(ctx, 7, 2.5, 10, 19, 2)
            ctx.moveTo(11, 18.5); ctx.lineTo(13, 18.5)
            break
        }
        ctx.stroke()
        ctx.restore()
    }
}
