// The ADIF files that other logging programs write import cleanly.
#include "formats/AdifFormat.h"
#include "converter/ConverterOps.h"
#include "platform/fileio.h"
#include "support/testutil.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace converter;

namespace {

// This builds the path of a file in the test data's adif folder.
QString Adif(const char* name) { return testutil::TestDataDir() + "adif/" + name; }

// Counts the records that carry the five required tags with a value, by a plain scan of
// the "<EOR>"-separated text that trusts nothing but the tag names.
int CountQsos(const QString& path) {
    // Upper-casing matches the tag names in any case. Everything up to and including <EOH> is
    // dropped, so tags in the header count for nothing; without <EOH>, the whole text is scanned.
    QByteArray all = platform::ReadWholeFile(path).toUpper();
    const qsizetype eoh = all.indexOf("<EOH>");
    if (eoh >= 0) all = all.mid(eoh + 5);
    int n = 0;
    // Each "<" becomes \x01, each "\x01EOR>" then becomes \x02, and splitting on \x02 gives one
    // piece per record. For example, "<CALL:4>DL9X<EOR>" turns into "\x01CALL:4>DL9X\x02", which
    // splits into "\x01CALL:4>DL9X" and "". The literals are split after \x01 because E, B and C
    // would otherwise be read as further hex digits of the escape.
    for (const QByteArray& rec : all.split('<').join('\x01').replace("\x01" "EOR>", "\x02").split('\x02')) {
        bool ok = true;
        for (const char* tag : {"\x01QSO_DATE:", "\x01TIME_ON:", "\x01" "BAND:", "\x01MODE:", "\x01" "CALL:"})
            if (!rec.contains(tag)) ok = false;
        // The bool adds 1 only when all five tags are present, so a trailing piece without tags
        // adds 0.
        n += ok;
    }
    return n;
}

void ExpectClean(const std::vector<TDS>& recs, const QString& path, const char* file) {
    // What the reader gave before the repair: the repair must have found nothing to move.
    std::vector<TDS> read;
    // The file is read again with the reader alone, keeping only the records that have the
    // required fields, so that each record of the log can be compared with what the reader gave.
    AdifReader reader(platform::ReadWholeFile(path));
    for (TDS ds; reader.Next(ds);)
        if (AdifReader::HasRequiredFields(ds)) read.push_back(ds);
    ASSERT_EQ(read.size(), recs.size());
    // A band is digits and dots followed by m, cm or mm, as in "20m" or "70cm", or the word
    // "submm".
    static const QRegularExpression call("^[A-Z0-9/]+$"), band("^([0-9.]+(m|cm|mm)|submm)$"),
        date(R"(^\d\d\.\d\d\.\d\d\d\d$)"), time(R"(^\d\d:\d\d:\d\d$)");
    for (size_t i = 0; i < recs.size(); ++i) {
        const TDS& ds = recs[i];
        // The numbers run from 1 in file order, so record i must be number i + 1.
        ASSERT_EQ(ds[dsNr], QString::number(i + 1)) << file;
        EXPECT_TRUE(call.match(ds[dsCall]).hasMatch()) << file << " " << i << " call " << ds[dsCall].toStdString();
        EXPECT_TRUE(band.match(ds[dsBand]).hasMatch()) << file << " " << i << " band " << ds[dsBand].toStdString();
        EXPECT_TRUE(date.match(ds[dsDate]).hasMatch()) << file << " " << i << " date " << ds[dsDate].toStdString();
        EXPECT_TRUE(time.match(ds[dsUtc]).hasMatch()) << file << " " << i << " time " << ds[dsUtc].toStdString();
        // These fields must hold no whitespace and no angle brackets left over from the tags.
        for (int f : {dsMode, dsRstTx, dsRstRx, dsDok, dsLocator, dsTxPwr, dsQslOut, dsQslIn})
            EXPECT_FALSE(ds[f].contains(QRegularExpression("[\\s<>]"))) << file << " " << i << " field " << f << " " << ds[f].toStdString();
        EXPECT_EQ(ds[dsDate], read[i][dsDate]) << file << " " << i;
        EXPECT_EQ(ds[dsUtc], read[i][dsUtc]) << file << " " << i;
        QString comments = read[i][dsComments];
        // The expected comments are the reader's, with every line break as CR LF and every ';'
        // removed, since ';' separates the fields of a log line.
        comments.replace("\r\n", "\n").replace('\n', "\r\n").remove(';');
        EXPECT_EQ(ds[dsComments], comments) << file << " " << i;
    }
}

}  // namespace

