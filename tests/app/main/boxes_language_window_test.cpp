// The toolkit's own boxes (input box, question, error) and the WSJT-X link's status line in the
// loaded language: the real boxes as the operator sees them, not their recorded requests.
#include "mainwin_fixture.h"

#include "app/links/WsjtxReceiver.h"
#include "app/main/EingabePage.h"
#include "app/main/WsjtxLink.h"
#include "converter/LogConverterForm.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "tests/app/links/wsjtx_support.h"

#include <QTextDocument>
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>
#include <functional>

namespace {

const QStringList kOne = {"1;01.05.2024;10:00:00;20m;SSB;DL1AB;59;59;A01;Hans;Berlin;JO62QM;100W;;;"};

// A box as it showed: its title and its buttons' texts, left to right.
struct SeenBox {
    QString title;
    QStringList buttons;
};

// Runs `open`, which shows a modal box; reads the box and closes it with Escape.
SeenBox ReadModalBox(const std::function<void()>& open) {
    SeenBox seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible()) return;
        poll.stop();
        seen.title = box->windowTitle();
        QList<QAbstractButton*> buttons = box->findChildren<QAbstractButton*>();
        std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
            return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
        });
        for (QAbstractButton* b : buttons)
            if (b->isVisible()) seen.buttons << b->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    poll.start();
    open();
    return seen;
}

class BoxesLanguageTest : public MainWinTest {
protected:
    void TearDown() override {
        platform::SetToolkitLanguage("de");
        MainWinTest::TearDown();
    }
    std::unique_ptr<TMainForm> StartIn(const char* language, const QStringList& iniExtra = {}) {
        return StartInLanguage(language, kOne, iniExtra);
    }
};

}  // namespace

TEST_F(BoxesLanguageTest, TheToolkitsBoxesFollowTheLoadedLanguage) {
    struct Case {
        const char* language;
        SeenBox input, question, error;
    };
    const Case cases[] = {
        {"deutsch.lng", {"", {"OK", "Abbrechen"}}, {QString::fromUtf8("Best\u00e4tigen"), {"&Ja", "&Nein"}}, {"Fehler", {"OK"}}},
        {"english.lng", {"", {"OK", "Cancel"}}, {"Confirm", {"&Yes", "&No"}}, {"Error", {"OK"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        auto form = StartIn(c.language);
        TLogConverterForm converter;
        platform::SetDialogHook({});  // the real boxes

        // The input box for a new log, and the one for a band not in the list.
        const SeenBox newLog = ReadModalBox([&] { form->NewLogFileMenuClick(); });
        EXPECT_EQ(newLog.buttons, c.input.buttons);
        QString band;
        const SeenBox freeBand = ReadModalBox([&] { form->EingabeTS->BandIndexToText(12, band); });
        EXPECT_EQ(freeBand.title, "Band");
        EXPECT_EQ(freeBand.buttons, c.input.buttons);

        // The converter's question when it is left unfinished.
        converter.show();
        converter.Unfinished = true;
        const SeenBox question = ReadModalBox([&] { EXPECT_FALSE(converter.FormCloseQuery()); });
        EXPECT_EQ(question.title, c.question.title);
        EXPECT_EQ(question.buttons, c.question.buttons);
        converter.hide();

        const SeenBox error = ReadModalBox([] { platform::MessageError("x"); });
        EXPECT_EQ(error.title, c.error.title);
        EXPECT_EQ(error.buttons, c.error.buttons);
    }
}

// The link starts with the main window, before the language file is loaded; its line on the
// status bar is said again in the language loaded then, and after each switch.
TEST_F(BoxesLanguageTest, TheWsjtxStatusLineFollowsTheLanguage) {
    const QStringList link = {"[WSJTX]", "Aktiv=1", "Port=" + QString::number(FreeUdpPort()), "AdifPort=0"};
    // A QSO a run before could not save: the notice at the start says so.
    WriteLog("WSJT-X-offen.txt", {"1;01.05.2024;10:00:00;20m;FT8;DL1XYZ;-10;-07;;;;JO31;100W;;;"});
    auto form = StartIn("english.lng", link);
    ASSERT_TRUE(form->WsjtxLink->Receiver->IsListening());
    QLabel* status = form->WsjtxLink->WsjtxStatusLabel;
    EXPECT_TRUE(status->text().startsWith("WSJT-X link listening on")) << status->text().toStdString();
    ASSERT_TRUE(form->WsjtxLink->PendingNotice);
    EXPECT_TRUE(form->WsjtxLink->PendingNotice->text().startsWith("QSOs from WSJT-X waiting"))
        << form->WsjtxLink->PendingNotice->text().toStdString();
    EXPECT_EQ(form->WsjtxLink->PendingSaveBtn->text(), "Save into the log now");
    form->WsjtxLink->PendingNotice->hide();

    dir.write("deutsch.lng", testutil::ReadFile(QStringLiteral(KIVO_BIN_DIR "/deutsch.lng")));
    form->Logbook->Ini->WriteString("Language", "Language", "deutsch.lng");
    form->LoadLanguage();
    EXPECT_TRUE(status->text().startsWith(QString::fromUtf8("WSJT-X-Link h\u00f6rt auf"))) << status->text().toStdString();
    form->Logbook->Ini->WriteString("Language", "Language", "english.lng");
    form->LoadLanguage();
    EXPECT_TRUE(status->text().startsWith("WSJT-X link listening on")) << status->text().toStdString();
    EXPECT_EQ(status->toolTip(), Qt::convertFromPlainText(status->text()));  // the same line, as plain text
}
