// The evaluation filter and the DOK, DXCC and locator evaluations on real log files.
#include "app/logic/dokeval.h"
#include "app/logic/dxcceval.h"
#include "app/logic/evalfilter.h"
#include "app/logic/locatoreval.h"
#include "logfile/LogAppend.h"
#include "platform/codec.h"
#include "platform/exceptions.h"

#include "testutil.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace platform;

namespace {

struct Q {
    QString nr = "1";
    QString call = "DL1ABC";
    QString dok;
    QString locator;
    QString qslIn;
    QString band = "20m";
    QString mode = "SSB";
    QString date = "05.03.2024";
    QString utc = "13:05:00";

    Q& Nr(const QString& v) { nr = v; return *this; }
    Q& Call(const QString& v) { call = v; return *this; }
    Q& Dok(const QString& v) { dok = v; return *this; }
    Q& Loc(const QString& v) { locator = v; return *this; }
    Q& Card() { qslIn = "10.04.2024"; return *this; }
};
Q Dok(const QString& v) { return Q().Dok(v); }
Q Call(const QString& v) { return Q().Call(v); }
Q Loc(const QString& v) { return Q().Loc(v); }

// Builds the log record for one QSO from its fields. RST and power are the same fixed values for
// every QSO, so only the fields that Q carries can make QSOs differ.
TDS Record(const Q& q) {
    TDS ds;
    ds[dsNr] = q.nr;
    ds[dsDate] = q.date;
    ds[dsUtc] = q.utc;
    ds[dsBand] = q.band;
    ds[dsMode] = q.mode;
    ds[dsCall] = q.call;
    ds[dsRstTx] = "59";
    ds[dsRstRx] = "57";
    ds[dsDok] = q.dok;
    ds[dsLocator] = q.locator;
    ds[dsTxPwr] = "100W";
    ds[dsQslIn] = q.qslIn;
    return ds;
}

// A log file in a temporary folder; QSOs numbered in order unless they carry a number.
class EvalLog {
public:
    // dir_ is declared before log_, and members are initialised in declaration order. That is why
    // dir_ already exists when log_'s initialiser calls dir_.file. Swapping the two declarations
    // would build the log from an unconstructed folder.
    explicit EvalLog(std::vector<Q> qsos) : log_(dir_.file("test.log")) {
        log_.CreateNew();
        int n = 0;
        for (Q& q : qsos) {
            ++n;
            // "1" is Q's default, so any QSO still holding it takes its position in the list. The
            // third QSO becomes "3". A number set on purpose, such as "x", stays as it is.
            if (q.nr == "1") q.nr = QString::number(n);
            log_.AppendRecord(Record(q));
        }
    }
    TLogFile& log() { return log_; }
    const testutil::TempAppDir& dir() const { return dir_; }

private:
    // Must stay declared above log_, since log_ is built from a path inside this folder.
    testutil::TempAppDir dir_;
    TLogFile log_;
};

// ---- InDelimitedText ------------------------------------------------------------------------

TEST(EvalFilter, DelimitedTextSplitsAsThePlatformsStringList) {
    // The cases pin the splitting rules. Spaces and tabs separate items like commas do, and
    // whitespace around an item is trimmed. Adjacent or edge commas keep empty items. Quotes group
    // text with spaces, and a doubled quote inside quotes gives one quote. Text after a closing
    // quote starts a new item, and an unclosed quote runs to the end.
    const struct {
        const char* text;
        QStringList items;
    } cases[] = {
        {"20m,40m", {"20m", "40m"}},
        {"20m 40m", {"20m", "40m"}},
        {"  20m ,  40m  ", {"20m", "40m"}},
        {"", {}},
        {"   ", {}},
        {"20m,,40m", {"20m", "", "40m"}},
        {"20m,", {"20m", ""}},
        {",20m", {"", "20m"}},
        {"\"2 m\",70cm", {"2 m", "70cm"}},
        {"\"a\"\"b\",c", {"a\"b", "c"}},
        {"\"a\"b,c", {"a", "b", "c"}},
        {"\"open", {"open"}},
        {"a\tb", {"a", "b"}},
    };
    // The input text goes into the failure message, so a failing case names itself.
    for (const auto& c : cases) EXPECT_EQ(SplitDelimitedText(c.text, u','), c.items) << c.text;
}

TEST(EvalFilter, InDelimitedTextMatchesWholeItemsInUpperCase) {
    // "*" anywhere in the list matches any value, even when quoted. Otherwise a value must equal a
    // whole item ignoring case, after trimming: "2" does not match "20m". An empty value matches
    // only if the list holds an empty item.
    const struct {
        const char* list;
        const char* value;
        bool in;
    } cases[] = {
        {"*", "20m", true},
        {"40m,*", "20m", true},
        {"", "20m", false},
        {"20M", "20m", true},
        {"2", "20m", false},
        {"20m 40m", "40m", true},
        {"20m,40m", " 40m ", true},
        {"20m,,40m", "", true},   // the empty item holds an empty band
        {"20m", "", false},
        {"ssb,cw", "CW", true},
        {"\"*\"", "x", true},
    };
    for (const auto& c : cases) EXPECT_EQ(InDelimitedText(c.list, c.value, u','), c.in) << c.list << " / " << c.value;
}

// ---- the filter -------------------------------------------------------------------------------

TEST(EvalFilter, NumberAndDateBounds) {
    // The number bounds are inclusive. With 5..7, QSOs 5 and 7 pass, and 4 and 8 do not.
    EvalFilter f;
    f.startNumber = "5";
    f.stopNumber = "7";
    const EvalFilterTest dxcc(f, EvalKind::Dxcc);
    auto nr = [](const char* n) { Q q; q.nr = n; return Record(q); };
    EXPECT_FALSE(dxcc.Passes(nr("4")));
    EXPECT_TRUE(dxcc.Passes(nr("5")));
    EXPECT_TRUE(dxcc.Passes(nr("7")));
    EXPECT_FALSE(dxcc.Passes(nr("8")));

    // A start above the stop leaves an empty range, so no number passes.
    f.startNumber = "5";
    f.stopNumber = "3";
    EXPECT_FALSE(EvalFilterTest(f, EvalKind::Dxcc).Passes(nr("4")));
    EXPECT_FALSE(EvalFilterTest(f, EvalKind::Dxcc).Passes(nr("5")));

    // The start values: dates from 02.01.1800 to 01.01.2200 pass the DOK and DXCC test.
    const EvalFilterTest start(EvalFilter(), EvalKind::Dxcc);
    // A default filter bounds the date. The last day that passes is 01.01.2200, and the next day
    // fails.
    auto dated = [](const char* d) { Q q; q.date = d; return Record(q); };
    EXPECT_TRUE(start.Passes(dated("02.01.1800")));
    EXPECT_TRUE(start.Passes(dated("01.01.2200")));
    EXPECT_FALSE(start.Passes(dated("02.01.2200")));
}

TEST(EvalFilter, LocatorComparesDatePlusUtcTheOthersTheDateAlone) {
    EvalFilter f;
    // The window runs from 12:00 to 14:00 on 05.03.2024.
    f.start = EncodeDate(2024, 3, 5) + EncodeTime(12, 0, 0);
    f.stop = EncodeDate(2024, 3, 5) + EncodeTime(14, 0, 0);
    Q q;
    q.locator = "JO62QM";
    q.dok = "D01";
    q.utc = "13:05:00";
    // The locator evaluation adds the QSO's UTC to its date. 13:05 falls inside the window, while
    // the DOK test sees only the date at midnight.
    EXPECT_TRUE(EvalFilterTest(f, EvalKind::Locator).Passes(Record(q)));
    EXPECT_FALSE(EvalFilterTest(f, EvalKind::Dok).Passes(Record(q)));  // 05.03.2024 00:00 is before the start
    // One second after the stop is outside, so the stop bound is inclusive at most to the second.
    q.utc = "14:00:01";
    EXPECT_FALSE(EvalFilterTest(f, EvalKind::Locator).Passes(Record(q)));
}

// The start number "x" cannot be converted. DOK and locator still return false without throwing,
// because the QSO's empty field rejects it first. DXCC has no such field to check, so it reaches
// the conversion and throws.
TEST(EvalFilter, EmptyDokOrLocatorSkipsBeforeAnyConversion) {
    EvalFilter f;
    f.startNumber = "x";
    Q q;  // no DOK, no locator
    q.nr = "kein";
    EXPECT_FALSE(EvalFilterTest(f, EvalKind::Dok).Passes(Record(q)));
    EXPECT_FALSE(EvalFilterTest(f, EvalKind::Locator).Passes(Record(q)));
    EXPECT_THROW(EvalFilterTest(f, EvalKind::Dxcc).Passes(Record(q)), EConvertError);

    // With a valid start, the QSO's own number "kein" is now the value that fails to convert.
    f.startNumber = "1";
    EXPECT_THROW(EvalFilterTest(f, EvalKind::Dxcc).Passes(Record(q)), EConvertError);  // the QSO's number
    q.nr = "3";
    // 31 February is no date, so the date conversion throws.
    q.date = "31.02.2024";
    EXPECT_THROW(EvalFilterTest(f, EvalKind::Dxcc).Passes(Record(q)), EConvertError);
    q.date = "05.03.2024";
    // The hour 25 is invalid, but DXCC never reads the time, so only the locator evaluation
    // throws.
    q.utc = "25:00:00";
    q.locator = "JO62";
    EXPECT_TRUE(EvalFilterTest(f, EvalKind::Dxcc).Passes(Record(q)));  // only the locator evaluation reads UTC
    EXPECT_THROW(EvalFilterTest(f, EvalKind::Locator).Passes(Record(q)), EConvertError);
    // A number that fails the range is not read further: the date is never converted.
    f.startNumber = "9";
    q.date = "kein Datum";
    EXPECT_FALSE(EvalFilterTest(f, EvalKind::Dxcc).Passes(Record(q)));
}

TEST(EvalFilter, ListsDecideAfterTheRanges) {
    EvalFilter f;
    // The default band 20m is not in "40m", so the QSO fails even though the modes list is "*".
    f.bands = "40m";
    f.modes = "*";
    Q q;
    EXPECT_FALSE(EvalFilterTest(f, EvalKind::Dxcc).Passes(Record(q)));
    f.bands = "20m,40m";
    // The band now passes, but SSB is not in "CW". The last case shows that space-separated,
    // lower-case items match.
    f.modes = "CW";
    EXPECT_FALSE(EvalFilterTest(f, EvalKind::Dxcc).Passes(Record(q)));
    f.modes = "cw ssb";
    EXPECT_TRUE(EvalFilterTest(f, EvalKind::Dxcc).Passes(Record(q)));
}

// ---- DOK --------------------------------------------------------------------------------------

TEST(DokEvaluation, WorkedThenConfirmedInEitherOrderAndCaseDistinct) {
    // Every QSO carries a received card except the "worked" ones. A01 is worked twice and then
    // confirmed, and B02 is confirmed and then worked again. Both end up confirmed, since a later
    // QSO without a card does not undo a card. c03 and C03 count as two DOKs, and the empty DOK is
    // skipped.
    EvalLog log({Dok("A01"), Dok("A01"), Dok("A01").Card(),  // worked twice, then card
                 Dok("B02").Card(), Dok("B02"),  // card first
                 Dok("c03"), Dok("C03"),  // two DOKs
                 Dok("")});
    DokEvalResult r;
    DokEvaluate(log.log(), EvalFilter(), r);
    // worked holds only unconfirmed DOKs. The expected order puts C03 before c03, although c03 was
    // logged first.
    EXPECT_EQ(r.worked, (QStringList{"C03", "c03"}));
    EXPECT_EQ(r.confirmed, (QStringList{"A01", "B02"}));
    // Total counts worked plus confirmed: 2 + 2 = 4.
    EXPECT_EQ(r.Total(), 4);
    // EvalResultLine joins its text and number arguments into one line.
    EXPECT_EQ(EvalResultLine("Es wurden ", r.Total(), " DOKs gearbeitet, davon ", int(r.confirmed.size()), " best\u00e4tigt."),
              "Es wurden 4 DOKs gearbeitet, davon 2 best\u00e4tigt.");
}

TEST(DokEvaluation, SortsWithoutRegardToCaseAndFindsNothingOutsideTheFilter) {
    // The expected order ignores case: a02, A10, b05, Z99.
    EvalLog log({Dok("Z99"), Dok("b05"), Dok("A10"), Dok("a02")});
    DokEvalResult r;
    DokEvaluate(log.log(), EvalFilter(), r);
    EXPECT_EQ(r.worked, (QStringList{"a02", "A10", "b05", "Z99"}));

    // An empty bands list matches no band, so no QSO passes. The second call also shows that r is
    // emptied rather than added to.
    EvalFilter none;
    none.bands = "";
    DokEvaluate(log.log(), none, r);
    EXPECT_TRUE(r.worked.isEmpty());
    EXPECT_TRUE(r.confirmed.isEmpty());
}

TEST(DokEvaluation, AConversionErrorKeepsWhatWasFoundAndClosesTheLog) {
    // The fourth QSO's number "x" throws. By then Z01 has been confirmed by its card, and B01 is
    // worked.
    EvalLog log({Dok("Z01"), Dok("B01"), Dok("Z01").Card(), Q().Nr("x").Dok("C01"), Dok("D01")});
    DokEvalResult r;
    EXPECT_THROW(DokEvaluate(log.log(), EvalFilter(), r), EConvertError);
    // What was found before the throw stays in r.
    EXPECT_EQ(r.worked, QStringList{"B01"});
    EXPECT_EQ(r.confirmed, QStringList{"Z01"});
    // The same error again, not a failure to open, shows the file was closed after the first
    // throw.
    EXPECT_THROW(DokEvaluate(log.log(), EvalFilter(), r), EConvertError);  // the file opens again
    EXPECT_EQ(r.worked, QStringList{"B01"});
}

TEST(DokInfo, ChapterDistrictAndSpecialDoks) {
    testutil::TempAppDir dir;
    // The test shows that district and website are looked up by the DOK's first letter. B01 takes
    // its district and website from "B". X05 has no district entry, so its district line has no
    // name and its website is empty.
    dir.write("DOK.ini", ToAnsi("[OV]\r\nB01=Augsburg\r\nX05=Ohne Distrikt\r\n[Distrikt]\r\nB=Bayern-Ost\r\n"
                                "[Website]\r\nB=https://b.example/\r\n"));
    const TMemIniFile ini(dir.file("DOK.ini"));
    EXPECT_EQ(DokInfoLines("B01", ini), (QStringList{"B01", "Ortsverband Augsburg", "Distrikt Bayern-Ost", "https://b.example/"}));
    // The test shows DokInfoLines finds "b01" under the key "B01".
    EXPECT_EQ(DokInfoLines("b01", ini)[1], "Ortsverband Augsburg");  // keys without regard to case
    EXPECT_EQ(DokInfoLines("X05", ini), (QStringList{"X05", "Ortsverband Ohne Distrikt", "Distrikt ", ""}));
    // A DOK missing from [OV] yields only the DOK and "Sonder-DOK". A missing file behaves the
    // same way for every DOK.
    EXPECT_EQ(DokInfoLines("SAK", ini), (QStringList{"SAK", "Sonder-DOK"}));
    // B77 has no chapter entry, but the website still comes from its letter.
    EXPECT_EQ(DokWebsite("B77", ini), "https://b.example/");
    const TMemIniFile missing(dir.file("none.ini"));
    EXPECT_EQ(DokInfoLines("B01", missing), (QStringList{"B01", "Sonder-DOK"}));
}

// ---- DXCC -------------------------------------------------------------------------------------

DxccNameLookup FakeDxcc(int* calls = nullptr) {
    // Fake prefix table. OEX maps to the upper-case spelling of Austria to test case-insensitive
    // entities. ZZ maps to an empty name, standing for a call with no entity.
    static const QHash<QString, QString> prefixes = {
        {"DL", "Germany"}, {"OE", "Austria"}, {"F", "France"}, {"OEX", "AUSTRIA"}, {"ZZ", ""}};
    // When a counter is given, each lookup call increments it, so tests can count lookups.
    return [calls](const QString& call) {
        if (calls) ++*calls;
        // Tries the longest prefix first. For "OEX9" it tries OEX9, then OEX, which gives
        // "AUSTRIA". For "OE1A" it tries OE1A and OE1, then gives "Austria" from OE.
        for (qsizetype n = call.size(); n >= 1; --n) {
            const auto it = prefixes.constFind(call.left(n));
            if (it != prefixes.constEnd()) return *it;
        }
        // No prefix matched, as with JA1ABC, so the call gets no entity.
        return QString();
    };
}

std::vector<DxccStateEntry> Entries(std::initializer_list<std::pair<const char*, DxccState>> l) {
    std::vector<DxccStateEntry> v;
    for (const auto& [n, s] : l) v.push_back({n, s});
    return v;
}

TEST(DxccEvaluation, StatesShortCallsAndCaseInsensitiveEntities) {
    // There are ten QSOs. DL and K are reported as short calls, with call and number, and are
    // never looked up, which leaves 8 lookups. ZZ9Z and JA1ABC yield no entity and are dropped.
    // Austria stays worked, while France and Germany each have a card.
    EvalLog log({Call("DL1ABC"), Call("DL2XYZ").Card(),  // worked, then confirmed
                 Call("F5AB").Card(), Call("F6CD"),  // confirmed, stays red
                 Call("OE1A"), Call("OEX9"),  // Austria and AUSTRIA are one
                 Call("DL"), Call("K"),  // two short calls
                 Call("ZZ9Z"), Call("JA1ABC")});  // no entity
    DxccEvaluation ev;
    std::vector<QString> notices;
    int lookups = 0;
    ev.ReadLog(log.log(), EvalFilter(), FakeDxcc(&lookups), [&](const TDS& ds) { notices.push_back(ds[dsCall] + "#" + ds[dsNr]); });
    EXPECT_EQ(notices, (std::vector<QString>{"DL#7", "K#8"}));
    EXPECT_EQ(lookups, 8);  // one lookup per QSO that passes and is long enough
    EXPECT_EQ(ev.Entries(), Entries({{"Austria", dxWorked}, {"France", dxConfirmed}, {"Germany", dxConfirmed}}));
    EXPECT_EQ(ev.Count(dxWorked), 1);
    EXPECT_EQ(ev.Count(dxConfirmed), 2);

    // AddEntities adds unknown names as not worked. "austria" matches the existing Austria
    // ignoring case. The empty name and the second Zambia add nothing, and the result stays
    // sorted.
    ev.AddEntities({"Germany", "austria", "Zambia", "", "Albania", "Zambia"});
    EXPECT_EQ(ev.Entries(), Entries({{"Albania", dxNotWorked}, {"Austria", dxWorked}, {"France", dxConfirmed},
                                     {"Germany", dxConfirmed}, {"Zambia", dxNotWorked}}));
}

TEST(DxccEvaluation, AConfirmationTakesTheSpellingOfItsQso) {
    // OE1A (Austria) has no card, while OEX1 (AUSTRIA) does. The entity takes the confirming QSO's
    // spelling.
    EvalLog log({Call("OE1A"), Call("OEX1").Card()});
    DxccEvaluation ev;
    ev.ReadLog(log.log(), EvalFilter(), FakeDxcc(), {});
    EXPECT_EQ(ev.Entries(), Entries({{"AUSTRIA", dxConfirmed}}));
}

// Names that come back as fresh copies, more of them than are remembered by address, count as
// the same shared names would: one entity however spelled, the last confirmation's spelling.
TEST(DxccEvaluation, ALookupThatCopiesItsNamesCountsAsOneThatSharesThem) {
    // QSOs 1 to 5000 alternate between OEX1 (odd numbers, AUSTRIA) and OE1A (even numbers,
    // Austria). QSO 5001, OE2B, brings the only card and the spelling "Austria". QSO 5002 is a
    // worked DL1ABC.
    testutil::TempAppDir dir;
    TLogFile log(dir.file("test.log"));
    log.CreateNew();
    QByteArray lines;
    for (int n = 1; n <= 5002; ++n) {
        Q q = n <= 5000 ? Call(n % 2 ? "OEX1" : "OE1A") : n == 5001 ? Call("OE2B").Card() : Call("DL1ABC");
        q.nr = QString::number(n);
        // The lines are built in memory and appended in one go, which keeps 5002 QSOs fast to
        // write.
        lines += TLogFile::BuildLine(Record(q)) + "\r\n";
    }
    AppendAndRepair(log, lines);
    const DxccNameLookup shared = FakeDxcc();
    // Building a QString from the raw characters gives each name its own new storage, never shared
    // with the table's string.
    const DxccNameLookup copies = [shared](const QString& call) {
        const QString name = shared(call);
        return QString(name.constData(), name.size());
    };
    // Both lookups must give the same entries: Austria confirmed with its last confirmation's
    // spelling, and Germany worked.
    for (const DxccNameLookup& lookup : {shared, copies}) {
        DxccEvaluation ev;
        ev.ReadLog(log, EvalFilter(), lookup, {});
        EXPECT_EQ(ev.Entries(), Entries({{"Austria", dxConfirmed}, {"Germany", dxWorked}}));
    }
}

TEST(DxccEvaluation, SortsByNameAndDigitWithoutRegardToCase) {
    DxccEvaluation ev;
    // Entries come out sorted ignoring case, so "ALAND" sorts with the A's and "Spain" comes
    // before "St. Kitts".
    ev.AddEntities({"Guinea-Bissau", "guinea", "St. Kitts", "Spain", "ALAND"});
    std::vector<QString> names;
    for (const auto& e : ev.Entries()) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<QString>{"ALAND", "Guinea-Bissau", "guinea", "Spain", "St. Kitts"}));
}

