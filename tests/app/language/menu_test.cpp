// The language menu, the switch from the menu and the first load at start.
#include "fixture.h"

#include "app/language/Language.h"
#include "app/language/UiText.h"
#include "platform/exceptions.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMetaObject>

using language::LanguageMenuItems;

class LanguageMenuTest : public LanguageTest {
protected:
    void SetUp() override {
        LanguageTest::SetUp();
        menu = language::CreateLanguageMenu(Window("MainForm"));
        // What the main window's click handler does: take the choice, then reload.
        for (QAction* a : {menu.EnglishMenu, menu.DeutschMenu}) {
            QObject::connect(a, &QAction::triggered, Window("MainForm"), [this] {
                language::TakeLanguageFromMenu(menu, *ini);
                // reloads rises only after ApplyLanguage returns, so a load that throws leaves it
                // unchanged while the choice is already stored in ini.
                ApplyLanguage(*ini);
                ++reloads;
            });
        }
        // Both shipped files are copied in so a switch either way finds its file; tests delete one
        // to reach the error path.
        WriteLanguageFile("deutsch.lng", ShippedFile("deutsch.lng"));
        WriteLanguageFile("english.lng", ShippedFile("english.lng"));
    }
    // A click as the event loop delivers it, so an error reaches the default error box.
    void Click(QAction* item) {
        QMetaObject::invokeMethod(item, "trigger", Qt::QueuedConnection);
        // processEvents delivers the queued trigger before Click returns, so the checks after each
        // Click see its full effect.
        QApplication::processEvents();
    }
    // The File menu's title is the text the language file sets: "&Datei" in German, "&File" in
    // English.
    QString Caption() const { return Control<QMenu>("MainForm", "Datei1")->title(); }

    LanguageMenuItems menu;
    int reloads = 0;
};

// Before any file is applied the menu shows German, with exactly two radio actions, and
// EnglishMenu can be found by name under the main window.
TEST_F(LanguageMenuTest, BuiltInGermanWithTwoRadioItems) {
    EXPECT_EQ(menu.LanguageMenu->objectName(), "LanguageMenu");
    EXPECT_EQ(menu.LanguageMenu->title(), "Deutsch");
    EXPECT_EQ(Window("MainForm")->findChild<QAction*>("EnglishMenu"), menu.EnglishMenu);
    EXPECT_EQ(menu.EnglishMenu->text(), "English");
    EXPECT_EQ(menu.DeutschMenu->text(), "Deutsch");
    EXPECT_TRUE(menu.DeutschMenu->isChecked());
    EXPECT_FALSE(menu.EnglishMenu->isChecked());
    EXPECT_EQ(menu.LanguageMenu->actions().size(), 2);
}

TEST_F(LanguageMenuTest, SettingsShowTheirLanguageInTheMenu) {
    struct Case { const char* value; bool english; const char* caption; };
    // An unknown file name shows like German: Deutsch checked and the title "Deutsch".
    const Case cases[] = {{"english.lng", true, "English"}, {"deutsch.lng", false, "Deutsch"}, {"klingon.lng", false, "Deutsch"}};
    for (const Case& c : cases) {
        // Each case gets a fresh menu so the check marks of the previous case cannot carry over.
        LanguageMenuItems m = language::CreateLanguageMenu(Window("MainForm"));
        ChooseLanguage(c.value);
        language::ShowLanguageInMenu(*ini, m);
        EXPECT_EQ(m.EnglishMenu->isChecked(), c.english) << c.value;
        EXPECT_EQ(m.DeutschMenu->isChecked(), !c.english) << c.value;
        EXPECT_EQ(m.LanguageMenu->title(), c.caption) << c.value;
    }
}

TEST_F(LanguageMenuTest, SwitchToEnglishAndBack) {
    testutil::DialogRecorder dialogs;
    // Applying the German file first gives Caption and UiText a starting text to change from.
    ApplyLanguage(*ini);
    Click(menu.EnglishMenu);
    EXPECT_TRUE(menu.EnglishMenu->isChecked());
    EXPECT_FALSE(menu.DeutschMenu->isChecked());
    EXPECT_EQ(menu.LanguageMenu->title(), "English");
    EXPECT_EQ(ini->ReadString("Language", "Language", ""), "english.lng");
    EXPECT_EQ(Caption(), "&File");
    EXPECT_EQ(UiText()[42], "Total");

    Click(menu.DeutschMenu);
    EXPECT_EQ(menu.LanguageMenu->title(), "Deutsch");
    EXPECT_EQ(ini->ReadString("Language", "Language", ""), "deutsch.lng");
    EXPECT_EQ(Caption(), "&Datei");

    // Clicking the item already in use still runs the whole handler, so three clicks give reloads
    // == 3.
    Click(menu.DeutschMenu);  // the language in use: read and applied again
    EXPECT_TRUE(menu.DeutschMenu->isChecked());
    EXPECT_EQ(reloads, 3);
    EXPECT_TRUE(dialogs.seen.empty());
    // The settings file itself is written with the next save of the settings, not here.
    EXPECT_FALSE(dir.exists("Kivo.ini"));
}

TEST_F(LanguageMenuTest, MissingEnglishFileShowsTheErrorAndKeepsTheTexts) {
    testutil::DialogRecorder dialogs;
    ApplyLanguage(*ini);
    // With english.lng gone, TakeLanguageFromMenu has already stored English and marked the menu
    // before the load fails. So the menu and settings say English while the texts stay German
    // (UiText 42 is "Summe") and reloads stays 0.
    QFile::remove(dir.file("english.lng"));
    Click(menu.EnglishMenu);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, platform::MsgKind::Error);
    EXPECT_TRUE(dialogs.seen[0].text.contains("english.lng")) << dialogs.seen[0].text.toStdString();
    EXPECT_EQ(Caption(), "&Datei");
    EXPECT_EQ(UiText()[42], "Summe");
    EXPECT_EQ(menu.LanguageMenu->title(), "English");
    EXPECT_TRUE(menu.EnglishMenu->isChecked());
    EXPECT_EQ(ini->ReadString("Language", "Language", ""), "english.lng");
    EXPECT_EQ(reloads, 0);
}

TEST_F(LanguageMenuTest, FirstLoadAtStart) {
    testutil::DialogRecorder dialogs;
    // The first load returns 0 when the callback runs without error, and no dialog appears.
    EXPECT_EQ(language::RunFirstLanguageLoad([this] { ApplyLanguage(*ini); }), 0);
    EXPECT_TRUE(dialogs.seen.empty());
    EXPECT_EQ(Caption(), "&Datei");

    // The file missing at start: the error is shown and the program is to end with a failure code.
    QFile::remove(dir.file("deutsch.lng"));
    // With deutsch.lng removed, the same call returns nonzero and shows exactly one error naming
    // the missing file.
    const int rc = language::RunFirstLanguageLoad([this] { ApplyLanguage(*ini); });
    EXPECT_NE(rc, 0);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, platform::MsgKind::Error);
    EXPECT_TRUE(dialogs.seen[0].text.contains("deutsch.lng"));
}
