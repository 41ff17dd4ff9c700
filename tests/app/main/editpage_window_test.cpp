// The edit page on real widgets over a real log: opening, the field rules, saving back in
// place and the return to the page that opened it; the text window.
#include "pages_fixture.h"

#include "app/main/AuswertungenPage.h"
#include "app/main/CheckDatePicker.h"
#include "app/main/EingabePage.h"
#include "app/main/EditierenPage.h"
#include "app/main/ListePage.h"
#include "app/main/LogGrid.h"
#include "app/main/ReferenceSeams.h"
#include "app/main/SuchePage.h"
#include "app/windows/Text.h"
#include "platform/sysutils.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <map>

using namespace platform;

namespace {

// IsRed compares the label's WindowText colour with pure red (255,0,0) exactly; the page marks a
// field by its caption label, and any other shade counts as not marked.
bool IsRed(const QLabel* label) { return label->palette().color(QPalette::WindowText) == QColor(255, 0, 0); }

// Each test starts from a three-record log with the main form opened on it; tests that rewrite the
// log and call Open again must also fetch EditierenTS into e again.
class EditPageTest : public PagesTest {
protected:
    void SetUp() override {
        PagesTest::SetUp();
        // Record 2 carries a QSL-out date and "5W", and record 3 carries a QSL-in date and "0,5W"
        // with a comma, so the tests below can check both pickers and the power field on real
        // data.
        WriteLog({Qso(1, "DL1AAA"), Qso(2, "F5BBB", "02.05.2024", "11:30:00", "5W", "03.05.2024"),
                  Qso(3, "G4CCC", "04.05.2024", "23:59:59", "0,5W", "", "20.05.2024")});
        Open();
        e = form->EditierenTS;
    }
    // Opens record n as a double-click on the log list does.
    void OpenFromList(int n) {
        // The list page must be current and its grid row chosen before the double-click handler
        // runs, because the handler opens whatever row is selected.
        form->MainPageControl->setCurrentWidget(form->ListeTS);
        form->ListeStringGrid->SetRow(n);
        form->ListeTS->ListeStringGridDblClick();
        // A failed ASSERT in this void helper returns only from the helper, so the calling test
        // goes on against whatever page is showing.
        ASSERT_EQ(CurrentPage(), e);
    }
    // Clicking through QTest goes through the button's clicked signal, as a real click does,
    // rather than calling the save slot directly.
    void ClickSave() { QTest::mouseClick(e->eOkBtn, Qt::LeftButton); }