TEST(DxccEvaluation, EntityNamesOfTheCsvAndItsErrors) {
    // The header line is skipped, and the second semicolon field of each line is the name. A line
    // needs at least two semicolons: "no semicolon" and "4;only one" give nothing. "3;;empty"
    // gives an empty name. The last line is read without a trailing line break.
    const QByteArray csv = ToAnsi(
        "Nr;Entity;Rest\r\n1;Germany;EU;x\r\n2;C\u00f4te d'Ivoire;AF\r\n3;;empty\r\nno semicolon\r\n4;only one\r\n5;Last;x");
    EXPECT_EQ(DxccEntityNamesOf(csv), (QStringList{"Germany", "C\u00f4te d'Ivoire", "", "Last"}));
    EXPECT_EQ(DxccEntityNamesOf(QByteArray("only a header")), QStringList{});
    testutil::TempAppDir dir;
    // A missing file throws EInOutError rather than returning an empty list.
    EXPECT_THROW(ReadDxccEntityNames(dir.file("DXCC.csv")), EInOutError);
}

// ---- locator squares --------------------------------------------------------------------------

TEST(LocatorNumbers, ToNrNrToLocatorRingAndHtmlColours) {
    // The expected pairs fit X = 10 × first letter's field + first digit, and Y = 259 − (10 ×
    // second letter's field + second digit). For II00 that gives X = 80 and Y = 259 − 80 = 179.
    // For RR99 it gives X = 179 and Y = 80.
    EXPECT_EQ(LocatorToNr("II00"), (TLocatorNr{80, 179}));
    // Lower case and a subsquare suffix give the same square.
    EXPECT_EQ(LocatorToNr("ii00aa"), (TLocatorNr{80, 179}));
    EXPECT_EQ(LocatorToNr("RR99"), (TLocatorNr{179, 80}));
    EXPECT_EQ(LocatorToNr("AA00"), (TLocatorNr{0, 259}));
    // Fewer than four characters, or a letter where a digit belongs, gives the default TLocatorNr.
    EXPECT_EQ(LocatorToNr("II0"), TLocatorNr{});
    EXPECT_EQ(LocatorToNr("IIx0"), TLocatorNr{});
    EXPECT_EQ(LocatorToNr("II0x"), TLocatorNr{});
    // Only the fields A to R: a character outside them is no square.
    for (const char* odd : {"@A90", "SA00", "AS00", "ZZ99", "[A00", "!!99"})
        EXPECT_EQ(LocatorToNr(odd), TLocatorNr{}) << odd;
    // Non-ASCII letters are rejected even where a case fold would turn them into A to R.
    EXPECT_EQ(LocatorToNr(QString::fromUtf8("\u00f7\u00f700")), TLocatorNr{});
    EXPECT_EQ(LocatorToNr(QString::fromUtf8("\u00e4a00")), TLocatorNr{});
    EXPECT_EQ(LocatorToNr(QString::fromUtf8("\u0131i00")), TLocatorNr{});  // a dotless i is no I
    // Each valid square converts to numbers and back to the same text.
    for (const char* sq : {"II00", "JO62", "AA00", "RR99", "HI80", "IH09"}) {
        const TLocatorNr n = LocatorToNr(sq);
        EXPECT_EQ(NrToLocator(n.X, n.Y), sq);
    }
    // These cases give the ring as the distance in squares plus one. II00AA and II00 share a
    // square, so the ring is "1". IH09 lies one square south of II00, which gives "2", and II20
    // lies two squares east, which gives "3". An invalid square gives an empty ring.
    EXPECT_EQ(LocRing("II00AA", "II00"), "1");
    EXPECT_EQ(LocRing("II00AA", "IH09"), "2");
    EXPECT_EQ(LocRing("II00", "II20"), "3");
    EXPECT_EQ(LocRing("II00", "II0"), "");
    // The colour's low byte becomes the first HTML pair: 0x0A0B0C becomes #0C0B0A.
    EXPECT_EQ(ColorToHtml(kLocNoColour), "#FFFFFF");
    EXPECT_EQ(ColorToHtml(kLocGreen), "#008000");
    EXPECT_EQ(ColorToHtml(kLocRed), "#FF0000");
    EXPECT_EQ(ColorToHtml(kLocBlue), "#0000FF");
    EXPECT_EQ(ColorToHtml(0x0A0B0C), "#0C0B0A");
}

