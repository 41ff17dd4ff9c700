// The DX-cluster window against a node in the test: login, spots in split packets with telnet
// and ANSI bytes, commands, filters, a dropped connection, and a node that floods.
#include "app/windows/DxCluster.h"

#include "platform/application.h"
#include "support/clusternode.h"
#include "support/eventually.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextBlock>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

using cluster::TSpotMark;

namespace {

// Drives the DX-cluster window against a fake node over a local socket. The fixture points the
// window's settings at the node, installs a marker that rates spots by call prefix and band,
// shortens the reconnect pauses and shows the window. Each test connects, makes the node send
// bytes or drop, and reads the result back through the spot grid's model, the node text box and
// the state label. Socket data only arrives through the event loop, so most checks wait with
// ASSERT_EVENTUALLY. kWait is the longest of those waits, in milliseconds.
constexpr int kWait = 5000;

class DxClusterWindowTest : public ::testing::Test {
protected:
    testutil::FakeClusterNode node;
    std::unique_ptr<TDxClusterForm> form;
    // Port 0 is replaced in SetUp by the fake node's port. The call is what the node must receive
    // as the login answer.
    TClusterSettings settings{"127.0.0.1", 0, true, "DL1ABC"};

    void SetUp() override {
        // Every expected text below is German. TearDown sets German again because the language
        // test switches to English.
        platform::SetToolkitLanguage("de");
        settings.port = node.port();
        form = std::make_unique<TDxClusterForm>();
        // Returns the fixture's member by value on each call, so a test that reassigns settings
        // changes what the next ConnectFromSettings reads.
        form->Settings = [this] { return settings; };
        // Japan worked on 20m, Germany confirmed on 20m, every other entity new.
        form->SetMarker([](TSpotTableModel::Row& r) {
            const QString& c = r.spot.call;
            // Only the leading letters choose the entity, and an unmatched call gets an empty
            // entity, which becomes Unknown before any band check. Example: DL2ASG on 3527.6 kHz
            // lands in 80m, so it gets NewBand; ZZ9ZZ matches nothing and stays Unknown.
            r.entity = c.startsWith("JA") ? "Japan" : c.startsWith("DL") ? "Germany" : c.startsWith("VK") ? "Australia" : "";
            if (r.entity.isEmpty()) r.mark = TSpotMark::Unknown;
            else if (r.entity == "Australia") r.mark = TSpotMark::NewEntity;
            else if (r.band != "20m") r.mark = TSpotMark::NewBand;
            else r.mark = r.entity == "Germany" ? TSpotMark::Confirmed : TSpotMark::Worked;
        });
        // The lost-connection test expects pauses of 100, 200 and 400 ms from these two values, so
        // the two must change together.
        form->Client->SetRetryForTesting(100, 400);
        form->show();
    }
    void TearDown() override { platform::SetToolkitLanguage("de"); }

    void ConnectAndLogIn() {
        form->ConnectFromSettings();
        // The call followed by CR LF at the node is the sign that the login prompt was answered.
        ASSERT_EVENTUALLY(node.received.contains("DL1ABC\r\n"), kWait);
    }
    // Rows, Cell and Calls read the model the grid shows, so the band and needed-only filters
    // change what they return.
    int Rows() const { return form->SpotGrid->model()->rowCount(); }
    QString Cell(int row, int col) const { return form->SpotGrid->model()->index(row, col).data().toString(); }
    QStringList Calls() const {
        QStringList out;
        for (int r = 0; r < Rows(); ++r) out << Cell(r, TSpotTableModel::colCall);
        return out;
    }
};

}  // namespace

