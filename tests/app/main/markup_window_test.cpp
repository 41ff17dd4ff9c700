// Markup in a log or a data file draws as the text it is: Qt's labels take a text that looks
// like rich text for rich text, so a band "<font color=red size=6>20m FAKE</font>" drew large
// and red in the mask (and the next QSO took it). Every label the main window shows after the
// log's fields have passed through its pages, and every message box, shows plain text.
#include "mainwin_fixture.h"

#include "app/main/EditierenPage.h"
#include "app/main/EingabePage.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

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

TEST_F(MainWinTest, AMessageBoxShowsItsTextAsPlainText) {
    platform::SetDialogHook({});  // the real box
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
    platform::ShowMessage("Datei \"" + kMarkup[1] + ".log\" fehlt");
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, "Datei \"<h1>Titel</h1>.log\" fehlt");
}