// The table's cells as "text/colour" rows from the top, columns from the left.
std::vector<QStringList> Rows(const TTabellenFelder& t) {
    // The table is a vector of columns, so the row count comes from the first column. Every column
    // is assumed to be that long.
    std::vector<QStringList> rows(t.empty() ? 0 : t[0].size());
    for (const auto& column : t)
        for (size_t r = 0; r < column.size(); ++r)
            rows[r] << column[r].Text + "/" + ColorToHtml(column[r].Colour);
    return rows;
}

// Builds a one-column table holding the entries in the given order.
TTabellenFelder List(std::initializer_list<std::pair<const char*, quint32>> entries) {
    TTabellenFelder l(1);
    for (const auto& [t, c] : entries) l[0].push_back({t, c});
    return l;
}

TEST(LocatorTable, GrowsWestAndNorthAroundTheOwnSquare) {
    TTabellenFelder table;
    // The own square II00 is added in blue. North is on top, so the rows read II01, II00, IH09.
    ASSERT_TRUE(LocatorBuildTable(List({{"II01", kLocGreen}, {"IH09", kLocGreen}}), "II00AA", table, {}));
    EXPECT_EQ(Rows(table), (std::vector<QStringList>{{"II01/#008000"}, {"II00/#0000FF"}, {"IH09/#008000"}}));

    // HI80 lies two squares west of II00. The gap HI90 between them is filled as an uncoloured
    // cell, and columns run from west to east.
    ASSERT_TRUE(LocatorBuildTable(List({{"HI80", kLocGreen}}), "II00AA", table, {}));
    EXPECT_EQ(Rows(table), (std::vector<QStringList>{{"HI80/#008000", "HI90/#FFFFFF", "II00/#0000FF"}}));

    // IJ00 lies ten squares north, so there are 11 rows. II20 lies two squares east, so there are
    // 3 columns. Cells are indexed [column][row]. The square II15 sits in column 1 at row 179 −
    // 174 = 5.
    ASSERT_TRUE(LocatorBuildTable(List({{"IJ00", kLocRed}, {"II20", kLocGreen}}), "II00AA", table, {}));
    ASSERT_EQ(table.size(), 3u);
    ASSERT_EQ(table[0].size(), 11u);
    EXPECT_EQ(table[0][0], (TTabellenZelle{"IJ00", kLocRed}));
    EXPECT_EQ(table[0][10], (TTabellenZelle{"II00", kLocBlue}));
    EXPECT_EQ(table[2][10], (TTabellenZelle{"II20", kLocGreen}));
    EXPECT_EQ(table[1][5], (TTabellenZelle{"II15", kLocNoColour}));
}

