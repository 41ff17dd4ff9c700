// The WSJT-X link on the real main window: datagrams of the table (tests/data/wsjtx) sent over
// UDP to the running receiver, and what lands in the log file, both lists and the status bar.
#include "mainwin_fixture.h"

#include "app/links/WsjtxReceiver.h"
#include "app/main/EingabePage.h"
#include "app/main/LinksTab.h"
#include "app/main/LogGrid.h"
#include "app/main/LogListModel.h"
#include "app/main/OptionenPage.h"
#include "app/main/WsjtxLink.h"
#include "platform/application.h"
#include "support/eventually.h"
#include "tests/app/links/wsjtx_support.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkInterface>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QUdpSocket>

namespace {

constexpr int kWait = 5000;
const QStringList kLog = {"1;01.05.2026;09:00:00;40m;CW;OK1AA;599;599;;;;;100W;;;"};


class WsjtxWindowTest : public MainWinTest {
protected:
    std::unique_ptr<TMainForm> form;
    quint16 port = 0, adifPort = 0;

    void TearDown() override {
        form.reset();
        platform::SetToolkitLanguage("de");
        MainWinTest::TearDown();
    }
    // The window on the log, the link switched on; UtcDiff -2: the table's local times are UTC+2.
    void Open(const QStringList& records = kLog, const QStringList& iniExtra = {}) {
        port = FreeUdpPort();
        adifPort = FreeUdpPort();
        form = StartOnLog(records, QStringList{"[WSJTX]", "Aktiv=1", "Port=" + QString::number(port),
                                               "AdifPort=" + QString::number(adifPort)} +
                                       iniExtra);
        ASSERT_TRUE(form->WsjtxLink->Receiver->IsListening()) << form->WsjtxLink->Receiver->Error().toStdString();
    }
    void Send(const QString& name) {
        const TDatagramCase& c = DatagramCase(name);
        QUdpSocket out;
        ASSERT_EQ(out.writeDatagram(c.bytes, QHostAddress::LocalHost, c.adifPort ? adifPort : port), c.bytes.size());
    }
    int Rows() const { return form->Logbook->LogRows->RecordCount(); }
    QString Status() const { return form->WsjtxLink->WsjtxStatusLabel->text(); }
    std::vector<TDS> FileRecords() { return testutil::ReadAllRecords(dir.file("dl.log")); }
    // Both lists show record n with this call.
    void ExpectInBothLists(int n, const QString& call) {
        for (TLogGrid* grid : {form->Logbook->ListeStringGrid, form->Logbook->Liste2StringGrid}) {
            ASSERT_TRUE(grid->LogModel());
            ASSERT_GE(grid->LogModel()->RecordCount(), n) << grid->objectName().toStdString();
            EXPECT_EQ(grid->LogModel()->Field(n, dsCall), call) << grid->objectName().toStdString();
            EXPECT_GE(grid->RowCount() - 1, n);
        }
    }
};

}  // namespace

TEST_F(WsjtxWindowTest, AQsoSentAsQsoLoggedAndAsLoggedAdifLandsOnceWithItsFields) {
    Open();
    // The operator is typing another QSO meanwhile: the mask keeps it.
    form->EingabeTS->CallEdit->setText("PA0X");
    Send("heartbeat-schema3");
    Send("status-schema2");
    Send("qso-logged-schema2-utc");
    Send("logged-adif-same-qso");
    ASSERT_EVENTUALLY_EQ(Rows(), 2, kWait);
    QTest::qWait(300);  // the second message of the QSO, if it were taken, would be here by now
    EXPECT_EQ(Rows(), 2) << "type 5 and type 12 of one QSO: logged once";
    const std::vector<TDS> file = FileRecords();
    ASSERT_EQ(file.size(), 2u);
    const TDS& ds = file[1];
    EXPECT_EQ(ds[dsNr], "2");
    EXPECT_EQ(ds[dsDate], "01.05.2026");
    EXPECT_EQ(ds[dsUtc], "10:00:00");
    EXPECT_EQ(ds[dsBand], "20m");
    EXPECT_EQ(ds[dsMode], "FT8");
    EXPECT_EQ(ds[dsCall], "DL1ABC");
    EXPECT_EQ(ds[dsRstTx], "-10");
    EXPECT_EQ(ds[dsRstRx], "-07");
    EXPECT_EQ(ds[dsLocator], "JO31");
    EXPECT_EQ(ds[dsName], "Hans");
    EXPECT_EQ(ds[dsTxPwr], "100W");
    EXPECT_EQ(ds[dsComments], "tnx QSO");
    ExpectInBothLists(2, "DL1ABC");
    EXPECT_EQ(form->EingabeTS->NumberLabel->text(), "3") << "the next typed QSO takes the next number";
    EXPECT_EQ(form->EingabeTS->CallEdit->text(), "PA0X");
    EXPECT_TRUE(Status().contains("DL1ABC") && Status().contains("WSJT-X")) << Status().toStdString();
    EXPECT_FALSE(Status().contains("doppelt"));
}

