// The option page "Ordnung Eingabe" on the real main window: the choosers loaded at start, the
// uniqueness rule, what lands in Kivo.ini, the captions, and the shortcut list by Ctrl+T.
#include "mainwin_fixture.h"

#include "app/main/EingabePage.h"
#include "app/main/OptionenPage.h"
#include "app/main/OrdnungEingabeTab.h"
#include "app/windows/HotKey.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// Each test opens its own window on the key binding page.
class KeyBindingTest : public MainWinTest {
protected:
    std::unique_ptr<TMainForm> form;
    TOrdnungEingabeTab* page = nullptr;

    // HotKeyForm may be left behind by ShortcutList; it is deleted and cleared before the window
    // goes, so no test sees another test's list.
    void TearDown() override {
        delete HotKeyForm;
        HotKeyForm = nullptr;
        form.reset();
        MainWinTest::TearDown();
    }
    void Open(const QStringList& iniExtra = {}) {
        // Opens on an empty log; page is the Ordnung Eingabe tab of the options.
        form = StartOnLog({}, iniExtra);
        page = form->OptionenTS->OrdnungEingabeTS;
    }
    // Chooses key item `item` (0 "---", n = Fn) in a field's chooser, as the operator would.
    static void Choose(QComboBox* box, int item) { box->setCurrentIndex(item); }
    // n is 1-based, so Caption(3) reads index 2.
    QString Caption(int n) { return form->EingabeTS->B[size_t(n - 1)]->text(); }
    QStringList ShortcutList() {
        QStringList lines;
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // Queued before Ctrl+T so it runs from the event loop while the list is open, reads its
        // lines and closes it with Enter; if no list is visible then, lines stays empty.
        QTimer::singleShot(0, [&lines] {
            if (!HotKeyForm || !HotKeyForm->isVisible()) return;
            lines = HotKeyForm->Memo->toPlainText().split('\n');
            QTest::keyClick(HotKeyForm->Memo, Qt::Key_Return);  // Enter closes the list
        });
        QTest::keyClick(form.get(), Qt::Key_T, Qt::ControlModifier);
        return lines;
    }
};

TEST_F(KeyBindingTest, AHiddenFieldLeavesTheOtherColumnsInPlace) {
    Open({"[Buttons]", "BF1=ek"});  // F1: DOK and QSL out
    // A fixed size, so the geometries before and after are compared at the same layout.
    form->resize(851, 551);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    TEingabePage* e = form->EingabeTS;
    QList<QWidget*> watched{e->Label9, e->BandLabel, e->Label13, e->ModeLabel, e->LocatorEdit, e->QslInPicker};
    auto places = [&] {
        QList<QRect> out;
        for (QWidget* w : watched) out << w->geometry();
        return out;
    };
    const QList<QRect> before = places();
    QTest::mouseClick(e->B[0], Qt::LeftButton);  // the F1 button, as F1 does
    // Lets the layout settle before the geometries are read again.
    QApplication::processEvents();
    ASSERT_TRUE(e->DokEdit->isHidden());
    ASSERT_TRUE(e->QslOutPicker->isHidden());
    EXPECT_EQ(places(), before) << "band, mode, locator and QSL in keep their places";
    EXPECT_EQ(e->BandLabel->x(), e->DokLabel->x()) << "the band stays above the (hidden) DOK";
}

TEST_F(KeyBindingTest, FreshSettingsBindNothing) {
    language::MutableUiText()[27] = "Kopf 1";
    Open();
    // With nothing bound, each caption is only its key prefix, e.g. "F1: ".
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(Caption(n), QString("F%1: ").arg(n));
    for (int l = 0; l < 12; ++l) EXPECT_EQ(page->KeyChooser(l)->currentIndex(), 0) << l;
    EXPECT_TRUE(page->DokCheckBox->isChecked());
    const QStringList lines = ShortcutList();
    // Seven lines with nothing bound, the first being the text put into slot 27.
    EXPECT_EQ(lines.size(), 7) << lines.join('|').toStdString();
    EXPECT_EQ(lines.value(0), "Kopf 1");
    // Enter closed the list.
    EXPECT_TRUE(HotKeyForm->isHidden());
}

