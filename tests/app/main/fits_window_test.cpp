// What the default size and the default places cut or cover, in either delivered language: the
// lists' calls and entity names whole, the Cabrillo preview's lines inside the window, the
// paper log's "#" in sight, readable legends, and side windows that leave the mask in sight.
#include "mainwin_fixture.h"

#include "app/main/AuswertungenPage.h"
#include "app/main/CabrilloDialog.h"
#include "app/main/ClusterLink.h"
#include "app/main/EingabePage.h"
#include "app/main/LogGrid.h"
#include "app/main/PlePage.h"
#include "app/main/QslCardList.h"
#include "app/main/QslTab.h"
#include "app/windows/Clock.h"
#include "app/windows/DxCluster.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <cmath>

namespace {

const QStringList kRecords = {"1;01.05.2024;10:00:00;20m;SSB;EA8/DL1ABC;59;59;A01;Hans;Berlin;JO62QM;100W;;;"};
const char* const kLanguages[] = {"deutsch.lng", "english.lng"};

// The contrast ratio of two colours (1 to 21), from their relative luminance.
double Contrast(const QColor& a, const QColor& b) {
    const auto lum = [](const QColor& c) {
        const auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
    };
    const double x = lum(a), y = lum(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The place of a widget on the screen.
QRect OnScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

class FitsTest : public MainWinTest {
protected:
    std::unique_ptr<TMainForm> StartIn(const char* language, const QStringList& iniExtra = {}) {
        return StartInLanguage(language, kRecords, iniExtra);
    }
};

}  // namespace

TEST_F(FitsTest, TheCardListShowsACallWithAPrefixWhole) {
    auto form = StartIn("deutsch.lng");
    TQslCardGrid* cards = form->AuswertungenTS->QslTab->qslStringGrid;
    const int call = 1;
    ASSERT_EQ(TQslCardModel::Headings()[call], "Call");
    EXPECT_GE(cards->columnWidth(call), cards->fontMetrics().horizontalAdvance("EA8/DL1ABC") + 10) << "the cell cuts it";
}

TEST(DxClusterFits, TheEntityColumnHoldsALongName) {
    TDxClusterForm form;
    form.show();
    const int entity = form.SpotGrid->columnWidth(TSpotTableModel::colEntity);
    EXPECT_GE(entity, form.SpotGrid->fontMetrics().horizontalAdvance("Fed. Rep. of Germany") + 8);
}

TEST_F(FitsTest, TheCabrilloPreviewKeepsAWrongQsosLineInsideTheWindow) {
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        auto form = StartIn(language);
        cabrillo::TSettings s;
        s.contest = "DARC-10M";
        s.callsign = "DL0XX";
        // RST and DOK, and nothing after the report nor a DOK to send: the longest message.
        s.exchange = cabrillo::TExchange::RstDok;
        const TDS wrong = form->Logbook->LogRows->Record(1);
        TCabrilloDialog dialog(s, "0", "Kivo", {wrong}, form.get());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QPlainTextEdit* preview = dialog.PreviewEdit;
        ASSERT_TRUE(preview->toPlainText().contains("RST TX \"59\"")) << preview->toPlainText().toStdString();
        EXPECT_EQ(preview->horizontalScrollBar()->maximum(), 0) << "a line runs out of the window";
        EXPECT_TRUE(dialog.Preview().contains("\n" + QString(QLatin1String(language) == "english.lng" ? "Cannot be written: " : "Nicht schreibbar: ")))
            << "the text itself is not broken";
    }
}

TEST_F(FitsTest, ThePaperLogOpensWithItsFirstColumnInSight) {
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        auto form = StartIn(language);
        form->MainPageControl->setCurrentWidget(form->PleTS);
        QTest::qWait(0);
        TLogGrid* grid = form->PleTS->pleStringGrid;
        EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
        EXPECT_EQ(grid->horizontalHeader()->logicalIndexAt(2), 0) << "\"#\" is hidden";
        // After a switch of language too, on the page and after leaving it.
        for (const char* other : kLanguages) {
            dir.write(other, testutil::ReadFile(QStringLiteral(KIVO_BIN_DIR "/") + other));
            form->Logbook->Ini->WriteString("Language", "Language", other);
            form->LoadLanguage();
            QTest::qWait(0);
            form->MainPageControl->setCurrentIndex(0);
            QTest::qWait(0);
            form->MainPageControl->setCurrentWidget(form->PleTS);
            QTest::qWait(0);
            EXPECT_EQ(grid->horizontalScrollBar()->value(), 0) << other;
            EXPECT_EQ(grid->horizontalHeader()->logicalIndexAt(2), 0) << other;
        }
    }
}

