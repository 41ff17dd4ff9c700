// The page "PLE" on the real main window: tokens typed into the field, the commit into the
// log file, and the range setting over a column.
#include "pages_fixture.h"

#include "app/language/UiText.h"
#include "app/main/EingabePage.h"
#include "app/main/LogGrid.h"
#include "app/main/ListePage.h"
#include "app/main/PlePage.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

class PleTest : public PagesTest {
protected:
    TPlePage* ple() const { return form->PleTS; }
    void ShowPle() {
        form->MainPageControl->setCurrentWidget(form->PleTS);
        QApplication::processEvents();
    }
    // Types the token and presses Enter, as the operator does.
    void Type(const QString& token) {
        ple()->pleEdit->setFocus();
        QTest::keyClicks(ple()->pleEdit, token);
        QTest::keyClick(ple()->pleEdit, Qt::Key_Return);
    }
    QStringList Memo() const { return ple()->pleMemo->toPlainText().split('\n'); }
    void Select(int left, int top, int right, int bottom) {
        auto* grid = ple()->pleStringGrid;
        auto* m = grid->model();
        grid->selectionModel()->select(QItemSelection(m->index(top - 1, left), m->index(bottom - 1, right)),
                                       QItemSelectionModel::ClearAndSelect);
        QTest::keyRelease(grid, Qt::Key_Shift);
    }
};

TEST_F(PleTest, TokensFillTheMemoAndEnterOnAnEmptyFieldAppendsTheQso) {
    WriteLog({Qso(1, "DL1AAA"), Qso(2, "F5BBB")});
    Open();
    ShowPle();
    EXPECT_EQ(ple()->pleStringGrid->RowCount(), 3);
    EXPECT_EQ(Memo(), QStringList(8, QString()));
    EXPECT_EQ(ple()->pleRstTx->text(), "59");

    for (const char* t : {"1.2.05", "cw", "20m", "12:30", "45", "qq1abc", "b01", "Hans@Berlin", "#tnx"}) Type(t);
    EXPECT_TRUE(ple()->pleEdit->text().isEmpty());
    EXPECT_EQ(Memo(), (QStringList{"Date:\t01.02.2005", "Band:\t20m", "Mode:\tCW", "", "UTC:\t12:45:00",
                                   "Call:\tQQ1ABC", "", "", "Dok:\tB01", "Name:\tHans", "QTH:\tBerlin", "Cmmnts:\ttnx"}));
    Type("");  // no power yet: nothing happens
    EXPECT_EQ(LogLines().size(), 3);
    Type("5W");
    Type("");
    ASSERT_EQ(LogLines().size(), 4);
    EXPECT_EQ(LogLines()[3], "3;01.02.2005;12:45:00;20m;CW;QQ1ABC;59;59;B01;Hans;Berlin;;5W;tnx;;");
    EXPECT_EQ(form->EingabeTS->NumberLabel->text(), "4");
    EXPECT_EQ(ple()->pleStringGrid->RowCount(), 4);
    EXPECT_EQ(ple()->pleStringGrid->Cells(5, 3), "QQ1ABC");
    const auto selected = ple()->pleStringGrid->selectionModel()->selectedIndexes();
    EXPECT_EQ(selected.size(), 16);
    for (const QModelIndex& i : selected) EXPECT_EQ(i.row(), 2);
    EXPECT_EQ(Memo(), (QStringList{"Date\t01.02.2005", "Band\t20m", "Mode\tCW", "TX Pwr\t5W", "UTC\t12:45:00", "",
                                   "", ""}));

    // Only a new call between two commits: the kept fields and the default reports.
    ple()->pleRstRx->setText("57");
    Type("qq2xyz");
    Type("");
    ASSERT_EQ(LogLines().size(), 5);
    EXPECT_EQ(LogLines()[4], "4;01.02.2005;12:45:00;20m;CW;QQ2XYZ;59;57;;;;;5W;;;");
    EXPECT_TRUE(dialogs.seen.empty());

    // Leaving the page refills the lists from the file.
    form->MainPageControl->setCurrentWidget(form->ListeTS);
    EXPECT_EQ(form->ListeStringGrid->RowCount(), 5);
    EXPECT_EQ(form->EingabeTS->NumberLabel->text(), "5");
    // Showing it again starts with an empty QSO.
    ShowPle();
    EXPECT_EQ(Memo(), QStringList(8, QString()));
    Type("");
    EXPECT_EQ(LogLines().size(), 5);
}

