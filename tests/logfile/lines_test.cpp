// The lists' two ways of reading a log, one line at a time and the whole file at once on all
// cores, give the same lines, the same error and message, and the same lines before an error,
// however the whole file is cut into parts and blocks.
#include "logfile/LogLines.h"
#include "platform/exceptions.h"

#include "testutil.h"

#include <QFile>
#include <atomic>
#include <thread>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

// What one read of a log gave: the lines it handed out, in order, and the error it ended with, or
// an empty string. The defaulted == compares both, so two readers agree only when their lines and
// their errors match.
struct Outcome {
    std::vector<QByteArray> lines;
    QString error;  // its type, then its message
    bool operator==(const Outcome&) const = default;
};

// gtest finds this by argument-dependent lookup when an assertion on Outcome fails; it prints only
// the line count and the error, so a failure on a file of thousands of lines stays readable.
void PrintTo(const Outcome& o, std::ostream* os) {
    *os << o.lines.size() << " lines, error \"" << o.error.toStdString() << "\"";
}

// Runs one reader against a fresh Outcome and turns the three exceptions a log read may throw into
// text that starts with the type's name. A reader that throws another type fails the test. Lines
// gathered before an ERangeError or EInOutError stay in the outcome, so the lines before an error
// are compared too.
template <class Read> Outcome Run(Read&& read) {
    Outcome o;
    try {
        read(o);
    } catch (const ENoLogFile& e) {
        // The reason code is part of the text, so two readers that give the same message for
        // different reasons still differ.
        o.error = QString("ENoLogFile %1: %2").arg(int(e.Why())).arg(QString::fromUtf8(e.what()));
        o.lines.clear();  // the lists show nothing of a file that is no log
    } catch (const platform::ERangeError& e) {
        o.error = "ERangeError: " + QString::fromUtf8(e.what());
    } catch (const platform::EInOutError& e) {
        o.error = "EInOutError: " + QString::fromUtf8(e.what());
    }
    return o;
}

// The reference reader: ReadRecordLines calls back once per line with a pointer and a length, and
// each line is copied into the outcome as it arrives.
Outcome OneByOne(const QString& path) {
    return Run([&](Outcome& o) { ReadRecordLines(path, [&](const char* d, qsizetype n) { o.lines.emplace_back(d, n); }); });
}

// ReadWholeLog fills the file's bytes and one span per line. The lambda ignores Run's outcome, so
// the lines are rebuilt from the spans after Run returns, whether it ended in an error or not. The
// EXPECT_TRUE requires it to return true whenever it does not throw.
Outcome Whole(const QString& path, TWholeLogSplit split) {
    QByteArray bytes;
    std::vector<TLineSpan> spans;
    const Outcome o = Run([&](Outcome&) { EXPECT_TRUE(ReadWholeLog(path, bytes, spans, split)); });
    Outcome r{{}, o.error};
    for (const TLineSpan& s : spans) r.lines.push_back(bytes.mid(s.start, s.size));
    // Run cleared only its own empty list, so the ENoLogFile rule is applied again to the lines
    // taken from the spans.
    if (r.error.startsWith("ENoLogFile")) r.lines.clear();
    return r;
}

const QByteArray kHeader = QByteArray(kLogHeader) + "\r\n";
// A record of 16 fields, 15 separators, in the program's line format.
const QByteArray kRecord = "1;01.02.2006;12:34:00;20m;SSB;DL1ABC;59;59;;Hans;;;100W;;;\r\n";

// A line with the given number of separators, so separators + 1 fields: Fields(15) gives "7", 14
// empty fields and "x" (16 fields), and Fields(16) gives one field too many.
QByteArray Fields(int separators) { return "7" + QByteArray(separators, ';') + "x\r\n"; }

struct Shape {
    const char* what;
    QByteArray content;
};

