// The control bar: every command of the player, the disc name, the time and the volume.
import QtQuick

Rectangle {
    id: root
    width: 800
    height: 100
    color: "#15181e"

    signal fsCommand(string command, string args)

    function send(command) { root.fsCommand(command, "") }

    // --- hover label ---------------------------------------------------------------
    property Item hoverItem: null
    function hover(item, on) {
        if (on) {
            hoverItem = item
            tipTimer.restart()
        } else if (hoverItem === item) {
            hoverItem = null
            tipTimer.stop()
            tip.shown = false
        }
    }

    gradient: Gradient {
        GradientStop { position: 0.0; color: "#2a303b" }
        GradientStop { position: 0.45; color: "#1b1f27" }
        GradientStop { position: 1.0; color: "#0f1115" }
    }

    // Dragging the bar anywhere between the buttons moves it.
    MouseArea {
        id: dragBackground
        objectName: "dragBackground"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onPressed: root.send("ID_FS_drag")
    }

    // Frame: outer line, accent line on top, bottom shade.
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

    // --- power and name ------------------------------------------------------------
    SkinButton {
        id: powerButton
        objectName: "btn_power"
        command: "power"
        label: "Power off"
        glyph: "power"
        round: true
        accent: "#ff6b5e"
        x: 15; y: 20
        width: 44; height: 44
        glyphScale: 0.5
        onSent: (c) => root.send(c)
        onHoverChange: (item, on) => root.hover(item, on)
    }
    Text {
        x: 6; y: 74
        width: 62
        horizontalAlignment: Text.AlignHCenter
        text: "LUMIVUE"
        color: "#7d8796"
        font.pixelSize: 9
        font.bold: true
        font.letterSpacing: 1.5
    }

    // --- display -------------------------------------------------------------------
    Rectangle {
        id: display
        x: 72; y: 13
        width: 262; height: 74
        radius: 7
        border.width: 1
        border.color: "#05070a"
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#07141c" }
            GradientStop { position: 1.0; color: "#0c2230" }
        }
        // Inner rim light.
        Rectangle {
            anchors.fill: parent
            anchors.margins: 1
            radius: parent.radius - 1
            color: "transparent"
            border.width: 1
            border.color: "#1a3646"
        }
        // Glass reflection.
        Rectangle {
            x: 3; y: 3
            width: parent.width - 6
            height: parent.height / 2 - 4
            radius: 5
            gradient: Gradient {
                GradientStop { position: 0.0; color: "#16ffffff" }
                GradientStop { position: 1.0; color: "#00ffffff" }
            }
        }

        Text {
            id: dvdName
            objectName: "dvdName"
            x: 12; y: 9
            width: parent.width - 24
            text: ""
            elide: Text.ElideRight
            color: "#9fe3ff"
            font.pixelSize: 15
            font.bold: true
        }
        Rectangle {
            x: 12; y: 35
            width: parent.width - 24
            height: 1
            color: "#1d4256"
        }
        Text {
            x: 12; y: 44
            visible: timeElapsed1.text === ""
            text: "--:--:--/--:--:--"
            color: "#24506a"
            font.family: "DejaVu Sans Mono"
            font.pixelSize: 14
        }
        Text {
            id: timeElapsed1
            objectName: "timeElapsed1"
            x: 12; y: 44
            text: ""
            color: "#cfefff"
            font.family: "DejaVu Sans Mono"
            font.pixelSize: 14
        }
        // The volume text in relief: a shade line under the lit line.
        Text {
            id: volumeText2
            objectName: "volumeText2"
            anchors.right: parent.right
            anchors.rightMargin: 11
            y: 47
            text: ""
            color: "#02080c"
            font.pixelSize: 12
        }
        Text {
            id: volumeText1
            objectName: "volumeText1"
            anchors.right: parent.right
            anchors.rightMargin: 12
            y: 46
            text: ""
            color: "#7fcdf0"
            font.pixelSize: 12
        }

        MouseArea {
            id: dragArea
            objectName: "btn_drag"
            property string command: "ID_FS_drag"
            property string label: "Drag to move"
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton
            onPressed: root.send(command)
            onContainsMouseChanged: root.hover(dragArea, containsMouse)
        }
    }

    // --- volume --------------------------------------------------------------------
    SkinButton {
        objectName: "btn_volUp"; command: "vol+"; label: "Volume up"; glyph: "volup"
        x: 343; y: 12; width: 26; height: 24
        onSent: (c) => root.send(c)
        onHoverChange: (item, on) => root.hover(item, on)
    }
    SkinButton {
        objectName: "btn_mute"; command: "mute"; label: "Mute"; glyph: "mute"
        x: 343; y: 38; width: 26; height: 24
        onSent: (c) => root.send(c)
        onHoverChange: (item, on) => root.hover(item, on)
    }
    SkinButton {
        objectName: "btn_volDown"; command: "vol-"; label: "Volume down"; glyph: "voldown"
        x: 343; y: 64; width: 26; height: 24
        onSent: (c) => root.send(c)
        onHoverChange: (item, on) => root.hover(item, on)
    }

    // --- transport -----------------------------------------------------------------
    Rectangle {
        // The well the transport buttons sit in.
        x: 380; y: 20
        width: 232; height: 60
        radius: 30
        color: "#0b0d11"
        border.width: 1
        border.color: "#2c333e"
    }
    SkinButton {
        objectName: "btn_rewind"; command: "rewind"; label: "Rewind"; glyph: "rewind"
        round: true; x: 388; y: 32; width: 36; height: 36
        onSent: (c) => root.send(c)
        onHoverChange: (item, on) => root.hover(item, on)
    }
    SkinButton {
        objectName: "btn_play"; command: "play"; label: "Play"; glyph: "play"
        round: true; prominent: true; x: 428; y: 26; width: 48; height: 48; glyphScale: 0.5
        accent: "#6fe08a"
        onSent: (c) => root.send(c)
        onHoverChange: (item, on) => root.hover(item, on)
    }
    SkinButton {
        objectName: "btn_pause"; command: "pause"; label: "Pause"; glyph: "pause"
        round: true; x: 480; y: 32; width: 36; height: 36; glyphScale: 0.5
        onSent: (c) => root.send(c)
        onHoverChange: (item, on) => root.hover(item, on)
    }
    SkinButton {
        objectName: "btn_stop"; command: "stop"; label: "Stop"; glyph: "stop"
        round: true; x: 520; y: 32; width: 36; height: 36; glyphScale: 0.5
        onSent: (c) => root.send(c)
        onHoverChange: (item, on) => root.hover(item, on)
    }
    SkinButton {
        objectName: "btn_ff"; command: "ff"; label: "Fast forward"; glyph: "ff"
        round: true; x: 568; y: 32; width: 36; height: 36
        onSent: (c) => root.send(c)
        onHoverChange: (item, on) => root.hover(item, on)
    }

    // --- DVD menu pad --------------------------------------------------------------
    Rectangle {
        x: 615; y: 7
        width: 86; height: 86
        radius: 43
        color: "#0b0d11"
        border.width: 1
        border.color: "#2c333e"
    }
    SkinButton {
        objectName: "btn_navUp"; command: "navup"; label: "Menu up"; glyph: "up"
        x: 646; y: 11; width: 24; height: 24; glyphScale: 0.6
        onSent: (c) => root.send(c)
        onHoverChange: (item, on) => root.hover(item, on)
    }
    SkinButton {
        objectName: "btn_navLeft"; command: "navleft"; label: "Menu left"; glyph: "left"
        x: 620; y: 38; width: 24; height: 24; glyphScale: 0.6
        onSent: (c) => root.send(c)
        onHoverChange: (item, on) => root.hover(item, on)
    }
    SkinButton {
        objectName: "btn_enter"; command: "enter"; label: "Menu select"; glyph: "enter"
        round: true; prominent: true; x: 646; y: 38; width: 24; height: 24; glyphScale: 0.6
        onSent: (c) => root.send(c)
        onHoverChange: (item, on) => root.hover(item, on)
    }
    SkinButton {
        objectName: "btn_navRight"; command: "navright"; label: "Menu right"; glyph: "right"
        x: 672; y: 38; width: 24; height: 24; glyphScale: 0.6
        onSent: (c) => root.send(c)
        onHoverChange: (item, on) => root.hover(item, on)
    }
    SkinButton {
        objectName: "btn_navDown"; command: "navdown"; label: "Menu down"; glyph: "down"
        x: 646; y: 65; width: 24; height: 24; glyphScale: 0.6
        onSent: (c) => root.send(c)
        onHoverChange: (item, on) => root.hover(item, on)
    }

    // --- disc, picture and program -------------------------------------------------
    SkinButton {
        objectName: "btn_drivers"; command: "drivers"; label: "Choose a drive"; glyph: "disc"
        x: 711; y: 12; width: 25; height: 24
        onSent: (c) => root.send(c)
        onHoverChange: (item, on) => root.hover(item, on)
    }
    SkinButton {
        objectName: "btn_open"; command: "open"; label: "Open or close the tray"; glyph: "eject"
        x: 738; y: 12; width: 25; height: 24
        onSent: (c) => root.send(c)
        onHoverChange: (item, on) => root.hover(item, on)
    }
    SkinButton {
        objectName: "btn_snapshot"; command: "snapshot"; label: "Snapshot"; glyph: "camera"
        x: 711; y: 38; width: 25; height: 24; glyphScale: 0.62
        onSent: (c) => root.send(c)
        onHoverChange: (item, on) => root.hover(item, on)
    }
    SkinButton {
        objectName: "btn_fullscreen"; command: "fullscreen"; label: "Full screen"; glyph: "fullscreen"
        x: 738; y: 38; width: 25; height: 24
        onSent: (c) => root.send(c)
        onHoverChange: (item, on) => root.hover(item, on)
    }
    SkinButton {
        objectName: "btn_option"; command: "option"; label: "Options"; glyph: "gear"
        x: 711; y: 64; width: 25; height: 24; glyphScale: 0.62
        onSent: (c) => root.send(c)
        onHoverChange: (item, on) => root.hover(item, on)
    }
    SkinButton {
        objectName: "btn_about"; command: "ID_FS _about"; label: "Help and About"; glyph: "info"
        x: 738; y: 64; width: 25; height: 24; glyphScale: 0.62
        onSent: (c) => root.send(c)
        onHoverChange: (item, on) => root.hover(item, on)
    }

    // --- window --------------------------------------------------------------------
    SkinButton {
        objectName: "btn_mini"; command: "ID_FS_mini"; label: "Minimize"; glyph: "minimize"
        x: 772; y: 10; width: 20; height: 20; glyphScale: 0.7
        onSent: (c) => root.send(c)
        onHoverChange: (item, on) => root.hover(item, on)
    }
    SkinButton {
        objectName: "btn_exit"; command: "ID_FS_exit"; label: "Close"; glyph: "close"
        accent: "#ff6b5e"
        x: 772; y: 34; width: 20; height: 20; glyphScale: 0.7
        onSent: (c) => root.send(c)
        onHoverChange: (item, on) => root.hover(item, on)
    }
    // Grip marks below the window buttons.
    Column {
        x: 777; y: 64
        spacing: 3
        Repeater {
            model: 4
            Rectangle { width: 10; height: 2; radius: 1; color: "#2f3640" }
        }
    }

    // --- hover label ---------------------------------------------------------------
    Timer {
        id: tipTimer
        interval: 450
        onTriggered: if (root.hoverItem) tip.shown = true
    }
    Rectangle {
        id: tip
        property bool shown: false
        property Item target: root.hoverItem
        property point at: target ? target.mapToItem(root, 0, 0) : Qt.point(0, 0)
        z: 100
        visible: shown && target !== null
        width: tipText.implicitWidth + 14
        height: 20
        radius: 4
        color: "#f00b0d11"
        border.width: 1
        border.color: "#4fc0f2"
        x: target ? Math.max(3, Math.min(root.width - width - 3, at.x + target.width / 2 - width / 2)) : 0
        y: target ? (at.y >= 24 ? at.y - height - 3 : Math.min(root.height - height - 2, at.y + target.height + 3)) : 0
        Text {
            id: tipText
            anchors.centerIn: parent
            text: tip.target ? tip.target.label : ""
            color: "#e8eef5"
            font.pixelSize: 11
        }
    }
}
