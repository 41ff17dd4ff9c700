// The statistics tab's hover on the real main window: the pie of the percentage view beside the
// mouse, drawn as its two sectors from the top, and the panel hidden over a heading.
#include "mainwin_fixture.h"

#include "app/main/AnzahlQsosTab.h"
#include "app/main/AuswertungenPage.h"
#include "app/main/StringGrid.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// 20m CW: four QSOs, two with a card sent, one of them also with a card received (50 % and
// 25 %); 40m SSB: one QSO and no card.
const QStringList kLog = {
    "1;01.05.2024;10:00:00;20m;CW;DL1AB;599;599;;;;;100W;;01.06.2024;02.06.2024",
    "2;01.05.2024;10:05:00;20m;CW;DL2AB;599;599;;;;;100W;;01.06.2024;",
    "3;01.05.2024;10:10:00;20m;CW;DL3AB;599;599;;;;;100W;;;",
    "4;01.05.2024;10:15:00;20m;CW;DL4AB;599;599;;;;;100W;;;",
    "5;02.05.2024;11:00:00;40m;SSB;G4XYZ;59;59;;;;;100W;;;",
};

class StatisticsHover : public MainWinTest {
protected:
    std::unique_ptr<TMainForm> form;
    TAnzahlQsosTab* a = nullptr;

    void SetUp() override {
        MainWinTest::SetUp();
        language::MutableUiText()[42] = "Summe";
        form = StartOnLog(kLog);
        a = form->AuswertungenTS->AnzahlQsos;
        form->MainPageControl->setCurrentWidget(form->AuswertungenTS);
        form->AuswertungenTS->AuswertungenPageControl->setCurrentWidget(form->AuswertungenTS->AnzahlQsosTS);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void TearDown() override {
        form.reset();
        MainWinTest::TearDown();
    }
    // The mouse moved over the middle of a cell, as the grid's viewport receives it (the fixed
    // row is the grid's heading, so grid row r is the model's row r - 1).
    QPoint MoveTo(int col, int row) {
        TStringGrid& g = *a->AnzahlQsosStringGrid;
        const QPoint at = g.visualRect(g.model()->index(row - 1, col)).center();
        QMouseEvent move(QEvent::MouseMove, at, g.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(g.viewport(), &move);
        return at;
    }
    QColor PiePixel(int x, int y) { return a->AnzahlQsosImage->pixmap().toImage().pixelColor(x, y); }
};

TEST_F(StatisticsHover, ThePercentageViewShowsBothSectorsFromTheTopBesideTheMouse) {
    TStringGrid& g = *a->AnzahlQsosStringGrid;
    ASSERT_EQ(g.Cells(1, 0), "20m");
    ASSERT_EQ(g.Cells(0, 1), "CW");
    a->AnzahlQsosTabControl->setCurrentIndex(1);
    ASSERT_EQ(g.Cells(1, 1), "50/25/50");
    EXPECT_FALSE(a->AnzahlQsosPanel->isVisible());

    const QPoint at = MoveTo(1, 1);
    ASSERT_TRUE(a->AnzahlQsosPanel->isVisible());
    // 30 pixels below the mouse, in the grid's coordinates.
    const QPoint expected = g.mapTo(a, g.viewport()->mapTo(&g, at) + QPoint(0, 30));
    EXPECT_EQ(a->AnzahlQsosPanel->pos(), expected);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.Row(), 1);

    // Red disc; yellow over the right half (out 50 %); green over the upper right quarter (in 25 %).
    const QColor red(Qt::red), yellow(Qt::yellow), green(0, 0x80, 0);
    EXPECT_EQ(PiePixel(30, 30), red);     // upper left
    EXPECT_EQ(PiePixel(30, 70), red);     // lower left
    EXPECT_EQ(PiePixel(70, 70), yellow);  // lower right: sent, not received
    EXPECT_EQ(PiePixel(70, 30), green);   // upper right: received
    EXPECT_EQ(PiePixel(97, 50), red);     // outside the yellow box, on the red disc

    // A cell without a card: only the red disc.
    MoveTo(2, 2);
    ASSERT_EQ(g.Cells(2, 2), "0/0/0");
    EXPECT_TRUE(a->AnzahlQsosPanel->isVisible());
    EXPECT_EQ(PiePixel(70, 70), red);
    EXPECT_EQ(PiePixel(70, 30), red);

    // Over a heading the panel goes.
    MoveTo(0, 1);
    EXPECT_FALSE(a->AnzahlQsosPanel->isVisible());
}

TEST_F(StatisticsHover, OtherViewsMoveTheSelectionButShowNoPie) {
    TStringGrid& g = *a->AnzahlQsosStringGrid;
    a->AnzahlQsosTabControl->setCurrentIndex(2);
    MoveTo(1, 1);
    EXPECT_FALSE(a->AnzahlQsosPanel->isVisible());
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.Row(), 1);
}

}  // namespace
