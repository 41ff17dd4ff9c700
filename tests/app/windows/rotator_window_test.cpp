// The rotator row of the DXCC information window against Hamlib's dummy rotator: the antenna
// turned to the short path and its azimuth shown on the way, and a link that fails.
#include "app/windows/DxccInfo.h"

#include "app/links/RotatorClient.h"
#include "app/logic/rotator.h"
#include "app/reference/DxccAccess.h"
#include "app/reference/Maidenhead.h"
#include "platform/application.h"
#include "platform/codec.h"
#include "platform/inifile.h"
#include "support/clusternode.h"
#include "support/eventually.h"
#include "support/testutil.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Testland lies north-north-east of the own square JN49AA: a short turn from north.
const char* kLine =
    "1;Testland;EU;42;CQ 14;10;51;Normalzeit;NZ;Sommerzeit;SZ;1;1;01:00;01:00;"
    "Beginn: Letzter Sonntag im Maerz;Ende: Letzter Sonntag im Oktober;TL;TM";

// Every test writes a one-entity DXCC table into a temporary program folder, sets JN49AA as the
// own locator in an in-memory INI, and builds the window; the rotator settings come later through
// Fill.
class RotatorWindowTest : public ::testing::Test {
protected:
    testutil::TempAppDir app;
    testutil::DialogRecorder dialogs;
    platform::TMemIniFile ini{QString()};
    TDxccInfoForm* form = nullptr;

    void SetUp() override {
        platform::SetToolkitLanguage("de");
        app.write("DXCC.csv", platform::ToAnsi(QString("Kopf\r\n") + kLine + "\r\n"));
        app.write("DXCC.ini", "[DXCC]\r\nTL=1\r\nTM=1\r\n");
        // The cache is cleared after the files are written, so the window reads this test's
        // DXCC.csv and not a table cached by an earlier test.
        dxcc::ResetCache();
        ini.WriteString("Allgemein", "EigenerLocator", "JN49AA");
        form = new TDxccInfoForm;
    }
    void TearDown() override {
        delete form;
        dxcc::ResetCache();
        // The first test switches the toolkit language to English, so TearDown sets German again
        // for the tests that follow.
        platform::SetToolkitLanguage("de");
    }
    // Writes the rotator settings to the INI and fills the form for TL1AB from a snapshot of those
    // settings; calling it again rebuilds the form with a new port.
    void Fill(int port, bool active = true) {
        ini.WriteString("Rotor", "Aktiv", active ? "1" : "0");
        ini.WriteString("Rotor", "Host", "127.0.0.1");
        ini.WriteString("Rotor", "Port", QString::number(port));
        form->Fill("TL1AB", dxccinfo::InputsNow(ini, 0));
        form->show();
    }
    // Computes the expected short-path bearing the same way the form does: the locator is decoded
    // to longitude and latitude, then the bearing runs to longitude 10, latitude 51, as written in
    // kLine.
    static double ShortPath() {
        double lon = 0, lat = 0, bearing = 0, km = 0;
        geo::DecodeLocator("JN49AA", lon, lat);
        geo::BearingDistance(lon, lat, 10, 51, bearing, km);
        return bearing;
    }
};

}  // namespace

