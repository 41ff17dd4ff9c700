// What tells a log from a file that is none: logs written by hand or by older versions open
// as they are; a file with a NUL byte, or with text and not a single ";", is refused before
// anything is written to it.
#include "logfile/LogFileAccess.h"
#include "platform/exceptions.h"

#include "testjpeg.h"
#include "testutil.h"

#include <QDir>
#include <optional>
#include <gtest/gtest.h>

namespace {

const QByteArray kHeader = QByteArray(kLogHeader) + "\r\n";
const QByteArray kRecord = "1;01.02.2006;12:34:00;20m;SSB;DL1ABC;59;59;;Hans;;;100W;;;\r\n";

struct Shape {
    const char* what;
    QByteArray content;
    std::optional<ENoLogFile::Reason> refused;  // empty: a log
};

std::vector<Shape> Shapes() {
    QByteArray bigWithNul = kHeader;
    while (bigWithNul.size() < 300000) bigWithNul += kRecord;  // past the reader's first chunks
    bigWithNul += QByteArray("2;01.02.2006;12:34:00;20m;SSB;DL2", 33) + '\0' + "X;;;;;;;;;;\r\n";
    QByteArray manyFieldsThenNul = QByteArray(40, ';') + "\r\n" + QByteArray("\xff\xd8\0\0", 4);
    QByteArray big = kHeader;
    while (big.size() < 300000) big += kRecord;
    // A log whose last line end is the last byte of the reader's first chunk of 65536 bytes.
    QByteArray chunk = kHeader;
    while (chunk.size() + 2 * kRecord.size() < 65536) chunk += kRecord;
    const QByteArray tail = ";;;;;;\r\n", head = "2;01.02.2006;12:34:00;20m;SSB;DL1ABC;59;59;;";
    chunk += head + QByteArray(65536 - chunk.size() - head.size() - tail.size(), 'x') + tail;
    const QByteArray nuls(4096, '\0');
    return {
        {"an empty file", "", {}},
        {"only the header", kHeader, {}},
        {"the header and records", kHeader + kRecord + kRecord, {}},
        {"records without a header", kRecord + kRecord, {}},
        {"lines ended by LF alone", "#;Date;UTC\n1;01.02.2006;12:00\n", {}},
        {"a last line without its line end", kHeader + kRecord.left(kRecord.size() - 2), {}},
        {"empty lines between records", kHeader + "\r\n" + kRecord + "\r\n\r\n" + kRecord, {}},
        {"an older header and short records", "#;Date;UTC;Band;Mode;Call\r\n1;01.02.2006;1200;20m;CW;DL1AB\r\n", {}},
        {"a line of one field among records", kHeader + kRecord + "DL1ABC\r\n" + kRecord, {}},
        {"Windows-1252 letters and a tab", kHeader + "1;01.02.2006;;;;;;;;J\xfcrgen\t;M\xfcnchen;;;;;\r\n", {}},
        {"only line ends", "\r\n\r\n", {}},
        {"text without a single separator", "Liebe Grüße\r\naus Berlin\r\n", ENoLogFile::NoSeparator},
        {"one word", "x", ENoLogFile::NoSeparator},
        {"a NUL byte in a record", kHeader + QByteArray("1;01.02.2006;\0;20m", 18) + "\r\n", ENoLogFile::NulByte},
        {"a NUL byte far into a long log", bigWithNul, ENoLogFile::NulByte},
        {"a line of too many fields, then NUL bytes", manyFieldsThenNul, ENoLogFile::NulByte},
        {"a JPEG picture", testutil::EncodeJpeg(testutil::TestPicture(64, 48)), ENoLogFile::NulByte},
        // What a crash leaves: the file grown, the new bytes never written.
        {"NUL bytes after the last complete line", kHeader + kRecord + nuls, ENoLogFile::CrashResidue},
        {"NUL bytes after the header", kHeader + nuls, ENoLogFile::CrashResidue},
        {"NUL bytes after an empty line", kHeader + kRecord + "\r\n" + nuls, ENoLogFile::CrashResidue},
        {"NUL bytes after lines ended by LF alone", "#;Date;UTC\n1;01.02.2006;12:00\n" + nuls, ENoLogFile::CrashResidue},
        {"a long run after a long log", big + QByteArray(200000, '\0'), ENoLogFile::CrashResidue},
        {"a run from the start of the reader's second chunk", chunk + nuls, ENoLogFile::CrashResidue},
        {"a single NUL byte after the last line end", kHeader + kRecord + QByteArray(1, '\0'), ENoLogFile::CrashResidue},
        // NUL bytes that are not at the end of the text.
        {"NUL bytes after a last line without its line end", kHeader + kRecord.left(kRecord.size() - 2) + nuls, ENoLogFile::NulByte},
        {"NUL bytes, then a record", kHeader + kRecord + nuls + kRecord, ENoLogFile::NulByte},
        {"NUL bytes, then a line end", kHeader + kRecord + nuls + "\r\n", ENoLogFile::NulByte},
        {"NUL bytes, then a blank", kHeader + kRecord + nuls + " ", ENoLogFile::NulByte},
        {"only NUL bytes", nuls, ENoLogFile::NulByte},
        {"a NUL byte inside, then a run at the end", kHeader + QByteArray("1;\0;", 4) + "\r\n" + nuls, ENoLogFile::NulByte},
        {"the second chunk begins with a NUL inside a line", chunk.left(chunk.size() - 1) + nuls, ENoLogFile::NulByte},
    };
}

}  // namespace

