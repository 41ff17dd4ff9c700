// The DXCC information window opened from the entry and edit pages: a click on the entity name,
// Ctrl+D, and the error instead of the window for an unreadable rule.
#include "pages_fixture.h"

#include "app/language/UiText.h"
#include "app/main/EditierenPage.h"
#include "app/main/EingabePage.h"
#include "app/main/ListePage.h"
#include "app/main/LogGrid.h"
#include "app/main/ReferenceSeams.h"
#include "app/reference/DxccAccess.h"
#include "app/windows/DxccInfo.h"
#include "platform/codec.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

const char* kCsvLine =
    "1;Testland;EU;42;CQ 14;10;51;Normalzeit;NZ;Sommerzeit;SZ;1;1;01:00;01:00;"
    "Beginn: Letzter Sonntag im Maerz;Ende: Letzter Sonntag im Oktober;TL;TM";

class DxccInfoPagesTest : public PagesTest {
protected:
    void SetUp() override {
        PagesTest::SetUp();
        ReferenceLookups().DxccLookupName = [](const QString& call) { return DxccLookupName(call); };
        language::MutableUiText()[73] = "Rufzeichen: ";
        WriteData(kCsvLine);
        WriteLog({Qso(1, "TM1ABC")});
        Open();
    }
    void TearDown() override {
        delete DxccInfoForm;
        DxccInfoForm = nullptr;
        PagesTest::TearDown();
        language::MutableUiText()[73].clear();
        dxcc::ResetCache();
    }
    void WriteData(const QString& line) {
        dir.write("DXCC.csv", platform::ToAnsi("Kopf\r\n" + line + "\r\n"));
        dir.write("DXCC.ini", "[DXCC]\r\nTL=1\r\nTM=1\r\n");
        dxcc::ResetCache();
    }
    // Gives the focus back to `w` in the active main window, as after closing a modal window.
    void FocusOn(QWidget* w) {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        w->setFocus();
    }
    // Runs `action`; while the window is shown, notes its caption and first line and closes it.
    QString Shown(const std::function<void()>& action) {
        QString seen = "-";
        QTimer::singleShot(0, [&] {
            if (!DxccInfoForm || !DxccInfoForm->isVisible() || !DxccInfoForm->isModal()) return;
            seen = DxccInfoForm->windowTitle() + " | " + DxccInfoForm->Memo->toPlainText().section('\n', 0, 0);
            DxccInfoForm->reject();
        });
        action();
        return seen;
    }
};

TEST_F(DxccInfoPagesTest, EntryPageOpensItByClickAndCtrlD) {
    TEingabePage* p = form->EingabeTS;
    form->MainPageControl->setCurrentWidget(p);
    p->CallEdit->setFocus();
    QTest::keyClicks(p->CallEdit, "TL7XY");
    ASSERT_TRUE(p->DxccValueLabel->text().startsWith("Testland"));
    EXPECT_EQ(Shown([&] { QTest::mouseClick(p->DxccValueLabel, Qt::LeftButton); }), "Testland | Rufzeichen: TL7XY");
    FocusOn(p->CallEdit);
    EXPECT_EQ(Shown([&] { QTest::keyClick(p->CallEdit, Qt::Key_D, Qt::ControlModifier); }), "Testland | Rufzeichen: TL7XY");

    // Without an entity the label is empty and Ctrl+D does nothing.
    p->CallEdit->setText("QQ1A");
    ASSERT_EQ(p->DxccValueLabel->text(), "");
    FocusOn(p->CallEdit);
    EXPECT_EQ(Shown([&] { QTest::keyClick(p->CallEdit, Qt::Key_D, Qt::ControlModifier); }), "-");
    // The mouse over the name underlines it.
    p->CallEdit->setText("TL7XY");
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(p->DxccValueLabel, &enter);
    EXPECT_TRUE(p->DxccValueLabel->font().underline());
}

TEST_F(DxccInfoPagesTest, EditPageOpensItForTheEditedCall) {
    form->MainPageControl->setCurrentWidget(form->ListeTS);
    form->ListeStringGrid->SetRow(1);
    form->ListeTS->ListeStringGridDblClick();
    TEditierenPage* e = form->EditierenTS;
    ASSERT_EQ(e->eDxccLabel->text(), "Testland");
    QTest::qWait(1);  // the page lays its labels out once shown
    EXPECT_EQ(e->eDxccLabel->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(e->eDxccLabel, &enter);
    EXPECT_TRUE(e->eDxccLabel->font().underline());
    QApplication::sendEvent(e->eDxccLabel, &leave);
    EXPECT_FALSE(e->eDxccLabel->font().underline());
    EXPECT_EQ(Shown([&] { QTest::mouseClick(e->eDxccLabel, Qt::LeftButton); }), "Testland | Rufzeichen: TM1ABC");
}

TEST_F(DxccInfoPagesTest, AnUnreadableRuleShowsTheErrorInsteadOfTheWindow) {
    QString line = kCsvLine;
    line.replace("Beginn: Letzter Sonntag im Maerz", "Beginn: irgendwann");
    WriteData(line);
    TEingabePage* p = form->EingabeTS;
    form->MainPageControl->setCurrentWidget(p);
    p->CallEdit->setText("TL7XY");
    dialogs.clear();
    EXPECT_EQ(Shown([&] { QTest::mouseClick(p->DxccValueLabel, Qt::LeftButton); }), "-");
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, platform::MsgKind::Error);
    EXPECT_TRUE(dialogs.seen[0].text.contains("Beginn: irgendwann"));
}

}  // namespace