TEST_F(RotatorWindowTest, TurnsTheDummyRotatorToTheShortPathAndShowsItsAzimuth) {
    testutil::RotctldProcess rot;
    // The rotctld object is created first and the test skips only when no binary is found, so a
    // missing Hamlib gives a skip rather than a failure.
    if (testutil::RotctldProcess::Binary().isEmpty()) GTEST_SKIP() << "rotctld (libhamlib-utils) is not installed";
    ASSERT_TRUE(rot.Start());
    Fill(rot.port());
    ASSERT_TRUE(form->RotorPanel->isVisibleTo(form));
    const double sp = ShortPath();
    // A bearing between 10 and 60 degrees means a turn up from north, so the azimuth readings must
    // rise, which the is_sorted check below depends on.
    ASSERT_GT(sp, 10);
    ASSERT_LT(sp, 60);
    EXPECT_EQ(form->ShortPathButton->text(), "&Kurzer Weg " + rotator::BearingText(sp));
    EXPECT_EQ(form->LongPathButton->text(), "&Langer Weg " + rotator::BearingText(sp + 180));

    std::vector<double> seen;
    QObject::connect(form->Rotor, &TRotatorClient::AzimuthRead, [&](double az) { seen.push_back(az); });
    form->ShortPathButton->click();
    // The dummy turns a few degrees a second: the azimuth is shown on the way, and it arrives.
    ASSERT_EVENTUALLY(form->Rotor->Azimuth() && std::abs(*form->Rotor->Azimuth() - sp) <= 1.0, 60000);
    // Arriving within one degree is not enough: the client must also report that the turn has
    // ended before the label is compared.
    ASSERT_EVENTUALLY(!form->Rotor->IsTurning(), 10000);
    // At least two readings show the azimuth was polled during the turn and not just once at the
    // end.
    EXPECT_GE(seen.size(), 2u) << "read while it turned";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "from north towards the bearing";
    EXPECT_EQ(form->AzimuthLabel->text(), "Azimut: " + rotator::BearingText(*form->Rotor->Azimuth()));
    EXPECT_TRUE(dialogs.seen.empty());

    // The rotator's own reading agrees.
    QTcpSocket hand;
    hand.connectToHost("127.0.0.1", quint16(rot.port()));
    ASSERT_TRUE(hand.waitForConnected(5000));
    // The rotctld command p answers with azimuth and elevation on two lines, so the loop below
    // reads until two newlines arrive or a read times out.
    hand.write("p\n");
    QByteArray answer;
    while (answer.count('\n') < 2 && hand.waitForReadyRead(5000)) answer += hand.readAll();
    EXPECT_NEAR(answer.split('\n').value(0).toDouble(), sp, 1.0);

    // While it turns to the long path, the label says where to.
    platform::SetToolkitLanguage("en");
    // The label is built at click time in the language then in force, so after switching to
    // English it starts with Azimuth: and ends with the long-path target.
    form->LongPathButton->click();
    EXPECT_TRUE(form->AzimuthLabel->text().startsWith("Azimuth: ")) << form->AzimuthLabel->text().toStdString();
    EXPECT_TRUE(form->AzimuthLabel->text().endsWith(rotator::BearingText(sp + 180))) << form->AzimuthLabel->text().toStdString();
}

TEST_F(RotatorWindowTest, AFailedLinkIsSaidAndTheRowStaysAwayWhileTheRotatorIsOff) {
    // With the rotator inactive the port is never used and the rotator row stays hidden.
    Fill(1, false);
    EXPECT_FALSE(form->RotorPanel->isVisibleTo(form));

    // A port with no listener makes the connection fail, which must give one error box and the
    // same text in the azimuth label.
    const int port = testutil::FreePort();
    Fill(port);
    form->ShortPathButton->click();
    ASSERT_EVENTUALLY(!dialogs.seen.empty(), 10000);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, platform::MsgKind::Error);
    const QString want = QString("Keine Verbindung zu rotctld auf 127.0.0.1:%1").arg(port);
    EXPECT_TRUE(dialogs.seen[0].text.startsWith(want)) << dialogs.seen[0].text.toStdString();
    EXPECT_TRUE(form->AzimuthLabel->text().startsWith(want));
    EXPECT_FALSE(form->Rotor->IsTurning());

    // A server that is no rotctld: the link says so and ends.
    QTcpServer fake;
    ASSERT_TRUE(fake.listen(QHostAddress::LocalHost, 0));
    // Each connection answers every read with a line of 2000 x characters, which the client must
    // reject as not being a rotctld answer.
    QObject::connect(&fake, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = fake.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
            s->readAll();
            s->write(QByteArray(2000, 'x') + "\n");
        });
    });
    // The earlier error is cleared so that seen[0] below is the box from this link.
    dialogs.seen.clear();
    Fill(fake.serverPort());
    form->ShortPathButton->click();
    ASSERT_EVENTUALLY(!dialogs.seen.empty(), 10000);
    EXPECT_EQ(dialogs.seen[0].text, QString("rotctld auf 127.0.0.1:%1 hat etwas gesendet, das keine Antwort von rotctld ist; "
                                            "die Verbindung ist getrennt.")
                                        .arg(fake.serverPort()));
}