TEST(NoLogFile, TheRuleOverFilesOfEveryShape) {
    for (const Shape& s : Shapes()) {
        SCOPED_TRACE(s.what);
        testutil::TempAppDir dir;
        dir.write("x.log", s.content);
        TLogFile log(dir.file("x.log"));

        // The check at the end of a sequential read.
        std::optional<ENoLogFile::Reason> seen;
        log.OpenForRead();
        try {
            try {
                for (TDS ds; log.ReadNext(ds);) {}
            } catch (const platform::ERangeError&) {
                log.CheckIsLog();
                throw;
            }
            log.CheckIsLog();
        } catch (const ENoLogFile& e) {
            seen = e.Why();
            EXPECT_EQ(e.FileName(), dir.file("x.log"));
            EXPECT_TRUE(e.Message().startsWith("\"" + dir.file("x.log") + "\" ")) << e.Message().toStdString();
        } catch (const platform::ERangeError&) {
        }
        log.CloseFile();
        EXPECT_EQ(seen, s.refused);

        // The repair (the converter's "Korrigieren", the paper log's range setting): a log is
        // repaired, what a crash left after its last complete line goes, and anything else is
        // refused and left byte for byte, with no copy beside it.
        if (s.refused == ENoLogFile::CrashResidue) {
            QByteArray lines = s.content;
            while (lines.endsWith('\0')) lines.chop(1);
            dir.write("y.log", lines);
            TLogFile(dir.file("y.log")).Repair();
            EXPECT_NO_THROW(log.Repair());
            EXPECT_EQ(dir.read("x.log"), dir.read("y.log")) << "every complete line kept, the NUL bytes gone";
            EXPECT_FALSE(dir.read("x.log").contains('\0'));
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"x.log", "y.log"}));
            log.OpenForRead();
            for (TDS ds; log.ReadNext(ds);) {}
            EXPECT_NO_THROW(log.CheckIsLog()) << "and what the repair wrote is a log";
            log.CloseFile();
        } else if (s.refused) {
            try {
                log.Repair();
                ADD_FAILURE() << "the repair must refuse it";
            } catch (const ENoLogFile& e) {
                EXPECT_EQ(e.Why(), *s.refused);
            }
            EXPECT_EQ(dir.read("x.log"), s.content);
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"x.log"});
        } else {
            EXPECT_NO_THROW(log.Repair());
            EXPECT_NO_THROW(log.Repair()) << "and what the repair wrote is a log";
        }
    }
}

TEST(NoLogFile, WhatTheProgramWritesIsALog) {
    testutil::TempAppDir dir;
    TLogFile log(dir.file("w.log"));
    log.CreateNew();
    TDS empty;
    log.AppendRecord(empty);  // a record of empty fields is still a line of fields
    TDS ds;
    ds[dsCall] = "DL1AB";
    ds[dsComments] = QString("vor") + QChar(0) + "nach";  // a NUL that came in from elsewhere
    log.AppendRecord(ds);
    EXPECT_FALSE(dir.read("w.log").contains('\0'));
    log.OpenForRead();
    std::vector<TDS> got;
    for (TDS r; log.ReadNext(r);) got.push_back(r);
    EXPECT_NO_THROW(log.CheckIsLog());
    log.CloseFile();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1][dsComments], "vornach");
}

// A log padded with NUL bytes by a crash opens nowhere, and it is no other kind of file: the
// reader stops before them, and its message says what they are and how they go.
TEST(NoLogFile, CrashResidueIsReadUpToItAndTheMessageNamesTheRepair) {
    testutil::TempAppDir dir;
    dir.write("x.log", kHeader + kRecord + kRecord + QByteArray(100, '\0'));
    TLogFile log(dir.file("x.log"));
    log.OpenForRead();
    int records = 0;
    for (TDS ds; log.ReadNext(ds);) ++records;
    EXPECT_EQ(records, 2) << "the NUL bytes are no record";
    EXPECT_THROW(log.CheckIsLog(), ENoLogFile);
    log.CloseFile();
    TDS ds;
    EXPECT_FALSE(log.ReadAt(ds, 3));
    EXPECT_FALSE(log.ReplaceRecord(ds, 3));
    EXPECT_EQ(dir.read("x.log"), kHeader + kRecord + kRecord + QByteArray(100, '\0'));

    EXPECT_EQ(ENoLogFile::Text("/p/x.log", ENoLogFile::CrashResidue, false),
              QString::fromUtf8("\"/p/x.log\" endet nach seiner letzten vollständigen Zeile mit Null-Bytes, die ein Absturz "
                                "dort hinterlassen hat; es wird nicht geöffnet und nichts in es geschrieben. \"Korriegieren\" "
                                "im LogConverter (Menü Tools) entfernt sie und behält jede vollständige Zeile."));
    EXPECT_EQ(ENoLogFile::Text("/p/x.log", ENoLogFile::CrashResidue, true),
              "\"/p/x.log\" ends in NUL bytes after its last complete line, left there by a crash; it is not opened and "
              "nothing is written to it. \"Correct\" in the LogConverter (Tools menu) removes them and keeps every "
              "complete line.");
}

TEST(NoLogFile, TheMessageInBothLanguages) {
    EXPECT_EQ(ENoLogFile::Text("/p/bild.log", ENoLogFile::NulByte, false),
              QString::fromUtf8("\"/p/bild.log\" ist keine Log-Datei (sie enthält Null-Bytes); es wird nichts in sie geschrieben."));
    EXPECT_EQ(ENoLogFile::Text("/p/text.log", ENoLogFile::NoSeparator, true),
              "\"/p/text.log\" is no log file (none of its lines holds a \";\"); nothing is written to it.");
}