TEST_F(KeyBindingTest, TheSettingsPassLoadsThePageAndWritesNothing) {
    // Both editors on F3 break the uniqueness rule; loading must not repair it behind the operator.
    Open({"[Buttons]", "BF3=cg", "BF2=e", "BF5=ex", "[ShowAtStartUp]", "e=0", "k=0"});
    EXPECT_EQ(page->BandComboBox->currentIndex(), 3);
    EXPECT_EQ(page->TxPwrComboBox->currentIndex(), 3);
    // The letter e stands under both BF2 and BF5; index 5 shows the later key won.
    EXPECT_EQ(page->DokComboBox->currentIndex(), 5) << "a letter under two keys ends on the higher";
    EXPECT_FALSE(page->DokCheckBox->isChecked());
    EXPECT_FALSE(page->QslOutCheckBox->isChecked());
    EXPECT_TRUE(page->QthCheckBox->isChecked());
    EXPECT_TRUE(form->EingabeTS->DokEdit->isHidden());
    EXPECT_TRUE(form->EingabeTS->OvValueLabel->isHidden());
    EXPECT_TRUE(form->EingabeTS->QslOutPicker->isHidden());
    EXPECT_FALSE(form->EingabeTS->QthEdit->isHidden());
    EXPECT_EQ(Caption(3), "F3: Band, TX Pwr");
    // The ini still holds the conflicting F3 entry and F5 as read: loading wrote nothing back.
    EXPECT_TRUE(IniHas("BF3=cg"));
    EXPECT_TRUE(IniHas("BF5=ex"));
}

TEST_F(KeyBindingTest, UniquenessRuleAndWhatLandsInTheFile) {
    Open();
    Choose(page->UtcComboBox, 1);
    Choose(page->DateComboBox, 1);
    // Taking F1 for Date after UTC already holds it leaves Date at 0.
    EXPECT_EQ(page->DateComboBox->currentIndex(), 0) << "Date loses B1, although it was just chosen";
    EXPECT_EQ(page->UtcComboBox->currentIndex(), 1);
    // Each choice is written at once; F1 holds UTC's letter b.
    EXPECT_TRUE(IniHas("BF1=b"));

    Choose(page->DateComboBox, 4);
    Choose(page->UtcComboBox, 4);
    EXPECT_EQ(page->DateComboBox->currentIndex(), 0) << "the earlier editor field loses the key";
    EXPECT_EQ(page->UtcComboBox->currentIndex(), 4);

    Choose(page->DokComboBox, 2);
    Choose(page->QthComboBox, 2);
    EXPECT_TRUE(IniHas("BF2=eh"));
    EXPECT_EQ(Caption(2), "F2: DOK, QTH");
    Choose(page->BandComboBox, 2);
    EXPECT_EQ(page->BandComboBox->currentIndex(), 0) << "an editor field never shares a key with a plain one";
    EXPECT_TRUE(IniHas("BF2=eh"));
    // BF1 is written empty once UTC moved to F4 and Band was refused F2.
    EXPECT_TRUE(IniHas("BF1=")) << "B1 is empty again";

    page->NameCheckBox->setChecked(false);
    EXPECT_TRUE(IniHas("i=0"));
    // The flag is written at once but leaves the mask unchanged until the next start.
    EXPECT_FALSE(form->EingabeTS->NameEdit->isHidden()) << "the flags apply at the next start";

    // The bindings apply at once: F2 hides DOK and QTH.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->EingabeTS->CallEdit->setFocus();
    QTest::keyClick(form->EingabeTS->CallEdit, Qt::Key_F2);
    EXPECT_TRUE(form->EingabeTS->DokEdit->isHidden());
    EXPECT_TRUE(form->EingabeTS->QthEdit->isHidden());
}

// Slots 26, 38 and 39 are set so the lines can be compared word for word.
TEST_F(KeyBindingTest, ShortcutListNamesTheBoundKeys) {
    language::MutableUiText()[26] = " und ";
    language::MutableUiText()[38] = "schaltet ";
    language::MutableUiText()[39] = " um";
    Open({"[Buttons]", "BF2=eh", "BF7=abc"});
    const QStringList lines = ShortcutList();
    // Eleven lines against seven with nothing bound: a key line and a sentence for each of the two
    // bound keys.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[3], "[F2]");
    EXPECT_EQ(lines[4], "schaltet 'DOK' und 'QTH' um");
    EXPECT_EQ(lines[5], "[F7]");
    EXPECT_EQ(lines[6], "schaltet 'Date', 'UTC' und 'Band' um");
}

}  // namespace
