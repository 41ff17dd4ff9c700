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
            EXPECT_TRUE(e.Message().contains("\"" + dir.file("x.log") + "\" ist keine Log-Datei")) << e.Message().toStdString();
        } catch (const platform::ERangeError&) {
        }
        log.CloseFile();
        EXPECT_EQ(seen, s.refused);

        // The repair (the converter's "Korrigieren", the paper log's range setting): a log is
        // repaired, anything else is refused and left byte for byte, with no copy beside it.
        if (s.refused) {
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

TEST(NoLogFile, TheMessageInBothLanguages) {
    EXPECT_EQ(ENoLogFile::Text("/p/bild.log", ENoLogFile::NulByte, false),
              QString::fromUtf8("\"/p/bild.log\" ist keine Log-Datei (sie enthält Null-Bytes); es wird nichts in sie geschrieben."));
    EXPECT_EQ(ENoLogFile::Text("/p/text.log", ENoLogFile::NoSeparator, true),
              "\"/p/text.log\" is no log file (none of its lines holds a \";\"); nothing is written to it.");
}