TEST(LocatorTable, BadSquaresOwnSquareAndCaseVariants) {
    TTabellenFelder table;
    std::vector<QString> bad;
    auto onBad = [&](const QString& s) { bad.push_back(s); };
    // ii00 and II00 are two list entries but one cell: the later entry's colour, then blue.
    ASSERT_TRUE(LocatorBuildTable(List({{"ii00", kLocGreen}, {"II0", kLocGreen}, {"II01", kLocRed}}), "II00", table, onBad));
    EXPECT_EQ(bad, std::vector<QString>{"II0"});
    EXPECT_EQ(Rows(table), (std::vector<QStringList>{{"II01/#FF0000"}, {"II00/#0000FF"}}));

    bad.clear();
    // An invalid own square makes the build fail and resets the table to one empty cell. It
    // reports no bad square.
    EXPECT_FALSE(LocatorBuildTable(List({{"II01", kLocRed}}), "I", table, onBad));
    EXPECT_EQ(table, OneEmptyCell());
    EXPECT_TRUE(bad.empty());
}

// Two QSOs with the squares "\u00f7\u00f700" and "!!99" made a table of 2132 x 2132 cells: "anzeigen!"
// froze 5 s at 437 MB, "Drucken" 17 s at 2.0 GB with a print file of 227 MB. Now they are named
// as bad squares and the table stays within the real grid (180 x 180 squares at most, a print
// file of 1.6 MB for the two farthest corners).
TEST(LocatorTable, OddSquaresAreNamedAndTheTableStaysInTheGrid) {
    TTabellenFelder table;
    std::vector<QString> bad;
    auto onBad = [&](const QString& s) { bad.push_back(s); };
    const QString odd = QString::fromUtf8("\u00f7\u00f700");
    TTabellenFelder list = List({{"JO61", kLocGreen}, {"!!99", kLocRed}});
    list[0].push_back({odd, kLocGreen});
    // Bad squares are reported in list order and left out of the table. Only JO62, the own square,
    // and JO61 remain.
    ASSERT_TRUE(LocatorBuildTable(list, "JO62QM", table, onBad));
    EXPECT_EQ(bad, (std::vector<QString>{"!!99", odd}));
    EXPECT_EQ(Rows(table), (std::vector<QStringList>{{"JO62/#0000FF"}, {"JO61/#008000"}}));

    // The farthest real squares from either corner: the whole grid and no more.
    for (const char* own : {"AA00", "RR99"}) {
        // Whichever corner is the own square, the table spans exactly 180 by 180. AA00 lands at
        // the bottom left and RR99 at the top right.
        ASSERT_TRUE(LocatorBuildTable(List({{"AA00", kLocGreen}, {"RR99", kLocGreen}}), own, table, {}));
        ASSERT_EQ(table.size(), 180u);
        EXPECT_EQ(table[0].size(), 180u);
        EXPECT_EQ(table[0][179].Text, "AA00");
        EXPECT_EQ(table[179][0].Text, "RR99");
    }
}

