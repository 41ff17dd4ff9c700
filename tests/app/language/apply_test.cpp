// Applying language files to windows with the right objectNames and control classes.
#include "fixture.h"

#include "app/language/Language.h"
#include "app/language/UiText.h"
#include "converter/ConverterText.h"
#include "platform/exceptions.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace {

// Collects the item texts in order, so a whole combo list compares in one EXPECT_EQ; Tabs and
// Headers below do the same for tab bars and table column headers.
QStringList Items(QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}
QStringList Tabs(QTabBar* bar) {
    QStringList out;
    for (int i = 0; i < bar->count(); ++i) out << bar->tabText(i);
    return out;
}
QStringList Headers(QTableWidget* table) {
    QStringList out;
    for (int c = 0; c < table->columnCount(); ++c) out << table->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}
// A QTabWidget parents each page to its internal stacked widget, so the tab widget is the page's
// grandparent; page must be one of its pages.
QString TabText(QWidget* page) {
    auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
    return tabs->tabText(tabs->indexOf(page));
}

}  // namespace

class ApplyLanguageTest : public LanguageTest {};

// The shipped German file reaches every kind of target: menu titles, actions, tab pages and bars,
// buttons, combo items, table headers, memo lines, window titles, tool tips, and the UiText and
// ConverterText tables.
TEST_F(ApplyLanguageTest, GermanFileSetsEveryKindOfTarget) {
    WriteLanguageFile("deutsch.lng", ShippedFile("deutsch.lng"));
    ApplyLanguage(*ini);  // no key: "deutsch.lng"

    EXPECT_EQ(Control<QMenu>("MainForm", "Datei1")->title(), "&Datei");
    EXPECT_EQ(Control<QAction>("MainForm", "Beenden1")->text(), "&Beenden");
    EXPECT_EQ(TabText(Control<QWidget>("MainForm", "EingabeTS")), "Eingabe");
    EXPECT_EQ(Control<QPushButton>("MainForm", "SearchBtn")->text(), "Suche starten!");
    EXPECT_EQ(Items(Control<QComboBox>("MainForm", "sOperatorComboBox3")),
              (QStringList{"ist", "ist nicht", QString::fromUtf8("enthält"), QString::fromUtf8("enthält nicht"),
                           QString::fromUtf8("ist größer als"), "ist kleiner als"}));
    EXPECT_EQ(Tabs(Control<QTabBar>("MainForm", "AnzahlQsosTabControl")),
              (QStringList{QString::fromUtf8("Übersicht"), QString::fromUtf8("Übersicht %"), "alle QSOs",
                           "gesendete QSLs", "empfangene QSLs"}));
    EXPECT_EQ(Headers(Control<QTableWidget>("MainForm", "PreValueListEditor")), (QStringList{"Feld", "Vorgabe"}));
    EXPECT_EQ(Headers(Control<QTableWidget>("DoppeltForm", "ValueListEditor")), (QStringList{"Feld", "Wert"}));
    // Memos are checked only by line count: splitting their text on '\n' gives 6 lines for Memo1
    // and 16 for Memo6.
    EXPECT_EQ(Control<QPlainTextEdit>("MainForm", "Memo1")->toPlainText().split('\n').size(), 6);
    EXPECT_EQ(Control<QPlainTextEdit>("MainForm", "Memo6")->toPlainText().split('\n').size(), 16);
    EXPECT_EQ(Window("HotKeyForm")->windowTitle(), QString::fromUtf8("Tastenkürzel"));
    EXPECT_EQ(Window("MapForm")->windowTitle(), "Weltkarte");
    EXPECT_EQ(Control<QAction>("MainForm", "HrdDdeMenu")->text(), "HRD-Verbindung");
    EXPECT_EQ(Control<QAction>("MainForm", "HrdDdeMenu")->toolTip(), "mit Ham Radio Deluxe verbinden / trennen");
    EXPECT_EQ(Control<QToolButton>("MainForm", "HrdDdeSpeedButton")->toolTip(), "mit Ham Radio Deluxe verbinden / trennen");
    EXPECT_EQ(Control<QPushButton>("LogConverterForm", "BackBtn")->text(), QString::fromUtf8("< Zurück"));
    EXPECT_EQ(Control<QLabel>("QslPresentationForm", "TitleLabel")->text(), "QSL-Collection");
    EXPECT_EQ(Control<QPushButton>("MainForm", "Sun108Btn")->text(), "astronomisch: 108°  (totale Nacht)");

    // The run-time tables are indexed, not named; UiText 26 and converter texts 0, 23 and 36 come
    // from the file, and in entry 23 "#13#10" has become "\r\n".
    EXPECT_EQ(UiText()[26], " und ");
    EXPECT_TRUE(UiText()[46].startsWith("<title>"));
    EXPECT_EQ(ConverterText()[0], "Was willst du tun?");
    EXPECT_EQ(ConverterText()[23], QString::fromUtf8("\" existiert.\r\nÜberschreiben?"));
    EXPECT_EQ(ConverterText()[36], "HTML-Dateien (*.htm;*.html)|*.htm;*.html|Alle Dateien (*.*)|*.*");
    // No line of the file writes converter entry 26, so it keeps the fixture's preset text.
    EXPECT_EQ(ConverterText()[26], "built-in 26");
}