    TEditierenPage* e = nullptr;
};

TEST_F(EditPageTest, OpensTheSelectedRecordAndSavesItBackInPlace) {
    OpenFromList(2);
    EXPECT_EQ(e->eNumberLabel->text(), "2");
    EXPECT_EQ(e->eDatePicker->date(), QDate(2024, 5, 2));
    EXPECT_EQ(e->eUtcPicker->time(), QTime(11, 30, 0));
    EXPECT_EQ(e->eBandComboBox->currentText(), "20m");
    EXPECT_EQ(e->eCallEdit->text(), "F5BBB");
    EXPECT_EQ(e->eTxPwrEdit->text(), "5W");
    EXPECT_TRUE(e->eQslOutPicker->Checked());
    EXPECT_EQ(e->eQslOutPicker->DateEdit->date(), QDate(2024, 5, 3));
    EXPECT_FALSE(e->eQslInPicker->Checked());
    EXPECT_EQ(e->eQslInPicker->DateEdit->date(), QDate(2024, 6, 15)) << "an empty QSL date shows today";
    // While QSL in is unticked the rename button stays hidden; QslPickersAndPictureButtons shows
    // it appearing once the box is ticked.
    EXPECT_TRUE(e->eQslInAddBtn->isHidden());

    e->eNameEdit->clear();
    QTest::keyClicks(e->eNameEdit, "Pierre");
    e->eCommentsMemo->setPlainText("line one\nline two");
    ClickSave();

    EXPECT_TRUE(dialogs.seen.empty()) << dialogs.texts().join("|").toStdString();
    const QList<QByteArray> lines = LogLines();
    ASSERT_EQ(lines.size(), 4);
    // A newline in the comment is stored as "#13#10", so the record stays on one line of the file;
    // the QSL-out date survives and the unticked QSL-in field stays empty.
    EXPECT_EQ(lines[2], "2;02.05.2024;11:30:00;20m;SSB;F5BBB;59;57;;Pierre;;;5W;line one#13#10line two;03.05.2024;");
    // Record 1 is byte-identical to a freshly built line, so the save rewrote only the edited
    // record's line.
    EXPECT_EQ(lines[1], TLogFile::BuildLine(Qso(1, "DL1AAA")));
    EXPECT_EQ(CurrentPage(), form->ListeTS) << "code 0 returns to the list";
    EXPECT_EQ(form->ListeStringGrid->Row(), 2);
    EXPECT_EQ(form->ListeStringGrid->Cells(9, 2), "Pierre") << "the lists are refilled";
    EXPECT_EQ(form->Liste2StringGrid->Row(), 2);
}

// Between opening and saving, the log is recreated with only records 1 and 2, so record 3 no
// longer exists when OK is pressed.
TEST_F(EditPageTest, ARecordGoneFromTheFileIsNotReportedAsSaved) {
    OpenFromList(3);
    e->eNameEdit->setText("Changed");
    // Someone else (the converter, another program) shortens the log meanwhile.
    QFile::remove(dir.file("test.log"));
    TLogFile log(dir.file("test.log"));
    log.CreateNew();
    log.AppendRecord(Qso(1, "DL1AAA"));
    log.AppendRecord(Qso(2, "F5BBB"));
    const QByteArray before = dir.read("test.log");
    // The tag is set before the save so the test can show that a failed save leaves the return
    // code untouched.
    e->SetOkBtnTag(erSearch);

    ClickSave();

    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, MsgKind::Error);
    EXPECT_TRUE(dialogs.seen[0].text.contains("Nr. 3")) << dialogs.seen[0].text.toStdString();
    EXPECT_TRUE(dialogs.seen[0].text.contains(dir.file("test.log"))) << dialogs.seen[0].text.toStdString();
    // The file bytes are compared against the snapshot taken after the log was shortened, so the
    // failed save wrote nothing at all.
    EXPECT_EQ(dir.read("test.log"), before);
    EXPECT_EQ(CurrentPage(), e) << "the page stays";
    EXPECT_EQ(e->eNameEdit->text(), "Changed") << "the edit is kept";
    EXPECT_EQ(e->eOkBtnTag(), erSearch) << "the return code waits for a save";
}

// Row 1 of an empty log holds no record, so opening it exercises the cleared state of every field.
TEST_F(EditPageTest, AnEmptyRowShowsAClearedPageThatCannotBeSaved) {
    WriteLog({});
    Open();
    e = form->EditierenTS;
    OpenFromList(1);
    EXPECT_EQ(e->eNumberLabel->text(), "");
    EXPECT_EQ(e->eCallEdit->text(), "");
    EXPECT_EQ(e->eBandComboBox->currentText(), "");
    // The cleared page shows a zero time and 30.12.1899, not today's date, while the unticked
    // QSL-in picker still shows today.
    EXPECT_EQ(e->eDatePicker->date(), QDate(1899, 12, 30));
    EXPECT_EQ(e->eUtcPicker->time(), QTime(0, 0, 0));
    EXPECT_FALSE(e->eQslOutPicker->Checked());
    EXPECT_FALSE(e->eQslInPicker->Checked());
    EXPECT_EQ(e->eQslInPicker->DateEdit->date(), QDate(2024, 6, 15));
    EXPECT_TRUE(e->eQslInAddBtn->isHidden());
    EXPECT_TRUE(e->eQslInShowBtn->isHidden());

    const QByteArray before = dir.read("test.log");
    // A save from the cleared page must raise exactly one error and leave the file and the current
    // page unchanged.
    ClickSave();
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, MsgKind::Error);
    EXPECT_EQ(dir.read("test.log"), before);
    EXPECT_EQ(CurrentPage(), e);
}

