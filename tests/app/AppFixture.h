#pragma once
// A started program in the fake world: the video window loaded (and with it the options
// dialog and the bar), fakes for the engine and both skins.
#include <gtest/gtest.h>

#include "app/Config.h"
#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/OptionsDialog.h"
#include "app/dvdBarForm.h"
#include "fakes/FakeEnv.h"

namespace lv::test {

class AppTest : public ::testing::Test {
protected:
    fakes::FakeEnv env;

    MainForm& start() { return MainForm::instance(); }
    MainForm& video() { return MainForm::instance(); }
    dvdBarForm& bar() { return dvdBarForm::instance(); }
    OptionsDialog& dialog() { return OptionsDialog::instance(); }
    fakes::FakeSkinMovie& gui() { return *env.skin(QStringLiteral("GUI.swf")); }
    fakes::FakeSkinMovie& playerSkin() { return *env.skin(QStringLiteral("Player.swf")); }
    fakes::FakeVideoControl& stage() { return *env.stage(); }

    // A film loaded and playing, as the engine reports it after a successful opening.
    void loadFilm(float position = 0.25f) {
        stage().playlist = QStringList{QStringLiteral("dvd://D:")};
        stage().playing = true;
        stage().position = position;
    }
    // The drive menu rebuilt and item `index` chosen, as the disc opening leaves it.
    void chooseDrive(int16_t index) {
        dialog().fileMenu_Click();
        dialog().dvdsList_Click(index);
    }
    std::vector<QString> boxTexts() const {
        std::vector<QString> t;
        for (auto& b : env.modal.boxes) t.push_back(b.prompt);
        return t;
    }
    // The real configuration file is in place (not a placeholder of an unfinished build).
    static bool configFileBuilt() { return !configPath().isEmpty(); }
};

}  // namespace lv::test
