// The search page on real widgets over a real log: the rows, the typing defaults, the operator
// restriction, Enter, the result grid and the query builder.
#include "pages_fixture.h"

#include "app/main/EditierenPage.h"
#include "app/main/ListePage.h"
#include "platform/exceptions.h"
#include "app/main/LogGrid.h"
#include "app/main/LogListModel.h"
#include "app/main/Logbook.h"
#include "app/main/ReferenceSeams.h"
#include "app/main/SuchePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>

using namespace platform;

namespace {

class SearchPageTest : public PagesTest {
protected:
    void SetUp() override {
        PagesTest::SetUp();
        WriteLog({Qso(1, "DL1AAA", "01.05.2024", "09:00:00", "100W", "02.05.2024"),
                  Qso(2, "F5BBB", "02.05.2024", "12:30:00", "0,5W"),
                  Qso(3, "dl2ccc", "03.05.2024", "18:00:00", "5W", "01.04.2024"),
                  Qso(4, "G4DDD", "04.05.2024", "11:59:59", "10W")});
        Open();
        s = form->SucheTS;
        form->MainPageControl->setCurrentWidget(s);
    }
    // The calls of the grid's hit rows.
    QStringList HitCalls() const {
        QStringList calls;
        for (int r = 1; r < s->sStringGrid->RowCount(); ++r) calls << s->sStringGrid->Cells(5, r);
        if (calls == QStringList{""}) calls.clear();
        return calls;
    }
    // Replaces the whole query with this one condition, requires Run to accept it, and returns the
    // hit calls in grid order. The Run result is checked here so that each case below only
    // compares calls.
    QStringList Search(int field, int op, const QString& value) {
        s->SetQuery(SearchQuery::Of({Cond(field, op, value)}));
        EXPECT_TRUE(s->Run());
        return HitCalls();
    }

