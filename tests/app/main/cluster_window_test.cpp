// The DX-cluster window on the real main window: spots marked against the open log and
// following it, and a double click that tunes rigctld's dummy radio and fills the mask.
#include "mainwin_fixture.h"

#include "app/main/ClusterLink.h"
#include "app/main/EingabePage.h"
#include "app/main/LinksTab.h"
#include "app/main/OptionenPage.h"
#include "app/main/RadioLink.h"
#include "app/main/ReferenceSeams.h"
#include "app/windows/Doppelt.h"
#include "app/windows/DxCluster.h"
#include "support/clusternode.h"
#include "support/eventually.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using cluster::TSpotMark;

namespace {

constexpr int kWait = 5000;
// Japan worked on 20m, Germany confirmed on 40m.
const QStringList kLog = {
    "1;01.05.2024;10:00:00;20m;CW;JA1AB;599;599;;;;;100W;;;",
    "2;02.05.2024;11:00:00;40m;SSB;DL1AB;59;59;;;;;100W;;;03.06.2024",
};

QString Entity(const QString& call) {
    if (call.startsWith("JA")) return "Japan";
    if (call.startsWith("DL")) return "Germany";
    if (call.startsWith("VK")) return "Australia";
    return QString();
}

class ClusterMainWindowTest : public MainWinTest {
protected:
    std::unique_ptr<TMainForm> form;
    testutil::FakeClusterNode node;
    std::function<QString(const QString&)> savedLookup;

