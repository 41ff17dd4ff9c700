// The log session on its own: the rows and the number follow every write and re-read, a write
// the file refuses leaves file, rows and number, and the views hear of each change.
#include "pages_fixture.h"

#include "app/main/LogListModel.h"
#include "app/main/LogSession.h"

#include <QFile>
#include <QSignalSpy>
#include <sys/stat.h>

namespace {

// view is declared before session because the session is constructed with a reference to it; the
// session writes its open file into view.
class LogSessionTest : public ::testing::Test {
protected:
    testutil::TempAppDir dir;
    TLogFile* view = nullptr;
    TLogSession session{view, nullptr};

    QString Path() const { return dir.file("dl.log"); }
    // Creates a fresh log with records numbered 1 to records, with calls QQ1A1, QQ1A2 and so on.
    void WriteLog(int records) {
        TLogFile log(Path());
        log.CreateNew();
        for (int nr = 1; nr <= records; ++nr) log.AppendRecord(Qso(nr, QString("QQ1A%1").arg(nr)));
    }
};

TEST_F(LogSessionTest, TheNumberFollowsEveryReadAndAppend) {
    WriteLog(2);
    QSignalSpy closed(&session, &TLogSession::Closed), reloaded(&session, &TLogSession::Reloaded),
        appended(&session, &TLogSession::Appended), number(&session, &TLogSession::NextNumberChanged);
    // Opening emits Closed once, even though no log was open before.
    session.Open(std::make_unique<TLogFile>(Path()));
    EXPECT_EQ(view, session.File());
    EXPECT_EQ(closed.count(), 1);
    session.Reload();
    EXPECT_EQ(reloaded.count(), 1);
    EXPECT_EQ(session.Rows()->RecordCount(), 2);
    // The next number is the record count plus one.
    EXPECT_EQ(session.NextNumber(), "3");

    // Records appended behind the rows' back: the catch-up read counts them.
    TLogFile(Path()).AppendRecord(Qso(3, "QQ2AA"));
    TLogFile(Path()).AppendRecord(Qso(4, "QQ2AB"));
    session.Follow();
    EXPECT_EQ(session.Rows()->RecordCount(), 4);
    EXPECT_EQ(session.NextNumber(), "5");
    ASSERT_FALSE(number.isEmpty());
    EXPECT_EQ(number.last().at(0).toString(), "5");

    // The caller passes the next number that is to follow the appended record.
    session.Append(Qso(5, "QQ3AA"), "6");
    EXPECT_EQ(session.Rows()->RecordCount(), 5);
    EXPECT_EQ(session.Rows()->Field(5, dsCall), "QQ3AA");
    EXPECT_EQ(session.NextNumber(), "6");
    ASSERT_EQ(appended.count(), 1);
    // Appended carries the number of the new record.
    EXPECT_EQ(appended.last().at(0).toInt(), 5);
    EXPECT_EQ(testutil::ReadAllRecords(*session.File()).size(), 5u);

    // Opening nothing clears the view pointer and emits Closed a second time.
    session.Open(nullptr);
    EXPECT_EQ(view, nullptr);
    EXPECT_EQ(closed.count(), 2);
}

TEST_F(LogSessionTest, AnAppendTheFileRefusesLeavesFileRowsAndNumber) {
    WriteLog(2);
    session.Open(std::make_unique<TLogFile>(Path()));
    session.Reload();
    QSignalSpy appended(&session, &TLogSession::Appended);
    const QByteArray before = dir.read("dl.log");
    // Making the file read-only makes the writes below fail.
    ASSERT_EQ(::chmod(QFile::encodeName(Path()).constData(), 0444), 0);
    EXPECT_THROW(session.Append(Qso(3, "QQ3AA"), "4"), platform::EInOutError);
    EXPECT_EQ(dir.read("dl.log"), before);
    EXPECT_EQ(session.Rows()->RecordCount(), 2);
    EXPECT_EQ(session.NextNumber(), "3");
    EXPECT_EQ(appended.count(), 0);
    // A replace refused by the file leaves the bytes unchanged too.
    EXPECT_THROW(session.Replace(1, Qso(1, "QQ9ZZ")), platform::EInOutError);
    EXPECT_EQ(dir.read("dl.log"), before);
}

}  // namespace
