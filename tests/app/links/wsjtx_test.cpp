// The WSJT-X link's readers on the table of datagrams (tests/data/wsjtx): what each gives, and
// the mask's values a QSO becomes.
#include "app/links/WsjtxQso.h"
#include "app/logic/wsjtxwire.h"
#include "wsjtx_support.h"

#include "testutil.h"

#include <gtest/gtest.h>

using namespace wsjtx;

namespace {
// Maps each reject to the name the table's reason word uses, so the test can compare strings. "?"
// covers a value outside the listed enumerators.
const char* RejectName(TReject r) {
    switch (r) {
    case TReject::None: return "None";
    case TReject::TooLong: return "TooLong";
    case TReject::TooShort: return "TooShort";
    case TReject::BadMagic: return "BadMagic";
    case TReject::BadSchema: return "BadSchema";
    case TReject::UnknownType: return "UnknownType";
    case TReject::NotTaken: return "NotTaken";
    case TReject::Truncated: return "Truncated";
    case TReject::LengthPastEnd: return "LengthPastEnd";
    case TReject::NullValue: return "NullValue";
    case TReject::BadTime: return "BadTime";
    case TReject::NoAdifRecord: return "NoAdifRecord";
    }
    return "?";
}

// The table's local times were sent in UTC+2 (summer time in central Europe).
constexpr double kLocalOffsetDays = -2.0 / 24.0;

// Rows marked for the ADIF port go to the ADIF reader. The rest go to the binary reader with the
// table's offset of -2/24 days.
TReadResult Read(const TDatagramCase& c) {
    return c.adifPort ? ReadAdifDatagram(c.bytes) : ReadDatagram(c.bytes, kLocalOffsetDays);
}
}  // namespace

// At least 30 rows are required, so a table that failed to load cannot pass with nothing checked.
// A reject must carry the expected reason and no QSO, and it must have a text in both modes. A
// taken row checks type and id. A QSO row compares only the mask values its row names.
TEST(WsjtxWire, EveryDatagramOfTheTable) {
    const std::vector<TDatagramCase> table = DatagramTable();
    ASSERT_GE(table.size(), 30u);
    for (const TDatagramCase& c : table) {
        SCOPED_TRACE(c.name.toStdString());
        const TReadResult r = Read(c);
        if (c.outcome == "reject") {
            EXPECT_EQ(RejectName(r.reject), c.reason.toStdString());
            EXPECT_FALSE(r.datagram.qso.has_value()) << "never half a QSO";
            EXPECT_FALSE(RejectText(r.reject, r.field, false).isEmpty());
            EXPECT_FALSE(RejectText(r.reject, r.field, true).isEmpty());
            continue;
        }
        // ASSERT rather than EXPECT, so no fields are read from a failed read. The failure message
        // shows the reject's text.
        ASSERT_TRUE(r.ok()) << RejectText(r.reject, r.field, true).toStdString();
        if (c.outcome == "taken") {
            EXPECT_EQ(r.datagram.type, c.expect.value("type").toUInt());
            EXPECT_EQ(r.datagram.id, c.expect.value("id"));
            EXPECT_FALSE(r.datagram.qso.has_value());
            continue;
        }
        ASSERT_EQ(c.outcome, "qso");
        ASSERT_TRUE(r.datagram.qso.has_value());
        const kivo::MaskValues v = links::MaskValuesOf(*r.datagram.qso);
        // Comments go through CrLfBreaks because the table writes their line breaks as "|", which
        // the loader turns into CRLF.
        const std::pair<const char*, QString> fields[] = {
            {"call", v.call},   {"date", v.date},       {"utc", v.utc},     {"band", v.band},
            {"mode", v.mode},   {"rsttx", v.rstTx},     {"rstrx", v.rstRx}, {"locator", v.locator},
            {"name", v.name},   {"pwr", v.txPwr},       {"comments", kivo::CrLfBreaks(v.comments)},
        };
        for (const auto& [key, value] : fields)
            if (c.expect.contains(key)) EXPECT_EQ(value, c.expect.value(key)) << key;
    }
}