// Each load replaces every text, so German after English brings the German texts back, and
// converter entry 26 stays untouched both times.
TEST_F(ApplyLanguageTest, SwitchToEnglishAndBack) {
    WriteLanguageFile("deutsch.lng", ShippedFile("deutsch.lng"));
    WriteLanguageFile("english.lng", ShippedFile("english.lng"));
    ChooseLanguage("english.lng");
    ApplyLanguage(*ini);
    EXPECT_EQ(Control<QMenu>("MainForm", "Datei1")->title(), "&File");
    EXPECT_EQ(Items(Control<QComboBox>("MainForm", "sOperatorComboBox1")).size(), 6);
    EXPECT_EQ(Items(Control<QComboBox>("MainForm", "sOperatorComboBox1")).first(), "is");
    EXPECT_EQ(UiText()[26], " and ");
    EXPECT_EQ(ConverterText()[0], "What do you want to do?");
    EXPECT_EQ(ConverterText()[26], "built-in 26");

    ChooseLanguage("deutsch.lng");
    ApplyLanguage(*ini);
    EXPECT_EQ(Control<QMenu>("MainForm", "Datei1")->title(), "&Datei");
    EXPECT_EQ(UiText()[26], " und ");
    EXPECT_EQ(ConverterText()[26], "built-in 26");
}

TEST_F(ApplyLanguageTest, LineBreaksInListsCaptionsAndTexts) {
    WriteLanguageFile("deutsch.lng", NumberedFile({{24, "ist#13#10ist nicht"},
                                                   {15, "ist#13#10ist nicht"},
                                                   {5, ""},
                                                   {169, "a#13#10b"},
                                                   {136, "#13"}}));
    Control<QAction>("MainForm", "Hilfe2")->setText("Inhalt");
    ApplyLanguage(*ini);
    // Only the exact pair "#13#10" breaks a line: into items for a combo list, into '\n' for a
    // label and into "\r\n" for a UiText entry; a lone "#13" stays literal in the title.
    EXPECT_EQ(Items(Control<QComboBox>("MainForm", "sOperatorComboBox1")), (QStringList{"ist", "ist nicht"}));
    EXPECT_EQ(Control<QLabel>("MainForm", "ShortCutLabel")->text(), "ist\nist nicht");
    EXPECT_EQ(Control<QAction>("MainForm", "Hilfe2")->text(), "");
    EXPECT_EQ(Window("HotKeyForm")->windowTitle(), "#13");
    EXPECT_EQ(UiText()[26], "a\r\nb");
    EXPECT_EQ(UiText()[0], "L143");
    EXPECT_EQ(UiText()[98], "L364");
    EXPECT_EQ(ConverterText()[27], "L236");
}

TEST_F(ApplyLanguageTest, ShortFileEmptiesTheTargetsItLacks) {
    Control<QPushButton>("MainForm", "Sun108Btn")->setText("astronomisch");
    WriteLanguageFile("deutsch.lng", NumberedFile({}, "\n", 372));
    EXPECT_NO_THROW(ApplyLanguage(*ini));
    EXPECT_EQ(Control<QPushButton>("MainForm", "Sun108Btn")->text(), "");
    EXPECT_EQ(Control<QPushButton>("MainForm", "Sun102Btn")->text(), "L372");
}

// A failed load throws EInOutError and changes nothing: the German texts from the first load stay
// on the windows and in both tables.
TEST_F(ApplyLanguageTest, MissingFileChangesNoText) {
    WriteLanguageFile("deutsch.lng", ShippedFile("deutsch.lng"));
    ApplyLanguage(*ini);
    ChooseLanguage("english.lng");  // not in the program folder
    EXPECT_THROW(ApplyLanguage(*ini), platform::EInOutError);
    EXPECT_EQ(Control<QMenu>("MainForm", "Datei1")->title(), "&Datei");
    EXPECT_EQ(UiText()[26], " und ");
    EXPECT_EQ(ConverterText()[0], "Was willst du tun?");
}

