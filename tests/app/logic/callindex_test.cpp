// The call index finds, for every query, exactly the row the scan of all rows finds.
#include "app/logic/dupcheck.h"
#include "platform/codec.h"

#include "testutil.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace kivo;

namespace {

// The records through an index built as the log list builds it: each call as the log's bytes.
class IndexedRows : public TRecordRows {
public:
    explicit IndexedRows(const std::vector<TDS>& records) : TRecordRows(records) {
        for (const TDS& ds : records) {
            const QByteArray call = platform::ToAnsi(ds[dsCall]);
            index_.Add(std::string_view(call.constData(), size_t(call.size())));
        }
    }
    int FirstCandidate(QStringView call) const override { return index_.First(call); }
    int NextCandidate(int row) const override { return index_.Next(row); }
    const TCallIndex& Index() const { return index_; }

private:
    TCallIndex index_;
};

TDS Qso(const QString& call, const QString& band, const QString& mode, const QString& date) {
    TDS ds;
    ds[dsCall] = call;
    ds[dsBand] = band;
    ds[dsMode] = mode;
    ds[dsDate] = date;
    return ds;
}

}  // namespace

TEST(CallIndex, FindsWhatTheScanFinds) {
    // Calls that differ in ASCII case only, in letters beyond ASCII (whose case is not
    // folded), in a blank at the end, and ones the code page cannot hold ("?" in the file).
    const QStringList calls = {"DL1ABC", "dl1abc", "Dl1AbC", "DL1ABC ", "DL1AB", "", "X",
                               QString::fromLatin1("\xD6Z1A"), QString::fromLatin1("\xF6z1a"), "DL?A",
                               QString::fromUtf8("DL€A"), "OE1ZZ/P", "oe1zz/p"};
    const QStringList queries = calls + QStringList{QString::fromUtf8("DLΩA"), "dl?a", "ZZ9ZZZ", "oe1zz/P", "x "};
    const QStringList bands = {"20m", "20M", "40m"}, modes = {"SSB", "ssb", "CW"}, dates = {"01.12.2026", "02.12.2026"};
    QRandomGenerator rng(7);
    std::vector<TDS> log;
    for (int i = 0; i < 3000; ++i)
        log.push_back(Qso(calls[rng.bounded(int(calls.size()))], bands[rng.bounded(3)], modes[rng.bounded(3)],
                          dates[rng.bounded(2)]));
    const TRecordRows scan(log);
    const IndexedRows indexed(log);
    int found = 0;
    for (const QString& call : queries)
        for (unsigned mask = 0; mask < 8; ++mask)
            for (const QString& band : bands)
                for (const QString& mode : modes)
                    for (const QString& date : dates) {
                        const DupQuery q{call, band, mode, date, mask};
                        const int expected = FindDuplicate(scan, q);
                        ASSERT_EQ(FindDuplicate(indexed, q), expected)
                            << call.toStdString() << " " << band.toStdString() << " " << mode.toStdString() << " "
                            << date.toStdString() << " mask " << mask;
                        found += expected > 0;
                    }
    EXPECT_GT(found, 1000) << "the table finds rows, not only misses";
    // One number a row and a few slots a distinct call.
    EXPECT_LT(indexed.Index().MemoryBytes(), qint64(log.size()) * 4 + 64 * 1024);
}

TEST(CallIndex, RowsOfACallComeInTheirOrder) {
    std::vector<TDS> log;
    for (int i = 0; i < 5000; ++i) log.push_back(Qso(QString("DL%1X").arg(i % 700), "20m", "SSB", "01.12.2026"));
    const IndexedRows rows(log);
    std::vector<int> seen;
    for (int r = rows.FirstCandidate(u"dl5x"); r > 0; r = rows.NextCandidate(r)) seen.push_back(r);
    std::vector<int> expected;
    for (int i = 0; i < 5000; ++i)
        if (i % 700 == 5) expected.push_back(i + 1);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(rows.FirstCandidate(u"DL700X"), 0);
    TCallIndex empty;
    EXPECT_EQ(empty.First(u"DL1ABC"), 0);
}
