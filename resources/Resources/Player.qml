// The video window's face: title, the frame around the picture and the position knob.
// The picture itself is the program's video area, laid over the frame's opening at
// 35,59 (384 x 284).
import QtQuick

Rectangle {
    id: root
    width: 456
    height: 378
    color: "#15181e"

    signal fsCommand(string command, string args)

    // What the program writes.
    property string filename: "Lumivue"
    // The position as a percentage, written with the user's decimal separator and maybe
    // in exponent form ("42,5", "1,5E-05", "-3").
    property string knobPosition: "0"

    // The opening the video area covers.
    readonly property rect videoArea: Qt.rect(35, 59, 384, 284)

    function parsePercent(text) {
        var t = String(text).replace(/\s+/g, "").replace(/[,\u066b]/g, ".")
        var v = parseFloat(t)
        return isFinite(v) ? v : 0
    }
    function clampPercent(v) { return Math.max(0, Math.min(100, v)) }
    // A percentage as the program reads it back: "." as the decimal point.
    function percentText(v) { return String(Number(v.toFixed(2))) }

    gradient: Gradient {
        GradientStop { position: 0.0; color: "#2a303b" }
        GradientStop { position: 0.16; color: "#1d2129" }
        GradientStop { position: 1.0; color: "#111318" }
    }

    // Dragging the frame anywhere moves the window.
    MouseArea {
        objectName: "dragBackground"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onPressed: root.fsCommand("ID_FS_drag", "")
    }

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.width: 1
        border.color: "#3a4250"
    }
    Rectangle {
        x: 1; y: 1
        width: parent.width - 2
        height: 2
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "#0031a6d9" }
            GradientStop { position: 0.5; color: "#ff4fc0f2" }
            GradientStop { position: 1.0; color: "#0031a6d9" }
        }
    }

    // --- title strip ---------------------------------------------------------------
    MouseArea {
        id: titleStrip
        objectName: "btn_drag"
        property string command: "ID_FS_drag"
        x: 4; y: 4
        width: parent.width - 8
        height: 46
        acceptedButtons: Qt.LeftButton
        onPressed: root.fsCommand(command, "")

        // Disc mark.
        Rectangle {
            x: 28; y: 13
            width: 22; height: 22
            radius: 11
            color: "transparent"
            border.width: 2
            border.color: "#4fc0f2"
            Rectangle {
                anchors.centerIn: parent
                width: 6; height: 6
                radius: 3
                color: "#4fc0f2"
            }
        }
        Text {
            x: 58; y: 15
            text: "LUMIVUE"
            color: "#7d8796"
            font.pixelSize: 12
            font.bold: true
            font.letterSpacing: 2
        }
        Text {
            id: title
            objectName: "title"
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: 1
            x: 150
            width: parent.width - 150 - 31
            horizontalAlignment: Text.AlignRight
            text: root.filename
            elide: Text.ElideRight
            color: "#d9e6f2"
            font.pixelSize: 15
            font.bold: true
        }
    }

    // --- picture frame -------------------------------------------------------------
    Rectangle {
        // Bevel: light edge outside, dark edge inside.
        x: root.videoArea.x - 3; y: root.videoArea.y - 3
        width: root.videoArea.width + 6; height: root.videoArea.height + 6
        radius: 3
        color: "#050608"
        border.width: 1
        border.color: "#343b47"
    }
    Rectangle {
        id: screen
        objectName: "videoArea"
        x: root.videoArea.x; y: root.videoArea.y
        width: root.videoArea.width; height: root.videoArea.height
        color: "#000000"
        Text {
            anchors.centerIn: parent
            text: "LUMIVUE"
            color: "#1a1f27"
            font.pixelSize: 30
            font.bold: true
            font.letterSpacing: 6
        }
    }

    // --- position knob -------------------------------------------------------------
    Item {
        id: seek
        objectName: "btn_knob"
        property string command: "IDC_FS_KnobReleased"
        // The knob's place while it is held, else the program's position.
        property bool dragging: false
        property real dragPercent: 0
        readonly property real shownPercent: dragging ? dragPercent
                                                     : root.clampPercent(root.parsePercent(root.knobPosition))
        // The knob's centre in whole pixels. The program writes the position a hundred
        // times a second, a small fraction of a pixel each time: the groove and the knob
        // follow only when a pixel changes, so the skin is redrawn only then.
        readonly property int knobCentre: Math.round(width * shownPercent / 100)
        x: root.videoArea.x; y: 349
        width: root.videoArea.width; height: 24

        function percentAt(mx) { return root.clampPercent(mx / width * 100) }

        Rectangle {
            id: groove
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width; height: 6
            radius: 3
            color: "#07090c"
            border.width: 1
            border.color: "#2a313b"
            Rectangle {
                objectName: "knobTrail"
                x: 1; y: 1
                height: parent.height - 2
                width: Math.max(0, Math.min(parent.width - 2, seek.knobCentre - 1))
                radius: 2
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: "#1f7fb0" }
                    GradientStop { position: 1.0; color: "#5cc8ff" }
                }
            }
        }
        Rectangle {
            id: knob
            objectName: "knob"
            width: 16; height: 16
            radius: 8
            anchors.verticalCenter: parent.verticalCenter
            x: seek.knobCentre - width / 2
            border.width: 1
            border.color: knobArea.containsMouse || seek.dragging ? "#5cc8ff" : "#07090c"
            gradient: Gradient {
                GradientStop { position: 0.0; color: seek.dragging ? "#cfe9f7" : "#e9eef4" }
                GradientStop { position: 1.0; color: "#8a96a6" }
            }
        }
        MouseArea {
            id: knobArea
            anchors.fill: parent
            anchors.leftMargin: -8
            anchors.rightMargin: -8
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton
            preventStealing: true
            onPressed: (mouse) => {
                seek.dragPercent = seek.percentAt(mouse.x - 8)
                seek.dragging = true
            }
            onPositionChanged: (mouse) => {
                if (seek.dragging) seek.dragPercent = seek.percentAt(mouse.x - 8)
            }
            onReleased: (mouse) => {
                if (!seek.dragging) return
                seek.dragPercent = seek.percentAt(mouse.x - 8)
                seek.dragging = false
                root.fsCommand(seek.command, root.percentText(seek.dragPercent))
            }
            onCanceled: seek.dragging = false
        }
    }
}