// An empty Language value names the folder itself; loading it fails, and the message has to
// contain the folder's path.
TEST_F(ApplyLanguageTest, EmptyKeyNamesTheProgramFolderItself) {
    ChooseLanguage("");
    try {
        ApplyLanguage(*ini);
        FAIL() << "no error";
    } catch (const platform::EInOutError& e) {
        EXPECT_TRUE(e.Message().contains(dir.path())) << e.Message().toStdString();
    }
}

TEST_F(ApplyLanguageTest, ThirdFileNamedInTheSettingsIsLoaded) {
    WriteLanguageFile("deutsch.lng", ShippedFile("deutsch.lng"));
    WriteLanguageFile("klingon.lng", NumberedFile({{1, "&tlhIngan"}}));
    ChooseLanguage("klingon.lng");
    ApplyLanguage(*ini);
    EXPECT_EQ(Control<QMenu>("MainForm", "Datei1")->title(), "&tlhIngan");
}

// Reloading keeps each operator combo's chosen index while the new list still has that index, and
// it emits no currentIndexChanged. It leaves an unchosen combo at -1 and puts dokResultLabel back
// to its language text in place of what the program wrote at run time.
TEST_F(ApplyLanguageTest, ReloadKeepsChosenOperatorsAndRestoresRunTimeTexts) {
    WriteLanguageFile("deutsch.lng", ShippedFile("deutsch.lng"));
    ApplyLanguage(*ini);
    auto* op = Control<QComboBox>("MainForm", "sOperatorComboBox2");
    auto* unchosen = Control<QComboBox>("MainForm", "sOperatorComboBox3");
    unchosen->setCurrentIndex(-1);
    op->setCurrentIndex(4);
    auto* result = Control<QLabel>("MainForm", "dokResultLabel");
    result->setText("Es wurden 3 DOKs gearbeitet");
    // The spy starts after the choices are made, so it counts only changes caused by the reload.
    QSignalSpy changed(op, &QComboBox::currentIndexChanged);

    ApplyLanguage(*ini);  // the language in use, read and applied again
    EXPECT_EQ(op->currentIndex(), 4);
    EXPECT_EQ(op->currentText(), QString::fromUtf8("ist größer als"));
    EXPECT_EQ(unchosen->currentIndex(), -1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(result->text(), "Auf \"anzeigen!\" clicken, um ein Ergebnis zu erhalten!");

    // A list too short for the choice leaves no choice.
    WriteLanguageFile("deutsch.lng", NumberedFile({{25, "ist#13#10ist nicht"}}));
    // Index 4 lies past the end of the new list, so the combo ends with no choice.
    ApplyLanguage(*ini);
    EXPECT_EQ(op->currentIndex(), -1);
}

TEST_F(ApplyLanguageTest, WindowsThatDoNotExistAreSkipped) {
    // The higher index is erased first so that erasing index 0 does not shift it. Freeing each
    // unique_ptr destroys its widget, so the loader finds neither window.
    windows.erase(windows.begin() + 8);  // the world map
    windows.erase(windows.begin());      // the main window
    WriteLanguageFile("deutsch.lng", ShippedFile("deutsch.lng"));
    // Lines for absent windows are dropped without error, while the other windows and the UiText
    // table still get their texts.
    EXPECT_NO_THROW(ApplyLanguage(*ini));
    EXPECT_EQ(Window("TextForm")->windowTitle(), "Texteditor");
    EXPECT_EQ(UiText()[42], "Summe");
}

TEST_F(ApplyLanguageTest, SideWindowsInsideTheMainWindowKeepTheirOwnControls) {
    // Both windows have a Label17 (lines 333 and 357); the map may be a child of the main window.
    struct Reparent {
        QWidget* child;
        // Qt::Window keeps the map a top-level window while making it a child, so findChildren
        // from the main window also reaches the map's Label17.
        Reparent(QWidget* c, QWidget* parent) : child(c) { child->setParent(parent, Qt::Window); }
        ~Reparent() { child->setParent(nullptr); }  // the fixture owns and frees both
    } reparent(Window("MapForm"), Window("MainForm"));
    WriteLanguageFile("deutsch.lng", ShippedFile("deutsch.lng"));
    ApplyLanguage(*ini);
    EXPECT_EQ(Control<QLabel>("MapForm", "Label17")->text(), "Richtung");
    QLabel* own = nullptr;
    // findChildren returns both labels; only window() tells the main window's own label apart.
    for (QLabel* l : Window("MainForm")->findChildren<QLabel*>("Label17"))
        if (l->window() == Window("MainForm")) own = l;
    ASSERT_TRUE(own);
    EXPECT_EQ(own->text(), "Punkte");
}