TEST_F(EditPageTest, ARecordWhoseDateDoesNotReadIsNotHalfLoaded) {
    WriteLog({Qso(1, "DL1AAA"), Qso(2, "F5BBB", "32.13.2024")});
    Open();
    e = form->EditierenTS;
    // Record 1 is opened first so that its call is on the page; the empty call after the failed
    // load of record 2 proves the page was cleared rather than half filled.
    OpenFromList(1);
    OpenFromList(2);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, MsgKind::Error);
    EXPECT_TRUE(dialogs.seen[0].text.contains("32.13.2024")) << dialogs.seen[0].text.toStdString();
    EXPECT_EQ(e->eCallEdit->text(), "") << "nothing of the record before stays on the page";
    const QByteArray before = dir.read("test.log");
    ClickSave();
    EXPECT_EQ(dir.read("test.log"), before) << "a page without a record writes nothing";
}

// The filter drops characters it does not allow: "1x0.0" loses the x and the dot and becomes 100,
// with the unit W appended, while a comma typed at the start is kept, giving "0,100W".
TEST_F(EditPageTest, PowerFilterAndItsW) {
    OpenFromList(1);
    e->eTxPwrEdit->clear();
    e->eTxPwrEdit->setFocus();
    QTest::keyClicks(e->eTxPwrEdit, "1x0.0");
    EXPECT_EQ(e->eTxPwrEdit->text(), "100W");
    // Position 3 lies between "100" and "W", so further digits land before the unit.
    EXPECT_EQ(e->eTxPwrEdit->cursorPosition(), 3) << "typing goes on before the W";
    QTest::keyClick(e->eTxPwrEdit, Qt::Key_End);
    QTest::keyClick(e->eTxPwrEdit, Qt::Key_Backspace);
    EXPECT_EQ(e->eTxPwrEdit->text(), "100W") << "a deleted W comes back at once";
    QTest::keyClicks(e->eTxPwrEdit, "W");
    EXPECT_EQ(e->eTxPwrEdit->text(), "100W") << "a typed W is swallowed";
    QTest::keyClick(e->eTxPwrEdit, Qt::Key_Home);
    QTest::keyClicks(e->eTxPwrEdit, "0,");
    EXPECT_EQ(e->eTxPwrEdit->text(), "0,100W");
}

TEST_F(EditPageTest, LabelColoursFollowTheFields) {
    OpenFromList(1);
    struct Case { QLineEdit* edit; QLabel* label; QString text; bool red; };
    const Case cases[] = {
        {e->eTxPwrEdit, e->eTxPwrLabel, "W", true},
        {e->eTxPwrEdit, e->eTxPwrLabel, "5W", false},
        {e->eLocatorEdit, e->eLocatorLabel, "JO31A", true},
        {e->eLocatorEdit, e->eLocatorLabel, "", false},
        {e->eLocatorEdit, e->eLocatorLabel, "JO31AB", false},
        {e->eCallEdit, e->eCallLabel, "D", true},
        {e->eRstRxEdit, e->eRstRxLabel, "5", true},
        {e->eRstRxEdit, e->eRstRxLabel, "55", false},
    };
    // The cases run in order on the same edits, so "5W" after "W" and "" after "JO31A" also show
    // that a label turns back from red once its field is valid again.
    for (const Case& c : cases) {
        c.edit->setText(c.text);
        EXPECT_EQ(IsRed(c.label), c.red) << c.label->objectName().toStdString() << " " << c.text.toStdString();
    }
    e->eModeComboBox->setCurrentText("S");
    EXPECT_TRUE(IsRed(e->eModeLabel));
    EXPECT_FALSE(IsRed(e->eNameLabel));
}

