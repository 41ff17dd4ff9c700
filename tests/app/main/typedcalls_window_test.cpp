// Call signs typed with blanks at either end: the blanks are taken off before the call is
// checked, looked up and stored, wherever it is typed; blanks inside stay as typed.
#include "pages_fixture.h"

#include "app/main/AuswertungenPage.h"
#include "app/main/EditierenPage.h"
#include "app/main/EingabePage.h"
#include "app/main/ListePage.h"
#include "app/main/LogGrid.h"
#include "app/main/PlePage.h"
#include "app/main/QslTab.h"
#include "app/main/ReferenceSeams.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

class TypedCallsTest : public PagesTest {
protected:
    void SetUp() override {
        PagesTest::SetUp();
        ReferenceLookups().DxccLookupName = [](const QString& call) {
            return call.startsWith("DL") ? QStringLiteral("Germany") : QString();
        };
        WriteLog({Qso(1, "DL1AAA"), Qso(2, "F5BBB", "02.05.2024")});
        Open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    QList<QByteArray> Fields(int line) { return LogLines().value(line).split(';'); }
};

TEST_F(TypedCallsTest, EntryMaskChecksAndStoresTheCallWithoutItsOuterBlanks) {
    TEingabePage* p = form->EingabeTS;
    form->MainPageControl->setCurrentWidget(p);
    p->CallEdit->setFocus();
    QTest::keyClicks(p->CallEdit, " dl 2xyz ");
    EXPECT_EQ(p->DxccValueLabel->text().left(7), "Germany") << "looked up without the blanks";
    QTest::keyClick(p->CallEdit, Qt::Key_Return);
    EXPECT_EQ(p->CallEdit->text(), "DL 2XYZ") << "the field takes the trimmed call on leaving";
    // A call of blanks around one letter is one letter: marked.
    p->CallEdit->setFocus();
    p->CallEdit->setText("  D ");
    p->RstTxEdit->setFocus();
    EXPECT_EQ(p->CallEdit->text(), "D");
    EXPECT_EQ(p->CallEdit->palette().color(QPalette::Base), QColor(255, 0, 0));
    // The save takes the call without blanks even when the field was never left.
    p->CallEdit->setText("DL 2XYZ  ");
    p->SaveQso();
    ASSERT_EQ(LogLines().size(), 4);
    EXPECT_EQ(Fields(3)[dsCall - 1], "DL 2XYZ") << "the blank inside stays";
}

TEST_F(TypedCallsTest, EditPagePaperLogAndQslCardTakeTheTrimmedCall) {
    // Edit page.
    form->MainPageControl->setCurrentWidget(form->ListeTS);
    form->ListeStringGrid->SetRow(2);
    form->ListeTS->ListeStringGridDblClick();
    TEditierenPage* e = form->EditierenTS;
    e->eCallEdit->setText(" F5BBB  ");
    QTest::mouseClick(e->eOkBtn, Qt::LeftButton);
    EXPECT_EQ(Fields(2)[dsCall - 1], "F5BBB");

    // Paper log: a call token with blanks around it.
    form->MainPageControl->setCurrentWidget(form->PleTS);
    TPlePage* ple = form->PleTS;
    for (const char* t : {"1.2.05", "cw", "20m", "12:30", "5W", " dl 3abc  "}) {
        ple->pleEdit->setFocus();
        QTest::keyClicks(ple->pleEdit, t);
        QTest::keyClick(ple->pleEdit, Qt::Key_Return);
    }
    QTest::keyClick(ple->pleEdit, Qt::Key_Return);
    ASSERT_EQ(LogLines().size(), 4);
    EXPECT_EQ(Fields(3)[dsCall - 1], "DL 3ABC");

    // A received card: the call searched without its blanks.
    TQslTab* q = form->AuswertungenTS->QslTab;
    q->qslCallEdit->setText(" f5bbb ");
    q->qslInBtnClick();
    EXPECT_EQ(form->MainPageControl->currentWidget(), e) << "the one QSO of F5BBB was found";
    EXPECT_EQ(e->eCallEdit->text(), "F5BBB");
}

}  // namespace
