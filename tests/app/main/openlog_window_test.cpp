// The open log changed behind the lists' back: records appended by the converter, or the file
// gone. What the lists show anew and the mask's next number agree, and a vanished log is said
// once and closed.
#include "pages_fixture.h"

#include "app/language/UiText.h"
#include "app/main/EingabePage.h"
#include "app/main/LogGrid.h"
#include "converter/ConverterOps.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace {

class OpenLogTest : public PagesTest {
protected:
    TEingabePage* e() const { return form->EingabeTS; }
    TLogGrid* lower() const { return form->Liste2StringGrid; }
    void OpenWithRefFunction() {
        WriteLog({Qso(1, "QQ1AA"), Qso(2, "QQ1AB")}, "[Referenz-Logs]\r\nLuxusfunktion=1\r\n");
        Open();
        form->MainPageControl->setCurrentWidget(e());
        e()->CallEdit->setFocus();
    }
    void TearDown() override {
        language::MutableUiText()[10].clear();
        PagesTest::TearDown();
    }
};

TEST_F(OpenLogTest, AfterTheConverterAppendedTheNextQsoTakesTheNumberAfterTheFilesLastRecord) {
    OpenWithRefFunction();
    ASSERT_EQ(e()->NumberLabel->text(), "3");
    {
        TLogFile other(dir.file("other.log"));
        other.CreateNew();
        for (int nr = 1; nr <= 3; ++nr) other.AppendRecord(Qso(nr, QString("QQ2A%1").arg(nr)));
    }
    converter::AppendLogs(dir.file("test.log"), {dir.file("other.log")});

    // The first letter shows the reference list, read with the open log anew; the empty call
    // shows the open log's rows again.
    QTest::keyClicks(e()->CallEdit, "Q");
    e()->CallEdit->clear();
    ASSERT_EQ(lower()->RowCount(), 1 + 5);
    EXPECT_EQ(e()->NumberLabel->text(), "6");

    e()->CallEdit->setText("QQ9ZZ");
    e()->SaveQso();
    const QList<QByteArray> lines = LogLines();
    ASSERT_EQ(lines.size(), 1 + 6);
    EXPECT_TRUE(lines.last().startsWith("6;")) << lines.last().constData();
    EXPECT_EQ(e()->NumberLabel->text(), "7");
    EXPECT_TRUE(dialogs.seen.empty()) << dialogs.texts().join('\n').toStdString();
}

TEST_F(OpenLogTest, AVanishedLogIsSaidOnceInTheProgramsLanguageAndClosedKeepingTheTypedCall) {
    language::MutableUiText()[10] = "\" does not exist!";
    OpenWithRefFunction();
    ASSERT_TRUE(QFile::rename(dir.file("test.log"), dir.file("test.txt")));

    QTest::keyClick(e()->CallEdit, 's');
    ASSERT_EQ(dialogs.seen.size(), 1u) << dialogs.texts().join('\n').toStdString();
    EXPECT_EQ(dialogs.seen[0].text, "\"test.log\" does not exist!");
    EXPECT_EQ(form->Logbook->LogFile, nullptr);
    EXPECT_FALSE(form->MainPageControl->isEnabled());
    // What was typed before the log was found gone stays in the field.
    EXPECT_EQ(e()->CallEdit->text(), "S");
    EXPECT_EQ(lower()->Color(), QColor(Qt::white));
    EXPECT_TRUE(lower()->Cells(5, 1).isEmpty());
    // The keys that follow bring no further box.
    QTest::keyClicks(e()->CallEdit, "m5abc");
    EXPECT_EQ(dialogs.seen.size(), 1u) << dialogs.texts().join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(dir.file("test.txt")));
    EXPECT_FALSE(QFile::exists(dir.file("test.log")));
}

}  // namespace