TEST_F(DxClusterWindowTest, LogsInAndShowsTheSpotsOfSplitPacketsMarked) {
    ConnectAndLogIn();
    // The telnet request is refused, the call answers the prompt without a line end.
    EXPECT_EQ(node.received, QByteArray("\xff\xfc\x01", 3) + "DL1ABC\r\n");
    EXPECT_TRUE(form->StateLabel->text().contains("angemeldet als DL1ABC")) << form->StateLabel->text().toStdString();

    // The packets cut the call after JA1X, cut the comment between 5 and 99, split an ANSI escape
    // and the CR LF line end, and add bell bytes. The last packet opens with telnet bytes. Every
    // line must still be joined and cleaned before it is parsed.
    node.Send({"Hello DL1ABC\r\nDX de W3LPL:  14025.0  JA1X", "YZ   CW 5", "99 up  \x1b[1;3", "1m1234Z\x07\x07\r",
               "\nDX de \x1b[33mDK9IP-#\x1b[0m:  7005.5  VK2AA  CW 12 dB  1235Z\r\n",
               "DX de OZ1FJB:     3527.6  DL2ASG                                      1815Z JO55\r\n",
               QByteArray("\xff\xfb\x03", 3) + "DX de K1TTT:  50313.0  ZZ9ZZ  FT8  1236Z\r\n"});
    ASSERT_EVENTUALLY_EQ(Rows(), 4, kWait);
    // Order is by arrival, with the newest spot at the top.
    EXPECT_EQ(Calls(), (QStringList{"ZZ9ZZ", "DL2ASG", "VK2AA", "JA1XYZ"})) << "newest first";
    const QStringList jaRow{Cell(3, 0), Cell(3, 1), Cell(3, 2), Cell(3, 3), Cell(3, 4), Cell(3, 5), Cell(3, 6)};
    // 1234Z shows as 12:34. The comment reads CW 599 up only once the cut packets are joined and
    // the escape and bell bytes are removed.
    EXPECT_EQ(jaRow, (QStringList{"12:34", "14025.0", "JA1XYZ", "Japan", "20m", "CW 599 up", "W3LPL"}));
    EXPECT_EQ(Cell(2, TSpotTableModel::colSpotter), "DK9IP-#");
    // The band comes from the frequency: 7005.5 kHz is 40m, 3527.6 is 80m and 50313.0 is 6m.
    EXPECT_EQ(Cell(2, TSpotTableModel::colBand), "40m");
    EXPECT_EQ(Cell(1, TSpotTableModel::colBand), "80m");
    EXPECT_EQ(Cell(0, TSpotTableModel::colBand), "6m");
    // The grid's first column carries the TSpotMark as an int under Qt::UserRole, and its
    // background colour comes from MarkColour.
    auto mark = [this](int row) { return TSpotMark(form->SpotGrid->model()->index(row, 0).data(Qt::UserRole).toInt()); };
    EXPECT_EQ(mark(3), TSpotMark::Worked);
    EXPECT_EQ(mark(2), TSpotMark::NewEntity);
    EXPECT_EQ(mark(1), TSpotMark::NewBand);
    EXPECT_EQ(mark(0), TSpotMark::Unknown);
    EXPECT_EQ(form->SpotGrid->model()->index(2, 0).data(Qt::BackgroundRole).value<QColor>(),
              TSpotTableModel::MarkColour(TSpotMark::NewEntity));
    // The node's other lines show beside, cleaned.
    ASSERT_EVENTUALLY(form->NodeMemo->toPlainText().contains("Hello DL1ABC"), kWait);
    // No escape character (27) may reach the node text.
    EXPECT_FALSE(form->NodeMemo->toPlainText().contains(QChar(27)));

    // A command goes to the node; its sh/dx answer comes as spots, a later spot of a call on a
    // band takes the place of the older one.
    node.received.clear();
    QTest::keyClicks(form->CommandEdit, "sh/dx 20");
    QTest::keyClick(form->CommandEdit, Qt::Key_Return);
    ASSERT_EVENTUALLY_EQ(node.received, QByteArray("sh/dx 20\r\n"), kWait);
    EXPECT_TRUE(form->CommandEdit->text().isEmpty());
    // The sh/dx answer lines have no DX de prefix, and each ends with the spotter in angle
    // brackets.
    node.Send("  14027.0  JA1XYZ      16-Dec-2026 1240Z  CW QSX up             <DL5ZZ>\r\n"
              "  21074.0  DL7QQ       16-Dec-2026 1239Z  FT8 -12 dB           <OH2BH>\r\n");
    // There are five rows, not six, because the new JA1XYZ spot on 20m replaces the one at
    // 14025.0. That is why row 1 now shows 14027.0.
    ASSERT_EVENTUALLY_EQ(Rows(), 5, kWait);
    // DL7QQ arrived after JA1XYZ, so it is on top even though its time of 1239Z is earlier.
    EXPECT_EQ(Calls(), (QStringList{"DL7QQ", "JA1XYZ", "ZZ9ZZ", "DL2ASG", "VK2AA"}));
    EXPECT_EQ(Cell(1, TSpotTableModel::colKHz), "14027.0");

    // The filters: one band, and the needed ones only.
    form->BandFilterBox->setCurrentText("40m");
    // Of the five spots, only VK2AA at 7005.5 kHz is on 40m.
    EXPECT_EQ(Calls(), QStringList{"VK2AA"});
    // Index 0 removes the band filter.
    form->BandFilterBox->setCurrentIndex(0);
    form->NeededOnlyCheck->setChecked(true);
    // Needed means NewEntity or NewBand here. JA1XYZ is Worked and ZZ9ZZ is Unknown, so both drop
    // out.
    EXPECT_EQ(Calls(), (QStringList{"DL7QQ", "DL2ASG", "VK2AA"}));
    form->NeededOnlyCheck->setChecked(false);
    EXPECT_EQ(Rows(), 5);

    // A double click hands the spot on with the mode it is worked in.
    std::vector<std::pair<QString, QString>> chosen;
    QObject::connect(form.get(), &TDxClusterForm::SpotChosen,
                     [&](const cluster::TSpot& spot, const QString& mode) { chosen.emplace_back(spot.call, mode); });
    // (The view's own signal: Qt Test's double click does not reach an item view's.)
    emit form->SpotGrid->doubleClicked(form->SpotGrid->model()->index(1, TSpotTableModel::colCall));
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], std::make_pair(QString("JA1XYZ"), QString("CW")));

    // Disconnecting ends the link and every retry.
    form->ConnectButton->click();
    EXPECT_FALSE(form->Client->IsActive());
    EXPECT_EQ(form->ConnectButton->text(), "&Verbinden");
    QTest::keyClicks(form->CommandEdit, "sh/dx");
    QTest::keyClick(form->CommandEdit, Qt::Key_Return);
    // A command typed while disconnected goes nowhere and leaves the not-connected state text.
    EXPECT_TRUE(form->StateLabel->text().startsWith("Nicht verbunden")) << form->StateLabel->text().toStdString();
}