TEST_F(EditPageTest, LookupsFollowCallDokAndLocator) {
    QStringList asked;
    // The DXCC seam records every call it is asked about and names a country only for calls
    // starting with DL, so the test can see both when a lookup runs and what it returns.
    ReferenceLookups().DxccLookupName = [&](const QString& call) {
        asked << call;
        return call.startsWith("DL") ? QString("Germany") : QString();
    };
    // The bearing seam echoes both locators as "own>loc", which lets the test read off which own
    // locator the page passed in.
    ReferenceLookups().LocatorBearingDistance = [](const QString& own, const QString& loc) {
        return TBearingDistance{own + ">" + loc, "123 km"};
    };
    // DOK.ini maps the full DOK under [OV] and its first letter under [Distrikt]; after Backspace
    // leaves "B0", both labels clear.
    dir.write("DOK.ini", "[OV]\r\nB01=Aschaffenburg\r\n[Distrikt]\r\nB=Bayern-Ost\r\n");
    OpenFromList(1);
    EXPECT_EQ(e->eDxccLabel->text(), "Germany");

    e->eCallEdit->clear();
    e->eCallEdit->setFocus();
    QTest::keyClicks(e->eCallEdit, "dl");
    EXPECT_EQ(e->eCallEdit->text(), "DL") << "typed in upper case";
    // Lookups start at three characters: "DL" clears the label, and "DL1" asks the seam with
    // exactly that text.
    EXPECT_EQ(e->eDxccLabel->text(), "") << "two characters look nothing up";
    QTest::keyClicks(e->eCallEdit, "1");
    EXPECT_EQ(e->eDxccLabel->text(), "Germany");
    EXPECT_EQ(asked.last(), "DL1");

    QTest::keyClicks(e->eDokEdit, "b01");
    EXPECT_EQ(e->eDokEdit->text(), "B01");
    EXPECT_EQ(e->eOvLabel->text(), "Aschaffenburg");
    EXPECT_EQ(e->eDistriktLabel->text(), "Bayern-Ost");
    QTest::keyClick(e->eDokEdit, Qt::Key_Backspace);
    EXPECT_EQ(e->eOvLabel->text(), "");
    EXPECT_EQ(e->eDistriktLabel->text(), "");

    QTest::keyClicks(e->eLocatorEdit, "jo31ab");
    EXPECT_EQ(e->eBearingLabel->text(), "II00AA>JO31AB") << "from the default own locator";
    EXPECT_EQ(e->eDistanceLabel->text(), "123 km");
    // Cutting the locator back to five characters clears both the bearing and the distance,
    // matching the rule that five characters are invalid.
    QTest::keyClick(e->eLocatorEdit, Qt::Key_Backspace);
    EXPECT_EQ(e->eBearingLabel->text(), "");
    EXPECT_EQ(e->eDistanceLabel->text(), "");
}

TEST_F(EditPageTest, QslPickersAndPictureButtons) {
    // The file name is the call in lower case with a suffix; that alone is enough to show the
    // picture button for G4CCC.
    dir.write("g4ccc_1.jpg", "x");
    OpenFromList(3);
    EXPECT_TRUE(e->eQslInPicker->Checked());
    EXPECT_FALSE(e->eQslInAddBtn->isHidden());
    EXPECT_FALSE(e->eQslInShowBtn->isHidden()) << "a picture of the call lies in the QSL folder";

    e->eQslInPicker->CheckBox->click();
    EXPECT_TRUE(e->eQslInAddBtn->isHidden());
    e->eQslInPicker->DateEdit->setDate(QDate(2024, 1, 1));
    // QSL out is ticked and QSL in unticked before saving, so the saved line shows the two
    // pickers' effects swapped compared with record 3 as written.
    e->eQslOutPicker->CheckBox->click();
    e->eQslOutPicker->DateEdit->setDate(QDate(2024, 6, 1));
    ClickSave();
    EXPECT_EQ(LogLines()[3], "3;04.05.2024;23:59:59;20m;SSB;G4CCC;59;57;;Hans;;;0,5W;;01.06.2024;")
        << "an unchecked picker writes an empty date, whatever it shows";
}

