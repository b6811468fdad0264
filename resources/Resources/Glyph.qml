// One button symbol, drawn in the button's colour so it needs no picture files.
import QtQuick

Canvas {
    id: glyph
    property string kind
    property color color: "#d8dee9"
    antialiasing: true
    renderTarget: Canvas.Image
    onColorChanged: requestPaint()
    onKindChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    function tri(ctx, x0, y0, x1, y1, x2, y2) {
        ctx.beginPath()
        ctx.moveTo(x0, y0)
        ctx.lineTo(x1, y1)
        ctx.lineTo(x2, y2)
        ctx.closePath()
        ctx.fill()
    }
    function speaker(ctx, s) {
        ctx.beginPath()
        ctx.moveTo(0.10 * s, 0.38 * s)
        ctx.lineTo(0.26 * s, 0.38 * s)
        ctx.lineTo(0.46 * s, 0.20 * s)
        ctx.lineTo(0.46 * s, 0.80 * s)
        ctx.lineTo(0.26 * s, 0.62 * s)
        ctx.lineTo(0.10 * s, 0.62 * s)
        ctx.closePath()
        ctx.fill()
    }

    onPaint: {
        var ctx = getContext("2d")
        var s = Math.min(width, height)
        ctx.reset()
        ctx.translate((width - s) / 2, (height - s) / 2)
        ctx.fillStyle = glyph.color
        ctx.strokeStyle = glyph.color
        ctx.lineCap = "round"
        ctx.lineJoin = "round"
        ctx.lineWidth = Math.max(1.5, s * 0.1)
        switch (kind) {
        case "power":
            ctx.beginPath()
            ctx.arc(0.5 * s, 0.54 * s, 0.32 * s, -Math.PI / 2 + 0.75, 3 * Math.PI / 2 - 0.75, false)
            ctx.stroke()
            ctx.beginPath()
            ctx.moveTo(0.5 * s, 0.12 * s)
            ctx.lineTo(0.5 * s, 0.50 * s)
            ctx.stroke()
            break
        case "play":
            tri(ctx, 0.28 * s, 0.14 * s, 0.86 * s, 0.5 * s, 0.28 * s, 0.86 * s)
            break
        case "pause":
            ctx.fillRect(0.24 * s, 0.18 * s, 0.18 * s, 0.64 * s)
            ctx.fillRect(0.58 * s, 0.18 * s, 0.18 * s, 0.64 * s)
            break
        case "stop":
            ctx.fillRect(0.22 * s, 0.22 * s, 0.56 * s, 0.56 * s)
            break
        case "rewind":
            tri(ctx, 0.50 * s, 0.22 * s, 0.08 * s, 0.5 * s, 0.50 * s, 0.78 * s)
            tri(ctx, 0.92 * s, 0.22 * s, 0.50 * s, 0.5 * s, 0.92 * s, 0.78 * s)
            break
        case "ff":
            tri(ctx, 0.08 * s, 0.22 * s, 0.50 * s, 0.5 * s, 0.08 * s, 0.78 * s)
            tri(ctx, 0.50 * s, 0.22 * s, 0.92 * s, 0.5 * s, 0.50 * s, 0.78 * s)
            break
        case "up":
            tri(ctx, 0.5 * s, 0.26 * s, 0.82 * s, 0.70 * s, 0.18 * s, 0.70 * s)
            break
        case "down":
            tri(ctx, 0.5 * s, 0.74 * s, 0.18 * s, 0.30 * s, 0.82 * s, 0.30 * s)
            break
        case "left":
            tri(ctx, 0.26 * s, 0.5 * s, 0.70 * s, 0.18 * s, 0.70 * s, 0.82 * s)
            break
        case "right":
            tri(ctx, 0.74 * s, 0.5 * s, 0.30 * s, 0.18 * s, 0.30 * s, 0.82 * s)
            break
        case "eject":
            tri(ctx, 0.5 * s, 0.16 * s, 0.86 * s, 0.56 * s, 0.14 * s, 0.56 * s)
            ctx.fillRect(0.14 * s, 0.68 * s, 0.72 * s, 0.14 * s)
            break
        case "disc":
            ctx.beginPath()
            ctx.arc(0.5 * s, 0.5 * s, 0.40 * s, 0, 2 * Math.PI)
            ctx.fill()
            ctx.globalCompositeOperation = "destination-out"
            ctx.beginPath()
            ctx.arc(0.5 * s, 0.5 * s, 0.12 * s, 0, 2 * Math.PI)
            ctx.fill()
            ctx.lineWidth = Math.max(1, s * 0.05)
            ctx.beginPath()
            ctx.arc(0.5 * s, 0.5 * s, 0.27 * s, -2.5, -1.2)
            ctx.stroke()
            ctx.globalCompositeOperation = "source-over"
            break
        case "camera":
            ctx.lineWidth = Math.max(1.2, s * 0.08)
            ctx.beginPath()
            ctx.moveTo(0.12 * s, 0.32 * s)
            ctx.lineTo(0.34 * s, 0.32 * s)
            ctx.lineTo(0.42 * s, 0.20 * s)
            ctx.lineTo(0.58 * s, 0.20 * s)
            ctx.lineTo(0.66 * s, 0.32 * s)
            ctx.lineTo(0.88 * s, 0.32 * s)
            ctx.lineTo(0.88 * s, 0.80 * s)
            ctx.lineTo(0.12 * s, 0.80 * s)
            ctx.closePath()
            ctx.stroke()
            ctx.beginPath()
            ctx.arc(0.5 * s, 0.55 * s, 0.14 * s, 0, 2 * Math.PI)
            ctx.stroke()
            break
        case "fullscreen":
            ctx.lineWidth = Math.max(1.2, s * 0.09)
            var a = 0.16 * s, b = 0.84 * s, l = 0.24 * s
            ctx.beginPath()
            ctx.moveTo(a, a + l); ctx.lineTo(a, a); ctx.lineTo(a + l, a)
            ctx.moveTo(b - l, a); ctx.lineTo(b, a); ctx.lineTo(b, a + l)
            ctx.moveTo(b, b - l); ctx.lineTo(b, b); ctx.lineTo(b - l, b)
            ctx.moveTo(a + l, b); ctx.lineTo(a, b); ctx.lineTo(a, b - l)
            ctx.stroke()
            break
        case "gear":
            ctx.lineWidth = Math.max(1.2, s * 0.08)
            for (var i = 0; i < 8; ++i) {
                var t = i * Math.PI / 4
                ctx.beginPath()
                ctx.moveTo(0.5 * s + Math.cos(t) * 0.24 * s, 0.5 * s + Math.sin(t) * 0.24 * s)
                ctx.lineTo(0.5 * s + Math.cos(t) * 0.40 * s, 0.5 * s + Math.sin(t) * 0.40 * s)
                ctx.lineWidth = Math.max(2, s * 0.13)
                ctx.stroke()
            }
            ctx.lineWidth = Math.max(1.2, s * 0.08)
            ctx.beginPath()
            ctx.arc(0.5 * s, 0.5 * s, 0.25 * s, 0, 2 * Math.PI)
            ctx.stroke()
            ctx.beginPath()
            ctx.arc(0.5 * s, 0.5 * s, 0.09 * s, 0, 2 * Math.PI)
            ctx.fill()
            break
        case "info":
            ctx.lineWidth = Math.max(1.2, s * 0.08)
            ctx.beginPath()
            ctx.arc(0.5 * s, 0.5 * s, 0.38 * s, 0, 2 * Math.PI)
            ctx.stroke()
            ctx.fillRect(0.45 * s, 0.44 * s, 0.10 * s, 0.30 * s)
            ctx.beginPath()
            ctx.arc(0.5 * s, 0.31 * s, 0.065 * s, 0, 2 * Math.PI)
            ctx.fill()
            break
        case "volup":
        case "voldown":
        case "mute":
            speaker(ctx, s)
            ctx.lineWidth = Math.max(1.2, s * 0.08)
            ctx.beginPath()
            if (kind === "mute") {
                ctx.moveTo(0.60 * s, 0.38 * s); ctx.lineTo(0.84 * s, 0.62 * s)
                ctx.moveTo(0.84 * s, 0.38 * s); ctx.lineTo(0.60 * s, 0.62 * s)
            } else {
                ctx.moveTo(0.58 * s, 0.5 * s); ctx.lineTo(0.88 * s, 0.5 * s)
                if (kind === "volup") {
                    ctx.moveTo(0.73 * s, 0.35 * s); ctx.lineTo(0.73 * s, 0.65 * s)
                }
            }
            ctx.stroke()
            break
        case "minimize":
            ctx.lineWidth = Math.max(1.5, s * 0.12)
            ctx.beginPath()
            ctx.moveTo(0.25 * s, 0.70 * s); ctx.lineTo(0.75 * s, 0.70 * s)
            ctx.stroke()
            break
        case "close":
            ctx.lineWidth = Math.max(1.5, s * 0.12)
            ctx.beginPath()
            ctx.moveTo(0.28 * s, 0.28 * s); ctx.lineTo(0.72 * s, 0.72 * s)
            ctx.moveTo(0.72 * s, 0.28 * s); ctx.lineTo(0.28 * s, 0.72 * s)
            ctx.stroke()
            break
        case "enter":
            ctx.beginPath()
            ctx.arc(0.5 * s, 0.5 * s, 0.20 * s, 0, 2 * Math.PI)
            ctx.fill()
            break
        }
    }
}