TEST(LocatorCollect, SquaresInFirstOrderExactAndRedOnce) {
    // Entries are kept in order of first appearance with exact spelling, trimmed to the square.
    // JO62QM, JO62AA and JO62 share the entry JO62, and its card turns it red. "jo62" is a
    // separate entry. The empty locator is skipped, but II0 is kept as worked. KN05 is red once
    // despite the later QSO without a card.
    EvalLog log({Loc("JO62QM"), Loc("jo62"), Loc("JO62AA").Card(),
                 Loc("JO62"), Loc(""), Loc("II0"),
                 Loc("KN05").Card(), Loc("KN05")});
    TTabellenFelder list;
    LocatorCollect(log.log(), EvalFilter(), list);
    EXPECT_EQ(list, List({{"JO62", kLocRed}, {"jo62", kLocGreen}, {"II0", kLocGreen}, {"KN05", kLocRed}}));
    // worked counts every entry, and confirmed counts the red ones.
    const LocatorCounts n = CountLocators(list);
    EXPECT_EQ(n.worked, 4);
    EXPECT_EQ(n.confirmed, 2);
    EXPECT_EQ(CountLocators(OneEmptyCell()).worked, 0);

    // Every QSO is SSB, so none passes. The list is replaced by one empty column rather than
    // keeping the earlier result.
    EvalFilter mode;
    mode.modes = "CW";
    LocatorCollect(log.log(), mode, list);
    EXPECT_EQ(list, TTabellenFelder(1));
}