TEST_F(WsjtxWindowTest, LocalTimeFt4AndTheAdifPort) {
    Open(kLog, {"[Allgemein]", "UtcDiff=-2"});
    Send("qso-logged-schema3-local");
    ASSERT_EVENTUALLY_EQ(Rows(), 2, kWait);
    Send("logged-adif-mfsk-ft4");
    ASSERT_EVENTUALLY_EQ(Rows(), 3, kWait);
    Send("adif-port-js8");
    ASSERT_EVENTUALLY_EQ(Rows(), 4, kWait);
    const std::vector<TDS> file = FileRecords();
    ASSERT_EQ(file.size(), 4u);
    EXPECT_EQ(file[1][dsCall], "OK1XYZ");
    EXPECT_EQ(file[1][dsUtc], "08:00:00") << "JTDX's local time made UTC";
    EXPECT_EQ(file[2][dsMode], "FT4") << "MFSK with submode FT4";
    EXPECT_EQ(file[3][dsMode], "JS8");
    EXPECT_EQ(file[3][dsName], QString::fromUtf8("J\u00fcrgen"));
    EXPECT_EQ(file[3][dsBand], "40m");
    EXPECT_TRUE(Status().contains("IK2ABC") && Status().contains("ADIF")) << Status().toStdString();
    ExpectInBothLists(4, "IK2ABC");
}

TEST_F(WsjtxWindowTest, BadDatagramsAreIgnoredWithTheirReasonAndTheNextGoodOneIsTaken) {
    Open();
    QStringList ignored;
    QObject::connect(form->WsjtxLink->Receiver, &links::TWsjtxReceiver::Ignored,
                     [&ignored](const QString& reason, const QString&) { ignored << reason; });
    for (const TDatagramCase& c : DatagramTable()) {
        if (c.outcome != "reject") continue;
        SCOPED_TRACE(c.name.toStdString());
        const qsizetype before = ignored.size();
        Send(c.name);
        if (c.reason == "NotTaken") {
            // Decodes come all the time: passed over without a line.
            QTest::qWait(50);
            EXPECT_EQ(ignored.size(), before);
        } else {
            ASSERT_EVENTUALLY_EQ(ignored.size(), before + 1, kWait);
            EXPECT_TRUE(Status().contains("verworfen") && Status().contains(ignored.last())) << Status().toStdString();
        }
        EXPECT_EQ(Rows(), 1);
    }
    // An oversized datagram of the ADIF port, and the window still takes the next QSO.
    QUdpSocket out;
    out.writeDatagram(QByteArray(65000, '<'), QHostAddress::LocalHost, adifPort);
    Send("qso-logged-ft4");
    ASSERT_EVENTUALLY_EQ(Rows(), 2, kWait);
    EXPECT_EQ(FileRecords().size(), 2u) << "nothing half of a bad datagram";
    EXPECT_EQ(FileRecords()[1][dsMode], "FT4");
}

// A busy FT8 period: WSJT-X sends a Decode for every signal, hundreds at once. Every datagram
// is read however many wait (the receiver takes a bounded number a turn), and the QSO after
// the burst is logged. The system's buffer holds a few hundred: sent 100 at a time, all 1,000
// arrive; sent at once, what the system dropped is gone, but the link keeps listening.
TEST_F(WsjtxWindowTest, AQsoAfterABurstOfDecodesIsLogged) {
    Open();
    auto* socket = form->WsjtxLink->Receiver->findChild<QUdpSocket*>();
    ASSERT_TRUE(socket);
    const QByteArray decode = DatagramCase("decode-not-taken").bytes;
    QUdpSocket out;
    auto burst = [&](int count) {
        for (int i = 0; i < count; ++i) ASSERT_EQ(out.writeDatagram(decode, QHostAddress::LocalHost, port), decode.size());
    };
    for (int chunk = 0; chunk < 10; ++chunk) {
        SCOPED_TRACE(chunk);
        burst(100);
        ASSERT_EVENTUALLY(!socket->hasPendingDatagrams(), kWait);
    }
    Send("qso-logged-ft4");
    ASSERT_EVENTUALLY_EQ(Rows(), 2, kWait);
    EXPECT_EQ(FileRecords()[1][dsCall], "SP9AAA");

    burst(1000);
    ASSERT_EVENTUALLY(!socket->hasPendingDatagrams(), kWait);
    Send("qso-logged-schema2-utc");
    ASSERT_EVENTUALLY_EQ(Rows(), 3, kWait);
    EXPECT_EQ(FileRecords()[2][dsCall], "DL1ABC");
}

