// The yellow list while a QSO comes in from another program (WSJT-X): the mask and the list
// stay, and the open log's entries the list shows keep their lines after the rows grew.
#include "pages_fixture.h"

#include "app/logic/entrymask.h"
#include "app/main/EingabePage.h"
#include "app/main/LogGrid.h"
#include "app/main/LogSession.h"

#include <QLineEdit>
#include <QTest>

namespace {

TDS Entry(int nr, const QString& call, const QString& dok, const QString& name) {
    TDS ds = Qso(nr, call);
    ds[dsDok] = dok;
    ds[dsName] = name;
    return ds;
}

class RefLogsLoggedTest : public PagesTest {
protected:
    TEingabePage* e() const { return form->EingabeTS; }
    TLogGrid* lower() const { return form->Liste2StringGrid; }
    QStringList Column(int col) const {
        QStringList cells;
        for (int r = 1; r < lower()->RowCount(); ++r) cells << lower()->Cells(col, r);
        return cells;
    }
};

TEST_F(RefLogsLoggedTest, AQsoLoggedWhileTheListIsYellowLeavesItsRowsAsTheyWere) {
    TLogFile ref(dir.file("old.log"));
    ref.CreateNew();
    ref.AppendRecord(Entry(1, "QQ1AA/P", "B01", "Otto"));
    WriteLog({Entry(1, "QQ1AB", "A01", "Ida"), Entry(2, "DL1X", "", "Udo"), Entry(3, "QQ1AC", "A02", "Hans")},
             "[Referenz-Logs]\r\nLuxusfunktion=1\r\nLog1=" + dir.file("old.log").toUtf8() + "\r\n");
    Open();
    form->MainPageControl->setCurrentWidget(e());
    QTest::keyClicks(e()->CallEdit, "QQ1A");
    ASSERT_EQ(lower()->Color(), kRefListColor);
    ASSERT_EQ(Column(5), (QStringList{"QQ1AB", "QQ1AC", "QQ1AA/P"}));

    // Enough QSOs that the rows' bytes move to a larger place at least once.
    for (int i = 0; i < 200; ++i) {
        kivo::MaskValues v;
        v.date = "01.06.2024";
        v.utc = "12:00:00";
        v.band = "20m";
        v.mode = "FT8";
        v.call = QString("QQ9Z%1").arg(i);
        v.name = QString(400, 'x');
        form->Logbook->Session.AppendLogged(v, form->Logbook->DupCheckMask);
    }
    EXPECT_EQ(lower()->Color(), kRefListColor);
    EXPECT_EQ(e()->CallEdit->text(), "QQ1A");

    // The next key filters what was read: the open log's lines as they stand in its rows.
    QTest::keyClicks(e()->CallEdit, "B");
    EXPECT_EQ(Column(5), (QStringList{"QQ1AB"}));
    EXPECT_EQ(Column(9), (QStringList{"Ida"}));
    e()->CallEdit->backspace();
    EXPECT_EQ(Column(5), (QStringList{"QQ1AB", "QQ1AC", "QQ1AA/P"}));
    EXPECT_EQ(Column(9), (QStringList{"Ida", "Hans", "Otto"}));
    EXPECT_EQ(Column(0), (QStringList{"1", "3", ""}));

    e()->CallEdit->clear();
    EXPECT_EQ(lower()->Color(), QColor(Qt::white));
    EXPECT_EQ(lower()->RowCount(), 1 + 3 + 200);
    EXPECT_EQ(lower()->Cells(5, 203), "QQ9Z199");
}

}  // namespace