    void SetUp() override {
        MainWinTest::SetUp();
        savedLookup = ReferenceLookups().DxccLookupName;
        ReferenceLookups().DxccLookupName = Entity;
    }
    void TearDown() override {
        delete DoppeltForm;  // a child of the main window when the mask made it
        DoppeltForm = nullptr;
        form.reset();
        ReferenceLookups().DxccLookupName = savedLookup;
        MainWinTest::TearDown();
    }
    void Open(int rigPort) {
        form = StartOnLog(kLog, {"EigenesCall=DL9TST", "[HRD]", "RigctldHost=127.0.0.1",
                                 "RigctldPort=" + QString::number(rigPort), "[DXCluster]", "Host=127.0.0.1",
                                 "Port=" + QString::number(node.port()), "Aktiv=1"});
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    TDxClusterForm* Cluster() { return form->ClusterLink->Window(); }
    QAbstractItemModel* Rows() { return Cluster()->SpotGrid->model(); }
    int Find(const QString& call) {
        for (int r = 0; r < Rows()->rowCount(); ++r)
            if (Rows()->index(r, TSpotTableModel::colCall).data().toString() == call) return r;
        return -1;
    }
    TSpotMark Mark(const QString& call) {
        const int r = Find(call);
        return r < 0 ? TSpotMark::Unknown : TSpotMark(Rows()->index(r, 0).data(Qt::UserRole).toInt());
    }
    // A double click on the spot's row, by the view's own signal (Qt Test's double click does
    // not reach an item view's).
    void DoubleClick(const QString& call) {
        const int r = Find(call);
        ASSERT_GE(r, 0) << call.toStdString();
        emit Cluster()->SpotGrid->doubleClicked(Rows()->index(r, TSpotTableModel::colCall));
    }
};

}  // namespace

TEST_F(ClusterMainWindowTest, SpotsAreMarkedAgainstTheLogTuneTheDummyRadioAndFillTheMask) {
    testutil::RigctldProcess rig;
    if (testutil::RigctldProcess::Binary().isEmpty()) GTEST_SKIP() << "rigctld (libhamlib-utils) is not installed";
    ASSERT_TRUE(rig.Start());
    Open(rig.port());
    TEingabePage* e = form->EingabeTS;

    // The menu item sits in Tools and opens the window, which logs in with the own call.
    ASSERT_TRUE(form->Tools1->actions().contains(form->ClusterLink->DxClusterMenu));
    EXPECT_EQ(form->ClusterLink->DxClusterMenu->text(), "DX-Cluster ...");
    form->ClusterLink->DxClusterMenu->trigger();
    ASSERT_EVENTUALLY(node.received.contains("DL9TST\r\n"), kWait);
    node.Send("DX de W3LPL:  14025.0  JA2XX  CW 599  1234Z\r\n"
              "DX de W3LPL:  21025.0  JA3YY  CW      1234Z\r\n"
              "DX de W3LPL:   7005.0  VK2AA  CW      1235Z\r\n"
              "DX de W3LPL:   7150.0  DL5ZZ  SSB     1236Z\r\n"
              "DX de W3LPL:  14200.0  DL6QQ          1237Z\r\n");
    ASSERT_EVENTUALLY_EQ(Rows()->rowCount(), 5, kWait);
    EXPECT_EQ(Mark("JA2XX"), TSpotMark::Worked);
    EXPECT_EQ(Mark("JA3YY"), TSpotMark::NewBand);
    EXPECT_EQ(Mark("VK2AA"), TSpotMark::NewEntity);
    EXPECT_EQ(Mark("DL5ZZ"), TSpotMark::Confirmed);
    EXPECT_EQ(Mark("DL6QQ"), TSpotMark::NewBand);
    EXPECT_EQ(Rows()->index(Find("VK2AA"), TSpotTableModel::colEntity).data().toString(), "Australia");

    // With the radio linked, a double click tunes it to the spot and puts the call in the mask.
    form->RadioLink->HrdDdeSpeedButton->click();
    ASSERT_EVENTUALLY(form->Logbook->HrdConnected, kWait);
    testutil::RigClient hand;
    ASSERT_TRUE(hand.Connect(rig.port()));
    DoubleClick("VK2AA");
    ASSERT_EVENTUALLY_EQ(hand.Value("f", "Frequency"), QString("7005000"), kWait);
    ASSERT_EVENTUALLY_EQ(hand.Value("m", "Mode"), QString("CW"), kWait);
    EXPECT_EQ(e->CallEdit->text(), "VK2AA");
    EXPECT_TRUE(e->DxccValueLabel->text().contains("Australia")) << e->DxccValueLabel->text().toStdString();
    EXPECT_TRUE(form->MainPageControl->currentWidget() == e);
    EXPECT_EQ(QApplication::focusWidget(), e->RstTxEdit) << "left as with Enter";
    // The radio's frequency comes back into the mask as with any tuning.
    ASSERT_EVENTUALLY_EQ(e->BandLabel->text(), QString("40m"), kWait);
    ASSERT_EVENTUALLY_EQ(e->ModeLabel->text(), QString("CW"), kWait);
    EXPECT_TRUE(Cluster()->StateLabel->text().contains("7005.0")) << Cluster()->StateLabel->text().toStdString();

    // Saved: the marks follow the log.
    e->SaveQso();
    ASSERT_EVENTUALLY_EQ(Mark("VK2AA"), TSpotMark::Worked, kWait);
    EXPECT_EQ(Mark("JA2XX"), TSpotMark::Worked);

    // A phone spot tunes the sideband; a call of the log brings up the duplicate check.
    DoubleClick("DL5ZZ");
    ASSERT_EVENTUALLY_EQ(hand.Value("f", "Frequency"), QString("7150000"), kWait);
    ASSERT_EVENTUALLY_EQ(hand.Value("m", "Mode"), QString("LSB"), kWait);
    node.Send("DX de W3LPL:  7012.0  DL1AB  CW  1238Z\r\n");
    ASSERT_EVENTUALLY(Find("DL1AB") >= 0, kWait);
    QTimer::singleShot(0, [] {
        if (QWidget* m = QApplication::activeModalWidget()) QTest::keyClick(m->focusWidget() ? m->focusWidget() : m, '1');
    });
    DoubleClick("DL1AB");
    ASSERT_NE(DoppeltForm, nullptr) << "the duplicate check ran";
    EXPECT_EQ(DoppeltForm->Value("Call"), "DL1AB");
    EXPECT_EQ(e->CallEdit->text(), "DL1AB");
}

TEST_F(ClusterMainWindowTest, WithoutTheRadioLinkTheCallStillGoesToTheMaskAndTheWindowSaysSo) {
    Open(testutil::FreePort());
    TEingabePage* e = form->EingabeTS;
    form->ClusterLink->DxClusterMenuClick();
    ASSERT_EVENTUALLY(node.received.contains("DL9TST\r\n"), kWait);
    node.Send("DX de W3LPL:  14025.0  JA2XX  CW 599  1234Z\r\n");
    ASSERT_EVENTUALLY_EQ(Rows()->rowCount(), 1, kWait);
    DoubleClick("JA2XX");
    EXPECT_EQ(e->CallEdit->text(), "JA2XX");
    EXPECT_TRUE(Cluster()->StateLabel->text().contains("nicht verbunden")) << Cluster()->StateLabel->text().toStdString();
    EXPECT_TRUE(dialogs.seen.empty());
}

TEST_F(ClusterMainWindowTest, TheOpenWindowFollowsTheLinksSettings) {
    Open(1);
    form->ClusterLink->DxClusterMenu->trigger();
    ASSERT_EVENTUALLY(node.received.contains("DL9TST\r\n"), kWait);
    TLinksTab* links = form->OptionenTS->LinksTS;
    links->ClusterAktivChkBox->setChecked(false);
    EXPECT_FALSE(Cluster()->Client->IsActive()) << "switched off: the window leaves the node";
    EXPECT_TRUE(Cluster()->StateLabel->text().startsWith("Der DX-Cluster ist aus")) << Cluster()->StateLabel->text().toStdString();
    links->ClusterAktivChkBox->setChecked(true);
    ASSERT_EVENTUALLY_EQ(node.connections, 2, kWait);
}