TEST_F(WsjtxWindowTest, ADuplicateIsLoggedAndTheStatusBarSaysSo) {
    Open({"1;01.05.2026;09:00:00;20m;FT8;DL1ABC;-01;-02;;;;;100W;;;"});
    Send("qso-logged-schema2-utc");
    ASSERT_EVENTUALLY_EQ(Rows(), 2, kWait);
    EXPECT_TRUE(Status().contains("doppelt")) << Status().toStdString();
    EXPECT_EQ(FileRecords().size(), 2u);
}

TEST_F(WsjtxWindowTest, AQsoTheLogRefusesIsKeptAndSavedLater) {
    Open();
    QFile::setPermissions(dir.file("dl.log"), QFileDevice::ReadOwner);
    Send("qso-logged-schema2-utc");
    ASSERT_EVENTUALLY(form->WsjtxLink->PendingNotice && form->WsjtxLink->PendingNotice->isVisible(), kWait);
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(FileRecords().size(), 1u);
    const QString notice = form->WsjtxLink->PendingNotice->text();
    EXPECT_TRUE(notice.contains("DL1ABC") && notice.contains("WSJT-X-offen.txt")) << notice.toStdString();
    ASSERT_TRUE(dir.exists("WSJT-X-offen.txt"));
    const std::vector<TDS> kept = testutil::ReadAllRecords(dir.file("WSJT-X-offen.txt"));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0][dsCall], "DL1ABC");
    EXPECT_EQ(kept[0][dsBand], "20m");
    // Still refused: it stays kept.
    form->WsjtxLink->PendingSaveBtn->click();
    EXPECT_EQ(form->WsjtxLink->Pending().size(), 1u);
    EXPECT_TRUE(dir.exists("WSJT-X-offen.txt"));
    // The operator makes the log writable again.
    QFile::setPermissions(dir.file("dl.log"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_EVENTUALLY(form->WsjtxLink->PendingNotice->isVisible(), kWait);
    form->WsjtxLink->PendingSaveBtn->click();
    EXPECT_TRUE(form->WsjtxLink->Pending().empty());
    EXPECT_FALSE(dir.exists("WSJT-X-offen.txt"));
    const std::vector<TDS> file = FileRecords();
    ASSERT_EQ(file.size(), 2u);
    EXPECT_EQ(file[1][dsNr], "2");
    EXPECT_EQ(file[1][dsCall], "DL1ABC");
    ExpectInBothLists(2, "DL1ABC");
}

TEST_F(WsjtxWindowTest, WithoutALogTheQsoIsKeptAcrossARestart) {
    port = FreeUdpPort();
    WriteIni({"[WSJTX]", "Aktiv=1", "Port=" + QString::number(port), "AdifPort=0"});
    form = Start();
    ASSERT_TRUE(form->WsjtxLink->Receiver->IsListening());
    Send("qso-logged-ft4");
    ASSERT_EVENTUALLY(dir.exists("WSJT-X-offen.txt"), kWait);
    EXPECT_TRUE(form->WsjtxLink->PendingNotice->text().contains("SP9AAA"));
    form.reset();
    // The next run on a log finds it and saves it on request.
    form = StartOnLog(kLog, {"[WSJTX]", "Aktiv=1", "Port=" + QString::number(port)});
    ASSERT_EQ(form->WsjtxLink->Pending().size(), 1u);
    ASSERT_TRUE(form->WsjtxLink->PendingNotice && form->WsjtxLink->PendingNotice->isVisible());
    form->WsjtxLink->PendingSaveBtn->click();
    ASSERT_EQ(FileRecords().size(), 2u);
    EXPECT_EQ(FileRecords()[1][dsCall], "SP9AAA");
    EXPECT_FALSE(dir.exists("WSJT-X-offen.txt"));
}

TEST_F(WsjtxWindowTest, TheOptionsTabSwitchesTheLinkAndWritesItsSection) {
    form = StartOnLog(kLog);
    EXPECT_FALSE(form->WsjtxLink->Receiver->IsListening()) << "off until switched on";
    TLinksTab& t = *form->OptionenTS->LinksTS;
    EXPECT_EQ(t.WsjtxAdresseEdit->text(), "127.0.0.1");
    EXPECT_EQ(t.WsjtxPortSpin->value(), 2237);
    EXPECT_EQ(t.WsjtxAdifPortSpin->value(), 0);
    EXPECT_EQ(t.RotorPortSpin->value(), 4533);
    EXPECT_EQ(t.RotorHostEdit->text(), "localhost");
    EXPECT_EQ(t.ClusterHostEdit->text(), "");
    port = FreeUdpPort();
    t.WsjtxPortSpin->setValue(port);
    t.WsjtxAktivChkBox->setChecked(true);
    EXPECT_TRUE(IniHas("Aktiv=1"));
    EXPECT_TRUE(IniHas("Port=" + QString::number(port)));
    ASSERT_TRUE(form->WsjtxLink->Receiver->IsListening());
    EXPECT_EQ(form->WsjtxLink->Receiver->Port(), port);
    Send("qso-logged-schema2-utc");
    ASSERT_EVENTUALLY_EQ(Rows(), 2, kWait);
    EXPECT_EQ(t.WsjtxSchnittstelleEdit->text(), "");
    EXPECT_TRUE(t.WsjtxSendersLabel->text().contains("127.0.0.1")) << "who can send QSOs is said";
    t.WsjtxSchnittstelleEdit->setText(" lo ");
    emit t.WsjtxSchnittstelleEdit->editingFinished();
    EXPECT_TRUE(IniHas("Schnittstelle=lo"));
    t.WsjtxAktivChkBox->setChecked(false);
    EXPECT_FALSE(form->WsjtxLink->Receiver->IsListening());
    // The other two sections, as the cluster window and the rotator read them.
    t.RotorHostEdit->setText("rotor.local");
    emit t.RotorHostEdit->editingFinished();
    t.ClusterHostEdit->setText("dx.example.org");
    emit t.ClusterHostEdit->editingFinished();
    const links::TRotorSettings r = links::ReadRotorSettings(*form->Logbook->Ini);
    EXPECT_EQ(r.Host, "rotor.local");
    EXPECT_EQ(links::ReadDxClusterSettings(*form->Logbook->Ini).Host, "dx.example.org");
    EXPECT_TRUE(IniHas("Host=rotor.local"));
}

TEST_F(WsjtxWindowTest, AnAddressThatCannotBeBoundIsSaid) {
    form = StartOnLog(kLog, {"[WSJTX]", "Aktiv=1", "Adresse=keine.adresse"});
    EXPECT_FALSE(form->WsjtxLink->Receiver->IsListening());
    EXPECT_TRUE(Status().contains("keine.adresse")) << Status().toStdString();
    form.reset();
    QUdpSocket taken;
    ASSERT_TRUE(taken.bind(QHostAddress::LocalHost, 0));
    form = StartOnLog(kLog, {"[WSJTX]", "Aktiv=1", "Port=" + QString::number(taken.localPort())});
    EXPECT_FALSE(form->WsjtxLink->Receiver->IsListening());
    EXPECT_TRUE(Status().contains(QString::number(taken.localPort()))) << Status().toStdString();
}

TEST_F(WsjtxWindowTest, AMulticastAddressJoinsTheGroup) {
    port = FreeUdpPort();
    form = StartOnLog(kLog, {"[WSJTX]", "Aktiv=1", "Adresse=224.0.0.1", "Port=" + QString::number(port)});
    if (!form->WsjtxLink->Receiver->IsListening())
        GTEST_SKIP() << "no multicast here: " << form->WsjtxLink->Receiver->Error().toStdString();
    // As WSJT-X sends on this computer: out of the loopback interface, where the group is joined.
    QUdpSocket out;
    ASSERT_TRUE(out.bind(QHostAddress::AnyIPv4, 0));
    out.setMulticastInterface(form->WsjtxLink->Receiver->JoinedInterface());
    out.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
    const QByteArray bytes = DatagramCase("qso-logged-ft4").bytes;
    if (out.writeDatagram(bytes, QHostAddress("224.0.0.1"), port) != bytes.size())
        GTEST_SKIP() << "no route for multicast here: " << out.errorString().toStdString();
    ASSERT_EVENTUALLY_EQ(Rows(), 2, kWait);
    EXPECT_EQ(FileRecords()[1][dsCall], "SP9AAA");
}

namespace {
// Sends a datagram of the table to the group out of interface `via`, as WSJT-X does with its
// outgoing interface set; false when the system cannot.
bool SendToGroup(const QString& name, const QHostAddress& group, quint16 port, const QNetworkInterface& via) {
    QUdpSocket out;
    if (!out.bind(QHostAddress::AnyIPv4, 0)) return false;
    out.setMulticastInterface(via);
    out.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
    const QByteArray& bytes = DatagramCase(name).bytes;
    return out.writeDatagram(bytes, group, port) == bytes.size();
}

// An interface of this computer that is not the loopback one and can send to a group.
QNetworkInterface OtherInterface() {
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        const auto f = i.flags();
        if ((f & QNetworkInterface::IsLoopBack) || !(f & QNetworkInterface::IsUp) || !(f & QNetworkInterface::CanMulticast))
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol) return i;
    }
    return {};
}
}  // namespace