TEST_F(EditPageTest, PictureButtonsThatAppearMoveNoOtherControl) {
    dir.write("f5bbb.jpg", "x");
    OpenFromList(2);
    // The window must be exposed for isVisible to hold and for the layouts to give real positions.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Pending layout requests are flushed first so the geometry is current; std::map keys the
    // rectangles by object name, so comparing two maps compares every named visible control's
    // place.
    auto places = [&] {
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        std::map<QString, QRect> at;
        for (QWidget* w : e->findChildren<QWidget*>())
            if (w->isVisible() && !w->objectName().isEmpty() && w != e->eQslInAddBtn && w != e->eQslInShowBtn)
                at[w->objectName()] = QRect(w->mapTo(e, QPoint(0, 0)), w->size());
        return at;
    };
    ASSERT_TRUE(e->eQslInAddBtn->isHidden());
    ASSERT_FALSE(e->eQslInShowBtn->isHidden());
    const auto before = places();
    // This guards against an empty map, with which the equality checks below would pass trivially.
    ASSERT_TRUE(before.count("eQslInPicker"));
    e->eQslInPicker->CheckBox->click();
    ASSERT_FALSE(e->eQslInAddBtn->isHidden()) << "ticking QSL in shows \"QSL umbenennen\"";
    const QPoint show = e->eQslInShowBtn->pos();
    EXPECT_EQ(places(), before);
    e->eQslInPicker->CheckBox->click();
    EXPECT_EQ(places(), before);
    EXPECT_EQ(e->eQslInShowBtn->pos(), show) << "\"QSL anzeigen\" keeps its place when the other goes";
}

TEST_F(EditPageTest, SavingFromASearchHitReturnsToTheSearchPage) {
    TSuchePage* s = form->SucheTS;
    form->MainPageControl->setCurrentWidget(s);
    s->sEdit[0]->setText("F5");
    // Return in the first search field runs the search; "F5" matches only F5BBB among the three
    // records.
    QTest::keyClick(s->sEdit[0], Qt::Key_Return);
    ASSERT_EQ(s->HitCount(), 1);
    s->sStringGrid->SetRow(1);
    s->sStringGridDblClick();
    ASSERT_EQ(CurrentPage(), e);
    EXPECT_EQ(e->eCallEdit->text(), "F5BBB");
    EXPECT_EQ(e->eOkBtnTag(), erSearch);
    EXPECT_EQ(form->ListeStringGrid->Row(), 2) << "the hit is selected in the log list";

    e->eCallEdit->setText("F5XYZ");
    ClickSave();
    EXPECT_EQ(CurrentPage(), s);
    // The hit row still shows the old call after F5XYZ was saved, so returning did not run the
    // search again.
    EXPECT_EQ(s->sStringGrid->Cells(5, 1), "F5BBB") << "the search is not run again";
    // Once the page has returned to the search, the tag resets to erList, so a later save opened
    // from the list goes back to the list.
    EXPECT_EQ(e->eOkBtnTag(), erList);

    OpenFromList(1);
    ClickSave();
    EXPECT_EQ(CurrentPage(), form->ListeTS) << "the next save from the list returns to the list";
}

