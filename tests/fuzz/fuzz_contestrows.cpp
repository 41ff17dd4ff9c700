// The contest evaluation's rows made from the log's lines: each line's row straight from its
// bytes is the row of its record, and the evaluation in passes gives the evaluation in turn's
// table, rows and error for any log.
#include "app/logic/contest.h"
#include "fuzzutil.h"

#include <string>

namespace {

TContestLookups Lookups() {
    TContestLookups l;
    l.Dxcc = [](const QString& call, QString& prefix, QString& continent) {
        if (call.contains('!')) throw platform::EConvertError("no entity: " + call);
        prefix = call.left(2);
        continent = call.isEmpty() ? QString() : QString(call.size() % 2 ? "EU" : "NA");
    };
    l.Distance = [](const QString&, const QString& other) { return other.startsWith('X') ? QString() : other.left(2) + " km"; };
    l.DistanceQuiet = [](const QString&, const QString& other) { return !other.startsWith('X'); };
    return l;
}

struct Outcome {
    std::vector<ErgRow> rows;
    int qsos = 0, filled = 0;
    QString error;
    bool operator==(const Outcome&) const = default;
};

Outcome Evaluate(TLogFile& log, const std::vector<TRuleRow>& rules) {
    Outcome o;
    TErgTable table;
    try {
        o.qsos = EvaluateContest(log, rules, "JO31AB", Lookups(), table, &o.filled);
    } catch (const platform::Exception& e) {
        o.error = e.Message();
    }
    o.rows = table.Rows();
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::Bytes(data, size);
    // The first line on its own.
    qsizetype end = bytes.indexOf('\n');
    QByteArray line = bytes.left(end < 0 ? bytes.size() : end);
    if (line.endsWith('\r')) line.chop(1);
    TDS ds;
    if (TLogFile::SplitLine(line.constData(), line.size(), ds)) {
        ErgRow expected, row;
        std::string want, got;
        QString expectedError, error;
        try {
            FillErgRow(expected, ds, "JO31AB", Lookups());
            bool numbers;
            qint32 pkt, mlt;
            TErgTable::EncodeRow(expected, want, numbers, pkt, mlt);
        } catch (const platform::Exception& e) {
            expectedError = e.Message();
        }
        bool quiet = false;
        try {
            quiet = FillErgRowFromLine(std::string_view(line.constData(), size_t(line.size())), (1u << ecPkt) - 1, "JO31AB",
                                       Lookups(), row, got);
        } catch (const platform::Exception& e) {
            error = e.Message();
        }
        // A distance with a message leaves the row to the record (nothing made, nothing raised).
        if (quiet || !error.isEmpty()) FUZZ_CHECK(error == expectedError);
        if (quiet) {
            FUZZ_CHECK(got == want);
            for (int c = 0; c < ecPkt; ++c) FUZZ_CHECK(row[size_t(c)] == expected[size_t(c)]);
        } else {
            FUZZ_CHECK(got.empty());
        }
    }
    // The whole input as the log after its header: a rule whose key reads PKT (and adds
    // nothing) makes the evaluation run in turn.
    const QString path = fuzz::ScratchFile("contest.log");
    fuzz::WriteFile(path, QByteArray(kLogHeader) + "\r\n" + bytes);
    TLogFile log(path);
    const std::vector<TRuleRow> rules = {{"fCall;fBand", "1", "PKT", ""}, {"fPrefix", "2", "MLT", "fMode eq \"CW\""}};
    std::vector<TRuleRow> inTurn = rules;
    inTurn.push_back({"PKT", "1", "", ""});
    FUZZ_CHECK(Evaluate(log, rules) == Evaluate(log, inTurn));
    return 0;
}