// Who may send QSOs: a group is joined on the loopback interface unless the settings name
// another, so only this computer's programs reach it; datagrams of the group from another
// interface, and unicast to the port, are not taken. Sent in one go before the receiver reads:
// had it taken the earlier ones, they would come before the last.
TEST(WsjtxReceiverGroup, OnlyTheInterfaceJoinedReachesTheLog) {
    QString why;
    const QNetworkInterface lo = links::TWsjtxReceiver::MulticastInterface("", why);
    ASSERT_TRUE(lo.isValid()) << why.toStdString();
    EXPECT_TRUE(lo.flags() & QNetworkInterface::IsLoopBack);
    EXPECT_EQ(links::TWsjtxReceiver::MulticastInterface(" " + lo.name() + " ", why).name(), lo.name());
    EXPECT_FALSE(links::TWsjtxReceiver::MulticastInterface("kein0", why).isValid());
    EXPECT_TRUE(why.contains("\"kein0\"")) << why.toStdString();

    const QHostAddress group("224.0.0.1");  // joined by every interface: the hardest case
    const QNetworkInterface other = OtherInterface();
    links::TWsjtxReceiver r;
    QStringList calls;
    QObject::connect(&r, &links::TWsjtxReceiver::QsoLogged,
                     [&calls](const wsjtx::TLinkQso& q, const QString&) { calls << q.call; });
    links::TWsjtxSettings s;
    s.Aktiv = true;
    s.Adresse = group.toString();
    s.Port = FreeUdpPort();
    if (!r.Start(s)) GTEST_SKIP() << "no multicast here: " << r.Error().toStdString();
    EXPECT_EQ(r.JoinedInterface().name(), lo.name());
    QUdpSocket unicast;
    const QByteArray& bytes = DatagramCase("qso-logged-schema2-utc").bytes;
    ASSERT_EQ(unicast.writeDatagram(bytes, QHostAddress::LocalHost, r.Port()), bytes.size());
    if (other.isValid()) {
        EXPECT_TRUE(SendToGroup("qso-logged-60m", group, r.Port(), other));
    }
    ASSERT_TRUE(SendToGroup("qso-logged-ft4", group, r.Port(), lo));
    ASSERT_EVENTUALLY(!calls.isEmpty(), kWait);
    EXPECT_EQ(calls, QStringList{"SP9AAA"}) << "unicast to the port, or the group from " << other.name().toStdString();

    // An interface named: the group is joined there instead.
    if (other.isValid()) {
        calls.clear();
        s.Schnittstelle = other.name();
        ASSERT_TRUE(r.Start(s)) << r.Error().toStdString();
        EXPECT_EQ(r.JoinedInterface().name(), other.name());
        ASSERT_TRUE(SendToGroup("qso-logged-ft4", group, r.Port(), lo));
        ASSERT_TRUE(SendToGroup("qso-logged-60m", group, r.Port(), other));
        ASSERT_EVENTUALLY(!calls.isEmpty(), kWait);
        EXPECT_EQ(calls, QStringList{"W1AW"});
    }
    // One that is not there: nothing is bound, and the message names it.
    s.Schnittstelle = "kein0";
    EXPECT_FALSE(r.Start(s));
    EXPECT_FALSE(r.IsListening());
    EXPECT_TRUE(r.Error().contains("kein0")) << r.Error().toStdString();
}