// ---- the report -------------------------------------------------------------------------------

QStringList ReportLines(const LocatorReport& r, const TTabellenFelder& list, const TTabellenFelder& table) {
    // The report ends with CRLF, so the split leaves an empty last element, which is removed.
    const QString html = LocatorReportHtml(list, table, r);
    EXPECT_TRUE(html.endsWith("\r\n"));
    QStringList lines = html.split("\r\n");
    lines.removeLast();
    return lines;
}

TEST(LocatorReport, LayoutLineForLineWithEscapedTexts) {
    const TTabellenFelder list = List({{"JO62", kLocRed}, {"A<&>", kLocGreen}});
    TTabellenFelder table;
    LocatorBuildTable(List({{"JO62", kLocRed}}), "JO62", table, {});
    // The first three fields choose list, table and print, as the next test shows. The head text
    // goes out unescaped and the call escaped, followed by "</title>".
    LocatorReport r{true, true, false, "<title>Locator von ", "DL1<B>&"};
    const QStringList lines = ReportLines(r, list, table);
    // The expected lines are 14 head lines, 8 list lines, 1 spacer, 5 table lines and 2 closing
    // lines.
    ASSERT_EQ(lines.size(), 14 + 8 + 1 + 5 + 2);
    EXPECT_EQ(lines[0], "<!doctype html public \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
    EXPECT_EQ(lines[3], "<title>Locator von DL1&lt;B&gt;&amp;</title>");
    EXPECT_EQ(lines[5], "body {margin:2px; color:#000000; background-color:#FFFFFF; font-family: MS Sans Serif, "
                        "sans-serif; font-size:8pt;} ");
    EXPECT_EQ(lines[13], "<body>");
    // List cells carry class "l", and their text is HTML-escaped.
    EXPECT_EQ(lines.mid(14, 8), (QStringList{"<table>", "<tr>", " <td class=\"l\" style=\"background-color:#FF0000\">JO62</td>",
                                             "</tr>", "<tr>", " <td class=\"l\" style=\"background-color:#008000\">A&lt;&amp;&gt;</td>",
                                             "</tr>", "</table>"}));
    EXPECT_EQ(lines[22], "<p>&nbsp;</p>");
    // Table cells have no class.
    EXPECT_EQ(lines.mid(23, 4), (QStringList{"<table>", "<tr>", " <td style=\"background-color:#0000FF\">JO62</td>", "</tr>"}));
    EXPECT_EQ(lines.mid(27), (QStringList{"</table>", "</body>", "</html>"}));
}

TEST(LocatorReport, ListOnlyTableOnlyNeitherAndPrint) {
    const TTabellenFelder list = List({{"JO62", kLocGreen}});
    const TTabellenFelder table = OneEmptyCell();
    const QString head = "<title>L ";
    QStringList listOnly = ReportLines({true, false, false, head, "[Call]"}, list, table);
    EXPECT_EQ(listOnly.mid(13), (QStringList{"<body>", "<table>", "<tr>",
                                             " <td class=\"l\" style=\"background-color:#008000\">JO62</td>", "</tr>",
                                             "</table>", "</body>", "</html>"}));
    QStringList tableOnly = ReportLines({false, true, false, head, "[Call]"}, list, table);
    // The one empty cell renders as an empty white cell.
    EXPECT_EQ(tableOnly.mid(13), (QStringList{"<body>", "<table>", "<tr>", " <td style=\"background-color:#FFFFFF\"></td>",
                                              "</tr>", "</table>", "</body>", "</html>"}));
    QStringList neither = ReportLines({false, false, true, head, "[Call]"}, list, table);
    // Printing adds the onLoad handler to the body. With neither part chosen the body is empty.
    EXPECT_EQ(neither.mid(13), (QStringList{"<body onLoad=\"window.print();\">", "</body>", "</html>"}));
    EXPECT_EQ(neither[3], "<title>L [Call]</title>");
}

}  // namespace
