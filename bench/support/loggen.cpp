/*
 * Generates reproducible log records from a seeded std::mt19937 and writes or reads whole logs
 * with them. EachRecord is the single source of records: GenerateRecords collects them into a
 * vector, while GenerateLog streams them to a file in chunks of about 1 MiB, so a long log never
 * sits in memory whole. ReadAllRecords is the plain reading baseline, and MostFrequentCall picks a
 * lookup target out of generated records.
 */
#include "loggen.h"

#include "platform/codec.h"

#include <QFile>
#include <cstdlib>
#include <map>
#include <random>

namespace bench {
namespace {
const char* kPrefixes[] = {"DL", "DK", "DJ", "DO", "DF", "G", "M", "F", "ON", "PA", "OE", "HB9", "OK", "SP",
                           "I", "EA", "CT", "LA", "SM", "OH", "OZ", "K", "W", "N", "VE", "JA", "VK", "ZL",
                           "PY", "LU", "ZS", "UA", "R", "YB", "VU", "4X", "SV", "YO", "HA", "S5", "9A"};
const char* kBands[] = {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m", "2m", "70cm"};
const char* kModes[] = {"SSB", "CW", "FM", "RTTY", "PSK31", "FT8", "FT4", "AM", "SSTV"};
const char* kNames[] = {"Hans", "Peter", "J\xfcrgen", "Klaus", "John", "Mike", "Fran\xe7ois", "Jos\xe9", "Bj\xf6rn",
                        "Wolfgang", "Stefan", "Andreas", "Yuki", "Bob", "Michael", "Thomas", "Ren\xe9"};
const char* kQths[] = {"Berlin", "M\xfcnchen", "Hamburg", "K\xf6ln", "London", "Paris", "Wien", "Z\xfcrich",
                       "Tokyo", "Sydney", "New York", "Toronto", "Stockholm", "Madrid", "Lisboa"};
// Three empty entries out of fourteen leave about one record in five without a DOK; kComments does
// the same, and two of its texts carry "\r\n" so that some records hold line breaks.
const char* kDoks[] = {"", "", "", "A01", "B23", "C12", "F11", "G24", "H40", "K01", "L18", "P33", "R09", "Z22"};
const char* kComments[] = {"", "", "", "tnx fer QSO", "nice signal", "QSL via bureau",
                           "first QSO\r\nvery loud\r\n73", "contest", "portable\r\nSOTA DM/BW-001"};

// Each call draws exactly one number from rng, so the order of the Pick calls helps fix which
// records a seed yields.
template <size_t N>
const char* Pick(std::mt19937& rng, const char* (&a)[N]) { return a[rng() % N]; }
}  // namespace

namespace {
// The records one by one, so that a long log is written without all of them in memory.
template <class Fn>
void EachRecord(int count, unsigned seed, Fn fn) {
    // Every field draws from rng in a fixed order; reordering, adding or dropping a draw changes
    // every later record of a seed, in both GenerateRecords and GenerateLog.
    std::mt19937 rng(seed);
    for (int i = 1; i <= count; ++i) {
        TDS ds;
        ds[dsNr] = QString::number(i);
        // Days stop at 28 so that every day and month pair is a real date; draws 3, 4 and 10, for
        // example, give day 4, month 5, year 2000, written "04.05.2000".
        const int day = 1 + int(rng() % 28), month = 1 + int(rng() % 12), year = 1990 + int(rng() % 36);
        ds[dsDate] = QString("%1.%2.%3").arg(day, 2, 10, QChar('0')).arg(month, 2, 10, QChar('0')).arg(year);
        ds[dsUtc] = QString("%1:%2:%3").arg(int(rng() % 24), 2, 10, QChar('0')).arg(int(rng() % 60), 2, 10, QChar('0')).arg(int(rng() % 60), 2, 10, QChar('0'));
        ds[dsBand] = Pick(rng, kBands);
        ds[dsMode] = Pick(rng, kModes);
        QString call = Pick(rng, kPrefixes);
        call += QString::number(rng() % 10);
        // A call is a prefix, one digit and one to three letters, with "/P" on about one in
        // twenty, e.g. "DL1AB/P".
        const int suffixLen = 1 + int(rng() % 3);
        for (int k = 0; k < suffixLen; ++k) call += QChar('A' + int(rng() % 26));
        if (rng() % 20 == 0) call += "/P";
        ds[dsCall] = call;
        ds[dsRstTx] = ds[dsMode] == "CW" ? "599" : "59";
        ds[dsRstRx] = ds[dsRstTx];
        ds[dsDok] = Pick(rng, kDoks);
        ds[dsName] = platform::FromAnsi(QByteArray(Pick(rng, kNames)));
        ds[dsQth] = platform::FromAnsi(QByteArray(Pick(rng, kQths)));
        // Two letters A to R, two digits, then two letters A to X, e.g. "JO62QM".
        ds[dsLocator] = QString("%1%2%3%4%5%6").arg(QChar('A' + int(rng() % 18))).arg(QChar('A' + int(rng() % 18)))
                            .arg(rng() % 10).arg(rng() % 10).arg(QChar('A' + int(rng() % 24))).arg(QChar('A' + int(rng() % 24)));
        // Power runs from 5 to 754 W.
        ds[dsTxPwr] = QString::number(5 + rng() % 750) + "W";
        ds[dsComments] = Pick(rng, kComments);
        // QSL dates copy the record's date, sent on about one record in three and received on
        // about one in four.
        if (rng() % 3 == 0) ds[dsQslOut] = ds[dsDate];
        if (rng() % 4 == 0) ds[dsQslIn] = ds[dsDate];
        fn(std::move(ds));
    }
}
}  // namespace

std::vector<TDS> GenerateRecords(int count, unsigned seed) {
    std::vector<TDS> out;
    out.reserve(size_t(count));
    EachRecord(count, seed, [&](TDS&& ds) { out.push_back(std::move(ds)); });
    return out;
}

// ReadNext refills the same TDS each time; only the count is kept.
int ReadAllRecords(const QString& path) {
    TLogFile log(path);
    TDS ds;
    int n = 0;
    log.OpenForRead();
    while (log.ReadNext(ds)) ++n;
    log.CloseFile();
    return n;
}

void GenerateLog(const QString& path, int count, unsigned seed) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    QByteArray data(kLogHeader);
    data += "\r\n";
    EachRecord(count, seed, [&](TDS&& ds) {
        data += TLogFile::BuildLine(ds);
        data += "\r\n";
        // Once the buffer reaches 1,048,576 bytes it is written and emptied, so memory stays near
        // one chunk whatever count is.
        if (data.size() >= (1 << 20)) {
            if (f.write(data) != data.size()) std::abort();
            data.clear();
        }
    });
    // The last, partly filled chunk is written here; a short write or a failed flush aborts, as
    // does a failed open.
    if (f.write(data) != data.size() || !f.flush()) std::abort();
}

// std::map keeps the calls sorted, and only a strictly larger count replaces the leader, so a tie
// goes to the call that sorts first; no records give an empty call and a count of 0.
QString MostFrequentCall(const std::vector<TDS>& records, int* count) {
    std::map<QString, int> counts;
    for (const TDS& r : records) ++counts[r[dsCall]];
    QString frequent;
    int most = 0;
    for (const auto& [call, c] : counts)
        if (c > most) {
            most = c;
            frequent = call;
        }
    // count may be null when only the call is wanted.
    if (count) *count = most;
    return frequent;
}

}  // namespace bench