// The same contact, sent once as a QSO-logged message and once as a logged ADIF record, must count
// as one QSO. Moving both times by 120 s, or moving the frequency to 7074000 Hz, makes it a
// different QSO.
TEST(WsjtxWire, OneQsoAsQsoLoggedAndAsLoggedAdifIsTheSame) {
    const TReadResult five = ReadDatagram(DatagramCase("qso-logged-schema2-utc").bytes, 0);
    const TReadResult twelve = ReadDatagram(DatagramCase("logged-adif-same-qso").bytes, 0);
    ASSERT_TRUE(five.datagram.qso && twelve.datagram.qso);
    EXPECT_TRUE(SameQso(*five.datagram.qso, *twelve.datagram.qso));
    TLinkQso later = *twelve.datagram.qso;
    later.on = later.on.addSecs(120);
    later.off = later.off.addSecs(120);
    EXPECT_FALSE(SameQso(*five.datagram.qso, later)) << "the next QSO with the same station";
    TLinkQso otherBand = *twelve.datagram.qso;
    otherBand.txHz = 7074000;
    EXPECT_FALSE(SameQso(*five.datagram.qso, otherBand));
}

// Every shorter prefix of four good datagrams, from 0 bytes up to one byte short, must be either
// rejected without any QSO or read as a complete message. Any QSO read must still carry the call
// DL1ABC.
TEST(WsjtxWire, EveryCutOfAGoodDatagramGivesAllOrNothing) {
    for (const char* name : {"qso-logged-schema2-utc", "logged-adif-same-qso", "status-schema2", "heartbeat-schema3"}) {
        const QByteArray whole = DatagramCase(name).bytes;
        for (qsizetype n = 0; n < whole.size(); ++n) {
            const TReadResult r = ReadDatagram(whole.left(n), 0);
            if (!r.ok()) {
                EXPECT_FALSE(r.datagram.qso.has_value()) << name << " cut at " << n;
                continue;
            }
            // A cut at a field boundary behind the fields a message needs reads as an older
            // sender's datagram: the QSO it gives is the whole one's, less its last fields.
            if (r.datagram.qso) EXPECT_EQ(r.datagram.qso->call, "DL1ABC") << name << " cut at " << n;
        }
    }
}

TEST(WsjtxWire, OversizedAndOddInput) {
    QByteArray big = DatagramCase("logged-adif-same-qso").bytes;
    // A good datagram padded by kMaxDatagram bytes must be refused as TooLong, as must an ADIF
    // datagram one byte past the limit, before any field is read.
    big.append(QByteArray(kMaxDatagram, ' '));
    EXPECT_EQ(ReadDatagram(big, 0).reject, TReject::TooLong);
    EXPECT_EQ(ReadAdifDatagram(QByteArray(kMaxDatagram + 1, '<')).reject, TReject::TooLong);
    EXPECT_EQ(ReadDatagram(QByteArray(), 0).reject, TReject::TooShort);
    // Month 13 fails the date check as BadTime. A tag header cut before its '>' is Truncated.
    EXPECT_EQ(ReadAdifText("<call:6>DL1ABC<qso_date:8>20261301<time_on:4>1000<eor>").reject, TReject::BadTime);
    EXPECT_EQ(ReadAdifText("<call:6>DL1ABC<qso_date:8>20260501<time_on:4").reject, TReject::Truncated);
    // Tag names match in any case and the call is uppercased. FREQ "abcdef" leaves txHz at 0, so
    // the band comes from BAND, with "20M" becoming "20m".
    const TReadResult r = ReadAdifText("<CALL:6>dl1abc<QSO_DATE:8>20260501<TIME_ON:4>1000<FREQ:6>abcdef<BAND:3>20M<EOR>");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.datagram.qso->call, "DL1ABC");
    EXPECT_EQ(r.datagram.qso->txHz, 0) << "an unreadable frequency leaves the band to BAND";
    EXPECT_EQ(links::MaskValuesOf(*r.datagram.qso).band, "20m");
}

// A bare number gets "W" appended, a blank before the unit is dropped and a lowercase w is raised.
// The decimal point becomes a comma, so "0.5" becomes "0,5W". Empty input stays empty, and "QRP"
// is kept as written.
TEST(WsjtxWire, PowerAsTheLogWritesIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"100", "100W"}, {"100 W", "100W"}, {"5w", "5W"}, {"0.5", "0,5W"}, {"", ""}, {"QRP", "QRP"}, {"1e400", "1E400"},
    };
    for (const auto& [sent, logged] : cases) EXPECT_EQ(links::LogPower(sent), logged) << sent;
}
