// Markup in a log, a data file, a datagram or from a peer draws as the text it is: Qt's labels
// take a text that looks like rich text for rich text, so a band "<font color=red size=6>20m
// FAKE</font>" drew large and red in the mask (and the next QSO took it), and a WSJT-X sender
// id in the status bar. Every label the main window shows after the log's fields have passed
// through its pages, the WSJT-X link's status and notice, the DX cluster's state, and every
// message box, shows plain text.
#include "mainwin_fixture.h"

#include "app/links/RotatorClient.h"
#include "app/links/WsjtxReceiver.h"
#include "app/main/EditierenPage.h"
#include "app/main/EingabePage.h"
#include "app/main/WsjtxLink.h"
#include "app/windows/DxCluster.h"
#include "app/windows/DxccInfo.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "support/eventually.h"
#include "tests/app/links/wsjtx_support.h"

#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>
#include <functional>

namespace {

// Markup of every kind a label would draw: font, heading, bold, image, link, italics (no
// entity: its ";" would end the field).
const QStringList kMarkup = {
    "<font color=red size=6>20m FAKE</font>", "<h1>Titel</h1>", "<b>fett</b>",
    "<img src=\"x.png\">", "<a href=\"https://example.org\">Link</a>", "<i>kursiv</i>",
};

// A label draws rich text when told so, or when it guesses it.
bool DrawsMarkup(const QLabel* l) {
    return l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
}

QStringList MarkupLabels(const QWidget* w) {
    QStringList found;
    for (const QLabel* l : w->findChildren<QLabel*>())
        if (DrawsMarkup(l)) found << l->objectName() + ": " + l->text();
    return found;
}

// One record with the markup in every field a person types (fields 4 to 14).
QString Record(int nr, const QString& m) {
    QStringList f{QString::number(nr), "01.01.2024", "10:00:00"};
    for (int i = 4; i <= 14; ++i) f << m;
    f << "" << "";
    return f.join(';');
}

}  // namespace

TEST_F(MainWinTest, MarkupFromTheLogDrawsAsPlainTextOnEveryPage) {
    QStringList records;
    for (int i = 0; i < kMarkup.size(); ++i) records << Record(i + 1, kMarkup[i]);
    auto form = StartOnLog(records, {"[StatusBar]", "Text=<b>LOG_FILE</b> LAST_CALL"});
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_NE(form->Logbook->LogFile, nullptr);
    for (const auto& d : dialogs.seen) ADD_FAILURE() << d.text.toStdString();
    TEingabePage& e = *form->EingabeTS;
    EXPECT_EQ(e.BandLabel->text(), kMarkup.back()) << "the last QSO's band, as it stands";

    for (int i = 0; i < kMarkup.size(); ++i) {
        SCOPED_TRACE(kMarkup[i].toStdString());
        form->Logbook->OpenQso(i + 1, 3);  // the edit page with the record
        QApplication::processEvents();
        for (int p = 0; p < form->MainPageControl->count(); ++p) {
            form->MainPageControl->setCurrentIndex(p);
            QApplication::processEvents();
        }
        EXPECT_EQ(MarkupLabels(form.get()), QStringList{});
    }
    // Drawn as text: the band label keeps the height of one line of its own font.
    e.BandLabel->setText(kMarkup[0]);
    EXPECT_EQ(e.BandLabel->textFormat(), Qt::PlainText);
    EXPECT_EQ(e.BandLabel->sizeHint().height(), QLabel("20m", nullptr).sizeHint().height());
}

// The message boxes: the program's own, and the default error box of what a handler lets
// through (a card named "<h1>qq0mk.jpg" became a heading there).
TEST_F(MainWinTest, AMessageBoxShowsItsTextAsPlainText) {
    platform::SetDialogHook({});  // the real box
    const std::pair<const char*, std::function<void(const QString&)>> boxes[] = {
        {"ShowMessage", [](const QString& t) { platform::ShowMessage(t); }},
        {"default error box", [](const QString& t) { platform::ShowException(t); }},
    };
    for (const auto& [name, show] : boxes) {
        SCOPED_TRACE(name);
        Qt::TextFormat format = Qt::RichText;
        QString shown;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            format = box->textFormat();
            shown = box->text();
            box->close();
        });
        watch.start(10);
        show("Datei \"" + kMarkup[1] + "qq0mk.jpg\" fehlt");
        EXPECT_EQ(format, Qt::PlainText);
        EXPECT_EQ(shown, "Datei \"<h1>Titel</h1>qq0mk.jpg\" fehlt");
    }
}

namespace {
// A datagram of the table with another sender id.
QByteArray WithSenderId(const QString& name, const QString& id) {
    const QByteArray& bytes = DatagramCase(name).bytes;
    QDataStream in(bytes.mid(12));
    QByteArray oldId;
    in >> oldId;
    QByteArray out = bytes.left(12);
    QDataStream w(&out, QIODevice::Append);
    w << id.toUtf8();
    return out + bytes.mid(12 + 4 + oldId.size());
}
}  // namespace

// What a datagram or a peer brings: a WSJT-X sender id on the status bar and in the notice of
// a QSO kept for later, the DX cluster's state line and the rotator's error beside the bearing.
TEST_F(MainWinTest, MarkupFromADatagramOrAPeerDrawsAsPlainText) {
    const QString sender = "<font color=red size=7>BIG</font><img src=x>";
    quint16 port = 0;
    {
        QUdpSocket s;
        s.bind(QHostAddress::LocalHost, 0);
        port = s.localPort();
    }
    auto form = StartOnLog({Record(1, "x")}, {"[WSJTX]", "Aktiv=1", "Port=" + QString::number(port)});
    ASSERT_TRUE(form->WsjtxLink->Receiver->IsListening()) << form->WsjtxLink->Receiver->Error().toStdString();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QFile::setPermissions(dir.file("dl.log"), QFileDevice::ReadOwner);  // the QSO is kept
    QUdpSocket out;
    out.writeDatagram(WithSenderId("qso-logged-ft4", sender), QHostAddress::LocalHost, port);
    ASSERT_EVENTUALLY(form->WsjtxLink->PendingNotice && form->WsjtxLink->PendingNotice->isVisible(), 5000);
    EXPECT_TRUE(form->WsjtxLink->PendingNotice->text().contains(sender));
    EXPECT_EQ(form->WsjtxLink->PendingNotice->textFormat(), Qt::PlainText);
    out.writeDatagram(WithSenderId("close", sender), QHostAddress::LocalHost, port);
    QLabel* status = form->WsjtxLink->WsjtxStatusLabel;
    ASSERT_EVENTUALLY(status->text().startsWith(sender), 5000);
    EXPECT_EQ(MarkupLabels(form.get()), QStringList{});
    EXPECT_EQ(status->sizeHint().height(), QLabel("WSJT-X", nullptr).sizeHint().height()) << "one line, not large";
    EXPECT_FALSE(status->toolTip().contains("<font")) << "the tool tip shows the id as text: "
                                                       << status->toolTip().toStdString();
    form->WsjtxLink->PendingNotice->close();

    TDxClusterForm cluster;
    for (const QString& m : kMarkup) {
        cluster.ShowState(m);
        EXPECT_EQ(MarkupLabels(&cluster), QStringList{});
    }
    TDxccInfoForm info;
    for (const QString& m : kMarkup) {
        emit info.Rotor->Failed(m);
        EXPECT_EQ(MarkupLabels(&info), QStringList{});
    }
}