// Paging through the main window from the keyboard: the paper-log grid takes the focus when its
// page opens, and the next Ctrl+Shift+Tab (or Ctrl+Tab) turns the page on; it never walks the
// grid's cells, which wrapped round to the last column and hid "#".
TEST_F(FitsTest, ThePageKeysTurnThePageFromThePaperLogGrid) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* next;  // the page after the paper log's one
    };
    const Case cases[] = {{Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "OptionenTS"},
                          {Qt::Key_Tab, Qt::ControlModifier, "EingabeTS"}};
    for (const char* language : kLanguages) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + (c.key == Qt::Key_Tab ? " Ctrl+Tab" : " Ctrl+Shift+Tab"));
            auto form = StartIn(language);
            QApplication::setActiveWindow(form.get());
            form->EingabeTS->CallEdit->setFocus();
            QTest::qWait(0);
            // From the entry page back round to the last page, the paper log's.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            QTest::qWait(0);
            ASSERT_EQ(form->MainPageControl->currentWidget(), form->PleTS);
            TLogGrid* grid = form->PleTS->pleStringGrid;
            ASSERT_TRUE(grid->hasFocus()) << "the grid is where the page's focus lands";
            QTest::keyClick(grid, c.key, c.modifiers);
            QTest::qWait(0);
            EXPECT_EQ(form->MainPageControl->currentWidget()->objectName(), QString(c.next));
            form->MainPageControl->setCurrentWidget(form->PleTS);
            QTest::qWait(0);
            EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
            EXPECT_EQ(grid->horizontalHeader()->logicalIndexAt(2), 0) << "\"#\" is hidden";
        }
    }
}

TEST_F(FitsTest, TheLegendsReadOnTheirColours) {
    auto form = StartIn("deutsch.lng");
    for (const char* name : {"Label67", "Label99", "Label100"}) {
        SCOPED_TRACE(name);
        auto* l = form->findChild<QLabel*>(name);
        ASSERT_TRUE(l);
        const QPalette& p = l->palette();
        EXPECT_GE(Contrast(p.color(QPalette::WindowText), p.color(QPalette::Window)), 3.0);
    }
}

// The side windows that stay open while QSOs are typed open beside the main window, where the
// screen has room, not over the mask.
TEST_F(FitsTest, TheClockAndTheClusterWindowOpenBesideTheMainWindow) {
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        auto form = StartIn(language, {"[DXCluster]", "Aktiv=0"});
        const QRect screen = form->screen()->availableGeometry();
        form->move(screen.topLeft());
        QTest::qWait(0);
        ASSERT_GE(screen.width(), form->frameGeometry().width() + 400) << "a screen with room beside the window";
        const QRect main = form->frameGeometry();

        TClockForm clock({[&] { return form->Logbook->Ini.get(); }, [] { return 0.0; }, {}, [&] { return static_cast<QWidget*>(form.get()); }});
        ClockForm = &clock;  // the program's clock
        clock.SetClockShown(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&clock));
        TEingabePage& e = *form->EingabeTS;
        for (QWidget* w : {(QWidget*)e.RstTxEdit, (QWidget*)e.RstRxEdit, (QWidget*)e.DxccLabel, (QWidget*)e.DxccValueLabel})
            EXPECT_FALSE(clock.frameGeometry().intersects(OnScreen(w))) << w->objectName().toStdString();
        EXPECT_FALSE(clock.frameGeometry().intersects(main));
        EXPECT_TRUE(screen.contains(clock.frameGeometry()));

        form->ClusterLink->DxClusterMenuClick();
        TDxClusterForm* cluster = form->ClusterLink->Window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(cluster));
        EXPECT_FALSE(cluster->frameGeometry().intersects(main));
        EXPECT_FALSE(cluster->frameGeometry().intersects(clock.frameGeometry())) << "under the clock, which stays on top";
        EXPECT_TRUE(screen.contains(cluster->frameGeometry()) || cluster->x() == screen.right() + 1 - cluster->frameGeometry().width());
        cluster->close();
    }
}