std::vector<Shape> Shapes() {
    // The longest line the readers take; the shapes below sit at and one byte past it.
    const qsizetype max = kMaxLogLineBytes;
    QByteArray mixed = kHeader;  // lines of every length, ended in every way
    for (int i = 0; i < 120; ++i) {
        const QByteArray line = QByteArray::number(i) + ";" + QByteArray(i * 7 % 131, 'a' + char(i % 26)) + ";x";
        mixed += line + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r\r\n");
        if (i % 17 == 0) mixed += "\r\n";
    }
    const QByteArray nuls(300, '\0');
    // Each entry is a whole file's content. "1;" followed by max - 2 bytes is a line of exactly
    // max bytes, and max - 1 bytes gives one byte too many.
    return {
        {"an empty file", ""},
        {"only the header", kHeader},
        {"only a header without its line end", QByteArray(kLogHeader)},
        {"only line ends", "\r\n\n\r\n"},
        {"records", kHeader + kRecord + kRecord + kRecord},
        {"lines of every length, ended in every way", mixed},
        {"a last line without its line end", kHeader + kRecord + kRecord.chopped(2)},
        {"a last line of a lone CR", kHeader + kRecord + "\r"},
        {"a lone CR inside a line, CR CR LF", kHeader + "1;a\rb;c\r\n2;d\r\r\n3;\r"},
        {"empty lines between records", kHeader + "\r\n" + kRecord + "\n\r\n" + kRecord},
        {"16 fields", kHeader + Fields(15) + kRecord},
        {"17 fields in the third record", kHeader + kRecord + kRecord + Fields(16) + kRecord},
        {"17 fields in the header", Fields(40) + kRecord},
        {"17 fields in a last line without its line end", kHeader + kRecord + Fields(16).chopped(2)},
        {"a line of the longest length, with CR", kHeader + "1;" + QByteArray(max - 2, 'x') + "\r\n" + kRecord},
        {"a line one byte too long", kHeader + kRecord + "1;" + QByteArray(max - 1, 'x') + "\n" + kRecord},
        {"a line one byte too long, then a CR", kHeader + "1;" + QByteArray(max - 1, 'x') + "\r\r\n"},
        {"the longest last line, then a CR", kHeader + "1;" + QByteArray(max - 2, 'x') + "\r"},
        {"a too long last line without its line end", kHeader + "1;" + QByteArray(max, 'x')},
        {"a too long header", QByteArray(max + 1, ';') + "\r\n" + kRecord},
        {"a too long line, then 17 fields", kHeader + QByteArray(max + 1, 'y') + ";\r\n" + Fields(20)},
        {"17 fields, then a too long line", kHeader + Fields(20) + QByteArray(max + 1, 'y') + ";\r\n"},
        {"text without a separator", "Liebe Gr\xfc\xdf" "e\r\naus Berlin\r\n"},
        {"a separator only in the last byte", QByteArray(5000, 'z') + ";"},
        {"a NUL byte in a record", kHeader + QByteArray("1;01.02.2006;\0;20m", 18) + "\r\n" + kRecord},
        {"a NUL byte at the start", QByteArray(1, '\0') + kHeader},
        {"NUL bytes after the last line end", kHeader + kRecord + nuls},
        {"NUL bytes after a last line without its line end", kHeader + kRecord.chopped(2) + nuls},
        {"NUL bytes, then a record", kHeader + kRecord + nuls + kRecord},
        {"17 fields, then NUL bytes", kHeader + Fields(20) + nuls},
        {"a too long line, then NUL bytes", kHeader + QByteArray(max + 5, 'y') + "\r\n" + nuls},
        {"only NUL bytes and a line end", QByteArray(3, '\0') + "\n"},
    };
}

// Parts and blocks of every size against each shape: a border then falls on every byte of
// its short lines, and on CR, LF, ";" and NUL.
std::vector<TWholeLogSplit> Splits(qsizetype size) {
    // Each split is pieces, block, lineBytes. Five fixed splits run on every shape.
    std::vector<TWholeLogSplit> splits = {{}, {1, 0, 0}, {2, 0, 0}, {5, 0, 1}, {7, 0, 200}};
    // A file under 4096 bytes also gets 2 to 9 parts with blocks of 1, 2, 3 and 64 bytes, room 1
    // for an odd part count and 48 for an even one: 37 splits in all. Larger files, the long-line
    // shapes, get 7, so those runs stay short.
    if (size < 4096) {
        for (int pieces = 2; pieces <= 9; ++pieces)
            for (qint64 block : {1, 2, 3, 64}) splits.push_back({pieces, block, pieces % 2 ? 1 : 48});
    } else {
        for (qint64 block : {61, 4096}) splits.push_back({3, block, 90});
    }
    return splits;
}

}  // namespace

// The line reader's outcome for each shape is the reference, and every split of the whole read
// must equal it. ASSERT_EQ leaves the test at the first mismatch, and the two traces name the
// shape and the split.
TEST(LogLines, WholeReadGivesTheLinesAndErrorsOfTheLineReader) {
    testutil::TempAppDir dir;
    const QString path = dir.file("log.log");
    for (const Shape& s : Shapes()) {
        SCOPED_TRACE(s.what);
        testutil::WriteFile(path, s.content);
        const Outcome expected = OneByOne(path);
        for (const TWholeLogSplit& split : Splits(s.content.size())) {
            SCOPED_TRACE(testing::Message() << split.pieces << " parts, blocks of " << split.block << ", room " << split.lineBytes);
            ASSERT_EQ(Whole(path, split), expected);
        }
    }
}