    // Set in SetUp from the form's search tab and owned by the form, not by the fixture.
    TSuchePage* s = nullptr;
};

TEST_F(SearchPageTest, RowsStartAsThePageAtStartAndFollowTheirBoxes) {
    EXPECT_TRUE(s->sCheckBox[0]->isChecked());
    EXPECT_TRUE(s->sEdit[0]->isEnabled());
    for (int i = 1; i < kSearchRows; ++i) {
        EXPECT_FALSE(s->sCheckBox[size_t(i)]->isChecked());
        EXPECT_FALSE(s->sFeldComboBox[size_t(i)]->isEnabled());
        EXPECT_FALSE(s->sOperatorComboBox[size_t(i)]->isEnabled());
        EXPECT_FALSE(s->sEdit[size_t(i)]->isEnabled());
    }
    // Row 0 is checked but starts with no field and no operator chosen (-1). The typing test
    // relies on this, because typing fills in both only while they are unset.
    EXPECT_EQ(s->sFeldComboBox[0]->currentIndex(), -1);
    EXPECT_EQ(s->sOperatorComboBox[0]->currentIndex(), -1);
    EXPECT_EQ(s->sFeldComboBox[0]->count(), 17);
    EXPECT_EQ(s->sFeldComboBox[0]->itemText(16), "DXCC");
    EXPECT_EQ(s->sOperatorComboBox[0]->itemText(2), QString::fromUtf8("enth\u00e4lt"));

    // The edits follow their boxes. After rows 0 and 2 are unchecked again, no row is checked, and
    // both the button and Run refuse to search.
    QTest::mouseClick(s->sCheckBox[2], Qt::LeftButton);
    EXPECT_TRUE(s->sEdit[2]->isEnabled());
    QTest::mouseClick(s->sCheckBox[0], Qt::LeftButton);
    QTest::mouseClick(s->sCheckBox[2], Qt::LeftButton);
    EXPECT_FALSE(s->SearchBtn->isEnabled()) << "no row checked";
    EXPECT_FALSE(s->Run()) << "the query builder runs nothing then";
}

TEST_F(SearchPageTest, TypingDefaultsAndEnterSearch) {
    s->sEdit[0]->setFocus();
    // Typing into a row whose field and operator are unset picks Call and Contains for it.
    QTest::keyClicks(s->sEdit[0], "dl");
    EXPECT_EQ(s->sFeldComboBox[0]->currentIndex(), int(sfCall));
    EXPECT_EQ(s->sOperatorComboBox[0]->currentIndex(), int(soContains));
    QTest::keyClick(s->sEdit[0], Qt::Key_Return);
    // "dl" matches DL1AAA and dl2ccc whatever their case, and misses F5BBB and G4DDD. The order is
    // the log's record order.
    EXPECT_EQ(HitCalls(), (QStringList{"DL1AAA", "dl2ccc"})) << "case is ignored";
    EXPECT_EQ(s->sEdit[0]->text(), "dl") << "Enter is swallowed";
    EXPECT_EQ(s->sStringGrid->Cells(0, 0), "#");
    EXPECT_EQ(s->sStringGrid->Cells(15, 0), "QSL In");

    // A chosen field stays when typing goes on.
    s->sFeldComboBox[0]->setCurrentIndex(sfName);
    // The typing default only fills an unset field. Once Name was chosen by hand, another key
    // leaves it.
    QTest::keyClicks(s->sEdit[0], "x");
    EXPECT_EQ(s->sFeldComboBox[0]->currentIndex(), int(sfName));
}

TEST_F(SearchPageTest, OrderingOperatorsOnlyForOrderedFields) {
    s->sFeldComboBox[0]->setCurrentIndex(sfCall);
    s->sOperatorComboBox[0]->setCurrentIndex(soGreater);
    // setCurrentIndex does not emit activated, which Qt sends only on a user's choice, so the test
    // emits it to reach the page's handler. Call takes no ordering operator, so the handler moves
    // the field to #.
    emit s->sOperatorComboBox[0]->activated(soGreater);
    EXPECT_EQ(s->sFeldComboBox[0]->currentIndex(), int(sfNr)) << "Call with an ordering operator becomes #";
    s->sFeldComboBox[0]->setCurrentIndex(sfTxPwr);
    // Transmit power is ordered, so the same handler leaves it in place.
    emit s->sFeldComboBox[0]->activated(sfTxPwr);
    EXPECT_EQ(s->sFeldComboBox[0]->currentIndex(), int(sfTxPwr));
}

TEST_F(SearchPageTest, ConditionsOverTheLog) {
    struct Case { int field, op; QString value; QStringList calls; };
    // Traced over SetUp's log. An empty Contains matches nothing, while an empty NotContains and
    // an empty DOK Equals match all four. 12:30:00 and 18:00:00 pass > 12:00:00, but 11:59:59 does
    // not. 0,5W and 5W pass < 10W, but 10W and 100W do not. "100W" sorts before "10W" as text, so
    // power is compared as a number. Only records 1 and 3 have a QSL-out date. Date > 02.05.2024
    // is strict.
    const Case cases[] = {
        {sfCall, soEquals, "dl1aaa", {"DL1AAA"}},
        {sfCall, soContains, "", {}},
        {sfCall, soNotContains, "", {"DL1AAA", "F5BBB", "dl2ccc", "G4DDD"}},
        {sfDok, soEquals, "", {"DL1AAA", "F5BBB", "dl2ccc", "G4DDD"}},
        {sfUtc, soGreater, "12:00:00", {"F5BBB", "dl2ccc"}},
        {sfTxPwr, soLess, "10W", {"F5BBB", "dl2ccc"}},
        {sfQslOut, soLess, "01.06.2024", {"DL1AAA", "dl2ccc"}},
        {sfDate, soGreater, "02.05.2024", {"dl2ccc", "G4DDD"}},
        {sfCall, soNone, "DL", {}},
        {sfCall, soEquals, "XX9XX", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Search(c.field, c.op, c.value), c.calls) << c.field << "/" << c.op << " " << c.value.toStdString();
    // The last case, XX9XX, found nothing, so the grid shows the title plus one empty row and
    // HitCount reports 0.
    EXPECT_EQ(s->sStringGrid->RowCount(), 2) << "no hit leaves one empty row";
    EXPECT_EQ(s->HitCount(), 0);
}

TEST_F(SearchPageTest, FiveRowsAllMustHoldAndTheDxccPseudoField) {
    // The DXCC lookup is replaced so that only calls starting with DL, in any case, map to
    // "Germany".
    ReferenceLookups().DxccLookupName = [](const QString& call) {
        return call.startsWith("DL", Qt::CaseInsensitive) ? QString("Germany") : QString();
    };
    // Both conditions must hold. DL1AAA is German but has 100W, which is not < 50W. dl2ccc is
    // German with 5W. This leaves record 3 alone.
    s->SetQuery(SearchQuery::Of({Cond(sfDxcc, soEquals, "germany"), Cond(sfTxPwr, soLess, "50W")}));
    // SetQuery checks and enables one row per condition and leaves the remaining rows unchecked.
    EXPECT_TRUE(s->sCheckBox[1]->isChecked());
    EXPECT_TRUE(s->sEdit[1]->isEnabled());
    EXPECT_FALSE(s->sCheckBox[2]->isChecked());
    ASSERT_TRUE(s->Run());
    EXPECT_EQ(HitCalls(), (QStringList{"dl2ccc"}));
    ASSERT_EQ(s->Hits().size(), 1u);
    EXPECT_EQ(s->Hits()[0].recordNo, 3);
    EXPECT_EQ(s->Hits()[0].record, Qso(3, "dl2ccc", "03.05.2024", "18:00:00", "5W", "01.04.2024"));
    // Row(1) gives back the first condition passed to Of.
    EXPECT_EQ(s->Query().Row(1), Cond(sfDxcc, soEquals, "germany")) << "the rows stay for the operator";

    form->MainPageControl->setCurrentWidget(form->ListeTS);
    // ShowPage brings the search tab back even when another tab is current.
    s->ShowPage();
    EXPECT_EQ(CurrentPage(), s);
}

TEST_F(SearchPageTest, OpeningAHit) {
    Search(sfCall, soContains, "G4");
    s->sStringGrid->SetRow(1);
    // Ctrl-click on model row 0, grid row 1 of the G4 hit, opens that record in the edit page. The
    // button tag marks the search as the page it came from.
    QTest::mouseClick(s->sStringGrid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      s->sStringGrid->visualRect(s->sStringGrid->model()->index(0, 3)).center());
    ASSERT_EQ(CurrentPage(), form->EditierenTS);
    EXPECT_EQ(form->EditierenTS->eCallEdit->text(), "G4DDD");
    EXPECT_EQ(form->EditierenTS->eOkBtnTag(), erSearch);

    form->MainPageControl->setCurrentWidget(s);
    Search(sfCall, soEquals, "nobody");
    // Cleared so that the throw below is the only thing this part of the test is about.
    dialogs.clear();
    s->sStringGrid->SetRow(1);
    // The grid's single empty row has no record number in its # cell. The double-click handler
    // therefore throws, and the current page stays the search page.
    EXPECT_THROW(s->sStringGridDblClick(), EConvertError) << "the empty row is no number";
    EXPECT_EQ(CurrentPage(), s);
}

// The hits share the bytes of the lists' rows while those mirror the file. Whatever the rows do
// after the search (a QSO saved, a record replaced and read anew, the lists re-read, a cell
// changed in place), the page shows what the search found.
TEST_F(SearchPageTest, HitsShareTheRowsLinesAndStayWhenTheRowsChange) {
    // The session owns the log rows that the lists mirror from the file. The search hits are
    // checked against its lines.
    TLogSession& session = form->Logbook->Session;
    // Long lines: they weigh more than the page's own rows.
    auto big = [](int nr, char fill) {
        // A 60000-character comment makes each record line far heavier than the page's own row
        // data. A copy of the lines in the hits would then show up in MemoryBytes.
        TDS q = Qso(nr, "OK1EEE");
        q[dsComments] = QString(60000, QChar(fill));
        return q;
    };
    // Records 5 to 14 are appended before the changes run, so every search below covers these
    // heavy lines.
    for (int nr = 5; nr <= 14; ++nr) session.Append(big(nr, 'x'), QString::number(nr + 1));
    auto mirror = [&] {
        // A file written within the last moment does not count as matched: read until it does.
        ASSERT_TRUE(QTest::qWaitFor([&] { session.Reload(); return session.RowsCurrent(); }, 5000));
    };
    auto shown = [&] {
        QList<QStringList> rows;
        for (int r = 0; r < s->sStringGrid->RowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < kTdsFields; ++c) cells << s->sStringGrid->Cells(c, r);
            // Column dsComments - 1 holds the comments. It is reduced to length plus first
            // character so that a failing comparison prints short, for example 60000 'x' becomes
            // "60000x".
            cells[dsComments - 1] = QString::number(cells[dsComments - 1].size()) + cells[dsComments - 1].left(1);  // short when it fails
            rows << cells;
        }
        return rows;
    };
    // The same model pointer is kept across all changes. The grid is expected to keep showing its
    // content after the rows beneath it change.
    const TLogListModel* hits = s->sStringGrid->LogModel();
    struct Change { const char* what; std::function<void()> run; };
    TDS other = Qso(1, "DL9ZZZ", "09.09.2024");
    // Each change alters the rows in a different way: appends past their reserved room, a replace
    // followed by a fresh read, a full refill of the lists, and an edit of one cell.
    const Change changes[] = {
        // More than the room the rows keep for saves: their bytes move.
        {"QSOs saved", [&] { for (int nr = 15; nr <= 20; ++nr) session.Append(big(nr, 'y'), QString::number(nr + 1)); }},
        {"a record replaced and read anew", [&] { session.Replace(1, other); session.Follow(); }},
        {"the lists re-read", [&] { form->ListeNeuFuellen(); }},
        {"a cell changed in place", [&] { form->LogRows->SetField(2, dsCall, "XX9XX"); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        mirror();
        // Call != "" matches every record, so the hit count must equal the session's record count.
        s->SetQuery(SearchQuery::Of({Cond(sfCall, soNotEquals, "")}));
        ASSERT_TRUE(s->Run());
        ASSERT_EQ(s->HitCount(), session.Rows()->RecordCount());
        qint64 lineBytes = 0;
        for (int n = 1; n <= session.Rows()->RecordCount(); ++n) lineBytes += qint64(session.Rows()->Line(n).size());
        // The sum of all line sizes is the bound. Hits that held their own copies of the lines
        // would reach or pass it.
        EXPECT_LT(hits->MemoryBytes(), lineBytes) << "the hits hold no copy of the lines";
        const QList<QStringList> before = shown();
        change.run();
        EXPECT_EQ(shown(), before);
        // The query builder's records are read from the hits only now.
        const std::vector<SearchHit>& records = s->Hits();
        // The grid snapshot has a title row that the hits do not, hence the minus one.
        ASSERT_EQ(int(records.size()), before.size() - 1);
        // Column 5 of the shown row i + 1 is the call of hit i, read after the change.
        for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].record[dsCall], before[qsizetype(i) + 1][5]);
    }
}

}  // namespace
