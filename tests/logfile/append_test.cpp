// A save that fails half-way (a full disk, a file-size limit) leaves the log as it was, so the
// next save adds exactly one record and the lists stay in line with the file.
#include "logfile/AppendCalls.h"
#include "logfile/LogFileAccess.h"
#include "platform/exceptions.h"

#include "testutil.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TDS Qso(const QString& call) {
    TDS ds;
    ds[dsNr] = "1";
    ds[dsDate] = "01.02.2006";
    ds[dsUtc] = "12:34:00";
    ds[dsBand] = "20m";
    ds[dsMode] = "SSB";
    ds[dsCall] = call;
    ds[dsTxPwr] = "100W";
    return ds;
}

// Runs fn in a child process whose files may not grow past `limit` bytes: a write beyond it
// fails with EFBIG (the signal that would end the process is ignored). The child's exit code.
int WithFileSizeLimit(rlim_t limit, const std::function<int()>& fn) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit rl{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &rl) != 0) ::_exit(100);
        ::_exit(fn());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct FailedAppend {
    const char* what;
    QByteArray content;  // the log before the save
    qint64 room;         // bytes the disk still takes
};

}  // namespace

TEST(AppendFailure, AFailedSaveLeavesTheLogAsItWasAndTheNextSaveAddsOneRecord) {
    const QByteArray header = QByteArray(kLogHeader) + "\r\n";
    const QByteArray one = header + TLogFile::BuildLine(Qso("DL1AB")) + "\r\n";
    const FailedAppend cases[] = {
        {"part of the line fits (\"1;\")", one, 2},
        {"nothing fits", one, 0},
        {"the line end of a cut-off last line fits, the record not", one.left(one.size() - 2), 2},
        {"a header-only log", header, 40},
    };
    for (const FailedAppend& c : cases) {
        SCOPED_TRACE(c.what);
        testutil::TempAppDir dir;
        dir.write("dl.log", c.content);
        const QString path = dir.file("dl.log");
        const int code = WithFileSizeLimit(rlim_t(c.content.size() + c.room), [&] {
            try {
                TLogFile(path).AppendRecord(Qso("DL2XYZ"));
                return 1;
            } catch (const platform::EInOutError& e) {
                return e.Message().contains(path) && e.Message().contains(QString::fromUtf8("unverändert")) ? 0 : 2;
            }
        });
        EXPECT_EQ(code, 0) << "the append fails with a message that names the file and says it is unchanged";
        EXPECT_EQ(dir.read("dl.log"), c.content) << "no part of the record stays behind";

        TLogFile log(path);
        const size_t before = testutil::ReadAllRecords(log).size();
        log.AppendRecord(Qso("DL2XYZ"));
        const std::vector<TDS> after = testutil::ReadAllRecords(log);
        ASSERT_EQ(after.size(), before + 1) << "one save, one record";
        EXPECT_EQ(after.back(), Qso("DL2XYZ"));
    }
}

// A log made read-only is refused as by every other save, also for a process that may write
// any file (root): the mode says the operator wants it left alone.
TEST(AppendFailure, AReadOnlyLogIsRefusedAndStaysAsItWas) {
    testutil::TempAppDir dir;
    const QByteArray content = QByteArray(kLogHeader) + "\r\n" + TLogFile::BuildLine(Qso("DL1AB")) + "\r\n";
    dir.write("dl.log", content);
    const QString path = dir.file("dl.log");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    EXPECT_THROW(TLogFile(path).AppendRecord(Qso("DL2XYZ")), platform::EInOutError);
    EXPECT_EQ(dir.read("dl.log"), content);
}

namespace {

// A disk that takes a few bytes of a write and then fails, and whose truncation may fail too.
struct FailingDisk {
    static inline int writes = 0;
    static inline bool truncateFails = false;
    static inline bool syncFails = false;
    static ssize_t Write(int fd, const void* data, size_t size) {
        if (++writes == 1) return ::write(fd, data, size < 3 ? size : 3);
        errno = ENOSPC;
        return -1;
    }
    static int Sync(int fd) {
        if (syncFails) {
            errno = EIO;
            return -1;
        }
        return ::fdatasync(fd);
    }
    static int Truncate(int fd, off_t length) {
        if (truncateFails) {
            errno = EIO;
            return -1;
        }
        return ::ftruncate(fd, length);
    }
};

class AppendSeam : public ::testing::Test {
protected:
    TAppendCalls saved = AppendCalls();
    void SetUp() override {
        FailingDisk::writes = 0;
        FailingDisk::truncateFails = FailingDisk::syncFails = false;
        AppendCalls() = {FailingDisk::Write, FailingDisk::Sync, FailingDisk::Truncate};
    }
    void TearDown() override { AppendCalls() = saved; }
};

}  // namespace

TEST_F(AppendSeam, AFailedFlushIsTakenBackToo) {
    testutil::TempAppDir dir;
    const QByteArray old = QByteArray(kLogHeader) + "\r\n";
    dir.write("dl.log", old);
    AppendCalls().write = ::write;
    FailingDisk::syncFails = true;
    EXPECT_THROW(TLogFile(dir.file("dl.log")).AppendRecord(Qso("DL1AB")), platform::EInOutError);
    EXPECT_EQ(dir.read("dl.log"), old) << "a record that may not be on the disk is not left for the lists to miss";
}

TEST_F(AppendSeam, WhenEvenTheTruncationFailsTheMessageSaysSo) {
    testutil::TempAppDir dir;
    const QByteArray old = QByteArray(kLogHeader) + "\r\n";
    dir.write("dl.log", old);
    FailingDisk::truncateFails = true;
    try {
        TLogFile(dir.file("dl.log")).AppendRecord(Qso("DL1AB"));
        FAIL() << "the append must fail";
    } catch (const platform::EInOutError& e) {
        EXPECT_TRUE(e.Message().contains(dir.file("dl.log")));
        EXPECT_TRUE(e.Message().contains(QString("alte L\u00e4nge von %1 Bytes").arg(old.size()))) << e.Message().toStdString();
        EXPECT_FALSE(e.Message().contains(QString::fromUtf8("unverändert")));
    }
    EXPECT_EQ(dir.read("dl.log"), old + "1;0") << "what the disk took stays, and the message said so";
}