TEST_F(PleTest, ADateThatDoesNotReadIsAnErrorAndTheTextStays) {
    WriteLog({Qso(1, "DL1AAA")});
    Open();
    ShowPle();
    Type("1.2.05");
    Type("+32.1.05");
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, platform::MsgKind::Error);
    EXPECT_TRUE(dialogs.seen[0].text.contains("32.1.05"));
    // The sign stays with the text, so the corrected date is again a QSL date.
    EXPECT_EQ(ple()->pleEdit->text(), "+32.1.05");
    EXPECT_EQ(Memo()[0], "Date:\t01.02.2005");
    EXPECT_EQ(Memo().size(), 8);
    EXPECT_EQ(form->Logbook->PleQso[dsQslOut], "");
    // The same for a QSL-in date that names no day.
    ple()->pleEdit->clear();
    dialogs.clear();
    Type("-31.02.2026");
    EXPECT_EQ(dialogs.texts(), QStringList{"'31.02.2026' ist kein g\u00fcltiges Datum"});
    EXPECT_EQ(ple()->pleEdit->text(), "-31.02.2026");
    EXPECT_EQ(form->Logbook->PleQso[dsQslIn], "");
}

TEST_F(PleTest, RangeButtonFollowsTheSelectionAndSetsTheColumnThroughTheRepair) {
    WriteLog({Qso(1, "DL1AAA"), Qso(2, "F5BBB"), Qso(3, "G4CCC"), Qso(4, "OK1DDD")});
    Open();
    ShowPle();
    EXPECT_FALSE(ple()->pleRangeSetBtn->isEnabled());
    Select(3, 1, 4, 2);  // two columns
    EXPECT_FALSE(ple()->pleRangeSetBtn->isEnabled());
    Select(5, 1, 5, 3);  // Call
    EXPECT_FALSE(ple()->pleRangeSetBtn->isEnabled());
    Select(3, 2, 3, 4);  // Band of QSOs 2 to 4
    EXPECT_TRUE(ple()->pleRangeSetBtn->isEnabled());

    ple()->pleRangeSetEdit->setText("20M");
    dialogs.answers = {false};
    QTest::mouseClick(ple()->pleRangeSetBtn, Qt::LeftButton);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, platform::MsgKind::Question);
    EXPECT_TRUE(dialogs.seen[0].text.contains(dir.file("test.log")));
    EXPECT_EQ(LogLines()[2].split(';')[3], "20m") << "No leaves the log as it was";

    Select(3, 2, 3, 4);
    ple()->pleRangeSetEdit->setText("40M");
    QTest::mouseClick(ple()->pleRangeSetBtn, Qt::LeftButton);
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1].split(';')[3], "20m");
    for (int i = 2; i <= 4; ++i) EXPECT_EQ(lines[i].split(';')[3], "40m") << i;
    EXPECT_EQ(ple()->pleStringGrid->Cells(3, 3), "40m");
    EXPECT_EQ(form->ListeStringGrid->Cells(3, 4), "40m");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Empty cells are set without a question.
    dialogs.clear();
    Select(8, 1, 8, 2);
    ple()->pleRangeSetEdit->setText("b01");
    QTest::mouseClick(ple()->pleRangeSetBtn, Qt::LeftButton);
    EXPECT_TRUE(dialogs.seen.empty());
    EXPECT_EQ(LogLines()[1].split(';')[8], "B01");
    EXPECT_EQ(LogLines()[2].split(';')[8], "B01");
    EXPECT_EQ(LogLines()[3].split(';')[8], "");
}

}  // namespace
