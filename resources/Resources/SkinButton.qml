// A skin button: sends its command word once per click and names itself on hover.
import QtQuick

Item {
    id: button
    // The command word sent to the program.
    property string command
    // The hover label.
    property string label
    // The symbol (see Glyph.qml).
    property alias glyph: symbol.kind
    property bool round: false
    property bool prominent: false
    property real glyphScale: 0.56
    property color accent: "#5cc8ff"
    readonly property bool hovered: area.containsMouse
    readonly property bool down: area.pressed && area.containsMouse

    signal sent(string command)
    signal hoverChange(Item item, bool on)
    onHoveredChanged: hoverChange(button, hovered)

    width: 30
    height: 30

    // Soft drop shadow under the cap.
    Rectangle {
        anchors.fill: cap
        anchors.topMargin: 2
        anchors.bottomMargin: -2
        radius: cap.radius
        color: "#60000000"
    }

    Rectangle {
        id: cap
        anchors.fill: parent
        radius: button.round ? width / 2 : 6
        border.width: 1
        border.color: button.hovered ? Qt.darker(button.accent, 1.6) : "#07090c"
        gradient: Gradient {
            GradientStop {
                position: 0.0
                color: button.down ? "#14171d" : (button.prominent ? (button.hovered ? "#3f5366" : "#34414f")
                                                                : (button.hovered ? "#3a4250" : "#2e343f"))
            }
            GradientStop {
                position: 1.0
                color: button.down ? "#22272f" : (button.prominent ? "#1b232c" : "#1a1e25")
            }
        }

        // Rim light: a line along the top of a square cap, a faint ring inside a round one.
        Rectangle {
            visible: !button.down && !button.round
            x: cap.radius / 2 + 1
            y: 1
            width: parent.width - cap.radius - 2
            height: 1
            color: "#30ffffff"
        }
        Rectangle {
            visible: !button.down && button.round
            anchors.fill: parent
            anchors.margins: 1
            radius: width / 2
            color: "transparent"
            border.width: 1
            border.color: "#1cffffff"
        }

        Glyph {
            id: symbol
            anchors.centerIn: parent
            anchors.verticalCenterOffset: button.down ? 1 : 0
            width: Math.round(parent.width * button.glyphScale)
            height: width
            color: button.down ? Qt.darker(button.accent, 1.2)
                               : (button.hovered ? button.accent : "#d3dae5")
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        onClicked: button.sent(button.command)
    }
}