TEST_F(DxClusterWindowTest, TheMarksFollowTheLog) {
    bool workedAustralia = false;
    // The marker reads this flag by reference, so changing it and calling Remark re-rates the rows
    // already shown.
    form->SetMarker([&](TSpotTableModel::Row& r) { r.mark = workedAustralia ? TSpotMark::Worked : TSpotMark::NewEntity; });
    ConnectAndLogIn();
    node.Send("DX de DK9IP:  7005.5  VK2AA  CW  1235Z\r\n");
    ASSERT_EVENTUALLY_EQ(Rows(), 1, kWait);
    form->NeededOnlyCheck->setChecked(true);
    EXPECT_EQ(Rows(), 1);
    workedAustralia = true;
    // Remark runs the marker again over the stored spots, and the needed-only filter applies at
    // once without new data from the node.
    form->Remark();
    EXPECT_EQ(Rows(), 0) << "worked now: no longer needed";
}

TEST_F(DxClusterWindowTest, ALostConnectionIsSaidAndTriedAgainWithAGrowingPause) {
    std::vector<int> pauses;
    // Lost carries the pause in milliseconds before the next attempt.
    QObject::connect(form->Client, &TClusterClient::Lost, [&](const QString&, int ms) { pauses.push_back(ms); });
    ConnectAndLogIn();
    const int port = node.port();
    // Refusing connections makes every retry fail, so the pause doubles each time: 100, then 200,
    // then 400, the cap set in SetUp.
    node.Drop(/*refuse=*/true);
    ASSERT_EVENTUALLY(pauses.size() >= 3, kWait);
    EXPECT_EQ(pauses[0], 100);
    EXPECT_EQ(pauses[1], 200);
    EXPECT_EQ(pauses[2], 400);
    EXPECT_TRUE(form->StateLabel->text().contains("verloren")) << form->StateLabel->text().toStdString();
    EXPECT_TRUE(form->StateLabel->text().contains("neuer Versuch in")) << form->StateLabel->text().toStdString();
    // The button still offers to disconnect while retries are pending.
    EXPECT_EQ(form->ConnectButton->text(), "&Trennen") << "still trying";

    // The node comes back: the next attempt logs in again.
    node.received.clear();
    // The node listens again on the same port the settings still hold, so the next retry reaches
    // it.
    node.Listen(port);
    ASSERT_EVENTUALLY(node.received.contains("DL1ABC\r\n"), kWait);
    // There are two connections in all: the first login and the reconnect.
    EXPECT_EQ(node.connections, 2);
    node.Send("DX de DK9IP:  7005.5  VK2AA  CW  1235Z\r\n");
    ASSERT_EVENTUALLY_EQ(Rows(), 1, kWait);
}