TEST(LogLines, ExpectedOutcomesOfTheHardCases) {
    // The table above compares the two ways; this pins what they both give.
    testutil::TempAppDir dir;
    const QString path = dir.file("log.log");
    // Traced by the expectation below: the header is not handed out, "1;a\rb;c" keeps its lone CR,
    // the blank line gives "", CR CR LF drops only the CR before the LF and leaves "2;d\r", and
    // the last lone CR is dropped from "3;e".
    testutil::WriteFile(path, kHeader + "1;a\rb;c\r\n\r\n2;d\r\r\n3;e\r");
    EXPECT_EQ(Whole(path, {}), (Outcome{{"1;a\rb;c", "", "2;d\r", "3;e"}, {}}));
    testutil::WriteFile(path, kHeader + kRecord + Fields(16) + kRecord);
    EXPECT_EQ(Whole(path, {3, 5, 1}), (Outcome{{kRecord.chopped(2)}, "ERangeError: " + TLogFile::TooManyFieldsText(path, 3)}));
    testutil::WriteFile(path, kHeader + kRecord + "2;" + QByteArray(kMaxLogLineBytes, 'x') + "\r\n");
    EXPECT_EQ(Whole(path, {}), (Outcome{{kRecord.chopped(2)}, "ERangeError: " + TLogFile::LineTooLongText(path, 3)}));
    testutil::WriteFile(path, kHeader + kRecord + QByteArray(10, '\0'));
    // Zero bytes after the last line end make the file no log, for the reason CrashResidue.
    EXPECT_TRUE(Whole(path, {}).error.startsWith(QString("ENoLogFile %1").arg(int(ENoLogFile::CrashResidue))));
}

TEST(LogLines, FilesThatCannotBeReadGiveTheSameErrors) {
    testutil::TempAppDir dir;
    const QString missing = dir.file("nicht da.log");
    EXPECT_EQ(Whole(missing, {}), OneByOne(missing));
    EXPECT_TRUE(OneByOne(missing).error.startsWith("EInOutError"));
    EXPECT_EQ(Whole(dir.path(), {}), OneByOne(dir.path()));  // a folder
    const QString locked = dir.file("locked.log");
    testutil::WriteFile(locked, kHeader + kRecord);
    // Write permission only, so opening the file for reading should fail.
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    if (::access(QFile::encodeName(locked).constData(), R_OK) != 0) {  // root reads it all the same
        EXPECT_EQ(Whole(locked, {}), OneByOne(locked));
    }
}

TEST(LogLines, ALogChangingWhileItIsReadGivesItsLinesSoFar) {
    // Another program appends records, or cuts the log short: each read gives whole records in
    // their order, the last one perhaps cut, and nothing else.
    testutil::TempAppDir dir;
    const QString path = dir.file("log.log");
    std::vector<QByteArray> records;
    QByteArray content = kHeader;
    for (int i = 1; i <= 20000; ++i) {
        // Record i is 16 fields with no line end; the file holds it with CR LF.
        records.push_back(QByteArray::number(i) + ";01.02.2006;12:34:00;20m;SSB;DL" + QByteArray::number(i) + ";59;59;;;;;;;;");
        content += records.back() + "\r\n";
    }
    // A read taken while the file changes may give fewer lines and may end inside a record, so the
    // last line is only required to be a prefix of its record.
    auto check = [&](const Outcome& o) {
        ASSERT_TRUE(o.error.isEmpty()) << o.error.toStdString();
        ASSERT_LE(o.lines.size(), records.size());
        for (size_t i = 0; i + 1 < o.lines.size(); ++i) ASSERT_EQ(o.lines[i], records[i]);
        if (!o.lines.empty()) {
            ASSERT_TRUE(records[o.lines.size() - 1].startsWith(o.lines.back()));
        }
    };
    for (const bool growing : {true, false}) {
        SCOPED_TRACE(growing ? "growing" : "shrinking");
        // A growing file starts at a tenth of the log; a shrinking one starts whole.
        testutil::WriteFile(path, growing ? content.left(content.size() / 10) : content);
        std::atomic<bool> done{false};
        std::thread other([&] {
            QFile f(path);
            if (!f.open(QIODevice::ReadWrite)) return;
            // The size never goes below the header and one byte, so the file always starts with a
            // whole header line and each read sees a log. The loop ends when the reads are done,
            // when the file is whole, or when it has been cut down to that floor.
            for (qint64 size = f.size(); !done && size > kHeader.size() + 1 && size <= content.size();) {
                if (growing && size == content.size()) break;
                if (growing) {
                    // Appends the next at most 997 bytes of the full content, so the file's bytes
                    // always equal a prefix of it.
                    const qint64 more = std::min<qint64>(content.size() - size, 997);
                    f.seek(size);
                    f.write(content.constData() + size, more);
                    f.flush();
                    size += more;
                } else {
                    size = std::max<qint64>(size - 1013, kHeader.size() + 1);
                    f.resize(size);
                }
            }
        });
        // Both the split whole read and the default one run ten times each while the writer
        // changes the file.
        for (int i = 0; i < 10; ++i) {
            check(Whole(path, {4, 509, 0}));
            check(Whole(path, {}));
        }
        // Stops a writer that is still running, and the join lets the next case rewrite the file
        // without a second thread touching it.
        done = true;
        other.join();
    }
}