TEST_F(EditPageTest, ReturnCodesChooseThePageAfterSaving) {
    struct Case { int tag; QWidget* page; };
    const Case cases[] = {{erQslIn, form->AuswertungenTS}, {erEntryList, form->EingabeTS},
                          {erContest, form->AuswertungenTS}, {erList, form->ListeTS}};
    // Each case opens record 1 with one code and saves; the code then drops to 0, so one case's
    // tag never leaks into the next.
    for (const Case& c : cases) {
        e->OpenQso(1, c.tag);
        ClickSave();
        EXPECT_EQ(CurrentPage(), c.page) << c.tag;
        EXPECT_EQ(e->eOkBtnTag(), 0);
    }
    // Code 7 matches no page: the page stays, and the tag is not reset.
    e->OpenQso(1, 7);
    ClickSave();
    EXPECT_EQ(CurrentPage(), e) << "an unknown code shows no page";
    EXPECT_EQ(e->eOkBtnTag(), 7);
}

TEST_F(EditPageTest, TextWindowCopiesBackHoweverItCloses) {
    TTextForm text(form.get());
    // The comments button uses the global TextForm, so a local window is installed here and the
    // pointer is cleared before that window is destroyed.
    TextForm = &text;
    OpenFromList(1);
    e->eCommentsMemo->setPlainText("short");
    // The timer can only fire during the click if the button's handler runs a nested event loop
    // while the window is open; it checks the text copied in, changes it and closes without any OK
    // button.
    QTimer::singleShot(0, &text, [&] {
        EXPECT_EQ(text.Memo->toPlainText(), "short");
        text.Memo->setPlainText("a longer\ncomment");
        text.close();  // the window's close button
    });
    QTest::mouseClick(e->eCommentsBtn, Qt::LeftButton);
    EXPECT_EQ(e->eCommentsMemo->toPlainText(), "a longer\ncomment");
    TextForm = nullptr;
}

TEST(TextWindow, LoadSaveAndWordWrap) {
    testutil::TempAppDir dir;
    TTextForm text;
    std::vector<TTextForm::FileRequest> asked;
    QString answer;
    // The hook records each dialog request and returns answer as the chosen path; an empty answer
    // acts as a cancelled dialog.
    TTextForm::SetFileDialogHookForTesting([&](const TTextForm::FileRequest& r) {
        asked.push_back(r);
        return answer;
    });
    // The input is a single byte 0xE4 and CRLF line ends; loading yields ä and plain newlines, and
    // saving writes the same bytes back, including a final CRLF.
    dir.write("in.txt", "erste Zeile\r\nzweite \xe4\r\n");
    answer = dir.file("in.txt");
    text.Laden1->trigger();
    EXPECT_EQ(text.Memo->toPlainText(), QString::fromUtf8("erste Zeile\nzweite \u00e4"));
    answer = dir.file("out.txt");
    text.Speichern1->trigger();
    EXPECT_EQ(dir.read("out.txt"), "erste Zeile\r\nzweite \xe4\r\n");
    answer.clear();
    text.Laden1->trigger();
    EXPECT_EQ(text.Memo->toPlainText(), QString::fromUtf8("erste Zeile\nzweite \u00e4")) << "cancel keeps the text";
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].title, "Text laden ...");
    EXPECT_EQ(asked[1].title, "Text speichern ...");
    EXPECT_TRUE(asked[1].save);
    EXPECT_EQ(asked[0].defaultSuffix, "txt");
    // The hook is cleared so that no later test runs with this lambda, which refers to locals that
    // are about to go away.
    TTextForm::SetFileDialogHookForTesting({});

    // Wrapping is off at first; checking the action switches to wrapping at the widget width and
    // hides the horizontal scroll bar, and unchecking restores NoWrap.
    EXPECT_EQ(text.Memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    text.Zeilenumbruch1->trigger();
    EXPECT_TRUE(text.Zeilenumbruch1->isChecked());
    EXPECT_EQ(text.Memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(text.Memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    text.Zeilenumbruch1->trigger();
    EXPECT_FALSE(text.Zeilenumbruch1->isChecked());
    EXPECT_EQ(text.Memo->lineWrapMode(), QPlainTextEdit::NoWrap);
}

}  // namespace