TEST_F(DxClusterWindowTest, WhatTheSettingsLackIsSaidInTheWindowsLanguage) {
    struct Case {
        const char* language;
        TClusterSettings s;
        const char* starts;
    };
    // Each case lacks one thing: the cluster is switched off, or there is no host, port 0, or no
    // own call. None of them may start the client.
    const Case cases[] = {
        {"de", {"127.0.0.1", 7300, false, "DL1ABC"}, "Der DX-Cluster ist aus"},
        {"en", {"127.0.0.1", 7300, false, "DL1ABC"}, "The DX cluster is off"},
        {"de", {"", 7300, true, "DL1ABC"}, "Kein Knoten eingestellt"},
        {"en", {"node", 0, true, "DL1ABC"}, "No node set"},
        {"de", {"node", 7300, true, ""}, "Kein eigenes Call"},
    };
    for (const Case& c : cases) {
        platform::SetToolkitLanguage(c.language);
        // Assigning the member changes what the Settings lambda returns.
        settings = c.s;
        form->ConnectFromSettings();
        EXPECT_TRUE(form->StateLabel->text().startsWith(c.starts)) << form->StateLabel->text().toStdString();
        EXPECT_FALSE(form->Client->IsActive());
    }
    // The window's own texts follow a language switch.
    platform::SetToolkitLanguage("en");
    EXPECT_EQ(form->SendButton->text(), "&Send");
    EXPECT_EQ(form->SpotGrid->model()->headerData(TSpotTableModel::colComment, Qt::Horizontal).toString(), "Comment");
    platform::SetToolkitLanguage("de");
    EXPECT_EQ(form->SendButton->text(), "&Senden");
    EXPECT_EQ(form->NeededOnlyCheck->text(), "nur &gesuchte");
}

TEST_F(DxClusterWindowTest, AFloodGarbageAndAnEndlessLineNeitherFreezeTheWindowNorGrowIt) {
    testutil::FloodClusterNode flood(20000, qint64(40) << 20);
    settings.port = flood.port();
    form->ConnectFromSettings();
    // The window's own events run while the node is still sending.
    bool ranDuringFlood = false;
    QTimer tick;
    // The timer only fires when the event loop runs. Seeing it fire after the node has sent data
    // but before it is done shows that reading does not block the window.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!flood.Done() && flood.Sent() > 0) ranDuringFlood = true;
    });
    tick.start(10);
    // The node gets up to 60 s to finish sending.
    ASSERT_EVENTUALLY(flood.Done(), 60000);
    EXPECT_TRUE(ranDuringFlood);
    // The line after the endless one is read: the endless one was cut, not held.
    ASSERT_EVENTUALLY(Calls().contains("VK2AA"), 20000);
    // Limits: the Spots model holds at most kMaxSpots rows, and the text box holds kNodeLines
    // lines with one block of slack. Each of its lines is at most kMaxLine characters.
    EXPECT_LE(form->Spots->rowCount(), TSpotTableModel::kMaxSpots);
    EXPECT_LE(form->NodeMemo->document()->blockCount(), TDxClusterForm::kNodeLines + 1);
    for (QTextBlock b = form->NodeMemo->document()->begin(); b.isValid(); b = b.next())
        EXPECT_LE(b.text().size(), cluster::TLineSplitter::kMaxLine);
    // The link is still up after the flood.
    EXPECT_TRUE(form->Client->IsConnected());
}