TEST(RealAdif, EachFileImportsCleanly) {
    struct Case { const char* file; int records; };
    // A count of 0 fixes no number; such a file is still checked against the scan's count.
    const Case cases[] = {
        {"ADIF_316_test_QSOs_2025_08_27.adi", 0}, {"lotwreport.adi", 438}, {"qrz.adi", 931},
        {"Log4OM.adi", 122}, {"skcc-logger.adi", 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        testutil::TempAppDir dir;
        const ImportResult r = ImportAdif(Adif(c.file), dir.file("t.log"));
        const auto recs = testutil::ReadAllRecords(dir.file("t.log"));
        // The target is new, so the number appended equals the number of records in the log.
        EXPECT_EQ(int(recs.size()), r.appended);
        EXPECT_EQ(r.appended, CountQsos(Adif(c.file)));
        if (c.records) {
            EXPECT_EQ(r.appended, c.records);
        }
        ExpectClean(recs, Adif(c.file), c.file);
    }
}

TEST(RealAdif, SpotChecks) {
    testutil::TempAppDir dir;
    ImportAdif(Adif("qrz.adi"), dir.file("q.log"));
    bool found = false;
    for (const TDS& ds : testutil::ReadAllRecords(dir.file("q.log")))
        if (ds[dsName] == QString::fromUtf8("H\xc3\xa9lio De Oliveira Alve")) found = true;
    EXPECT_TRUE(found);

    ImportAdif(Adif("lotwreport.adi"), dir.file("l.log"));
    const auto lotw = testutil::ReadAllRecords(dir.file("l.log"));
    ASSERT_FALSE(lotw.empty());
    // The first LoTW record checks the conversion of date and time to the log's forms, and the
    // mapping of the confirmation date to QSL in.
    EXPECT_EQ(lotw[0][dsCall], "N5ILQ");
    EXPECT_EQ(lotw[0][dsBand], "20m");
    EXPECT_EQ(lotw[0][dsDate], "02.06.2022");
    EXPECT_EQ(lotw[0][dsUtc], "18:20:54");
    EXPECT_EQ(lotw[0][dsQslIn], "02.06.2022");
    EXPECT_EQ(lotw[0][dsLocator], "EM15");

    ImportAdif(Adif("skcc-logger.adi"), dir.file("s.log"));
    const auto skcc = testutil::ReadAllRecords(dir.file("s.log"));
    ASSERT_FALSE(skcc.empty());
    EXPECT_EQ(skcc[0][dsComments], "SKCC: 16569S - Tom - NY I was K3Y/9");
    EXPECT_EQ(skcc[0][dsTxPwr], "100W");
    EXPECT_EQ(skcc[0][dsQth], "Clayton");
}

TEST(RealAdif, LineEndsChangedAfterWriting) {
    testutil::TempAppDir dir;
    ImportAdif(Adif("ADIF_316_test_QSOs_2025_08_27.adi"), dir.file("crlf.log"));
    // This is the same test file with LF line ends instead of CR LF.
    ImportAdif(Adif("ADIF_316_test_QSOs_2025_08_27.lf.adi"), dir.file("lf.log"));
    const auto a = testutil::ReadAllRecords(dir.file("crlf.log")), b = testutil::ReadAllRecords(dir.file("lf.log"));
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        TDS x = a[i], y = b[i];
        for (int f = 1; f <= kTdsFields; ++f) {
            x[f].replace("\r\n", "\n");
            // Both spellings of a line break, CR LF and the text #13#10, are folded into LF on
            // each side, so only the record contents are compared.
            x[f].replace("#13#10", "\n");
            y[f].replace("\r\n", "\n");
            y[f].replace("#13#10", "\n");
        }
        EXPECT_EQ(x, y) << i;
    }
}
