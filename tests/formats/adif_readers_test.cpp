// The three readers of ADIF records side by side: the converter's import, the confirmations'
// report and the WSJT-X link's logged-ADIF datagram, each given the same record with one item
// written in many ways. A row says what each makes of that item. All three read items through
// one tokenizer, so a value is the same in each; what stays a reader's own is how it matches
// names, where its records begin and end, and what the WSJT-X link refuses (a length past the
// end, a tag that never closes). The confirmations and the link once read a value without a
// length as empty and took lengths without the converter's care ("Hans<E", a UTF-8 name cut
// by a length in characters); they read them now as the converter does.
#include "app/logic/confirmations.h"
#include "app/logic/wsjtxwire.h"
#include "formats/AdifFormat.h"

#include <gtest/gtest.h>

namespace {

// The record around the item: what the WSJT-X link needs for a QSO.
const QByteArray kHead = "<CALL:6>DL1ABC<QSO_DATE:8>20260501<TIME_ON:4>1000<BAND:3>20m<MODE:3>FT8";

// The NAME of the first record, or "-" when the reader gives no record ("!" and the reason
// when the WSJT-X reader rejects the text).
QString ByConverter(const QByteArray& data) {
    converter::AdifReader r(data);
    TDS ds;
    return r.Next(ds) && converter::AdifReader::HasRequiredFields(ds) ? ds[dsName] : "-";
}
QString ByConfirmations(const QByteArray& data) {
    const auto recs = confirm::ReadAdifRecords(data);
    return recs.empty() ? "-" : confirm::ItemValue(recs[0], "NAME");
}
QString ByWsjtx(const QByteArray& data) {
    const wsjtx::TReadResult r = wsjtx::ReadAdifDatagram(data);
    if (!r.ok()) return "!" + QString::number(int(r.reject));
    return r.datagram.qso->name;
}

}  // namespace

TEST(AdifReaders, OneItemWrittenInManyWays) {
    const QString truncated = "!" + QString::number(int(wsjtx::TReject::Truncated));
    const QString pastEnd = "!" + QString::number(int(wsjtx::TReject::LengthPastEnd));
    const QString noRecord = "!" + QString::number(int(wsjtx::TReject::NoAdifRecord));
    struct Case {
        const char* what;
        QByteArray text;
        QString converter, confirmations, wsjtx;
    };
    const QString juergen = QString::fromUtf8("J\xc3\xbcrgen");
    const Case cases[] = {
        {"plain", kHead + "<NAME:4>Hans<EOR>", "Hans", "Hans", "Hans"},
        {"lower-case names", kHead + "<name:4>Hans<eor>", "Hans", "Hans", "Hans"},
        {"typed", kHead + "<NAME:4:S>Hans<EOR>", "Hans", "Hans", "Hans"},
        {"blanks after the value", kHead + "<NAME:4>Hans \r\n<EOR>", "Hans", "Hans", "Hans"},
        {"blanks in the value", kHead + "<NAME:5>Hans <EOR>", "Hans ", "Hans ", "Hans"},
        {"a line break in the value", kHead + "<NAME:6>Ha\r\nns<EOR>", "Ha\r\nns", "Ha\r\nns", "Ha\r\nns"},
        {"a < in the value", kHead + "<NAME:6>Ha<b>s<EOR>", "Ha<b>s", "Ha<b>s", "Ha<b>s"},
        {"no length", kHead + "<NAME>Hans<EOR>", "Hans", "Hans", "Hans"},
        {"a length that does not read", kHead + "<NAME:x>Hans<EOR>", "Hans", "Hans", "Hans"},
        {"a length with text after it", kHead + "<NAME:4x>Hans<EOR>", "Hans", "Hans", "Hans"},
        {"a length into the next item", kHead + "<NAME:6>Hans<EOR>", "Hans", "Hans", "Hans"},
        {"a length past the end", kHead + "<NAME:40>Hans<EOR>", "Hans", "Hans", pastEnd},
        {"a specifier that never closes", kHead + "<NAME:4>Hans<EOR", "Hans", "Hans", truncated},
        {"UTF-8 counted in bytes", kHead + "<NAME:7>J\xc3\xbcrgen <EOR>", juergen, juergen, QString::fromUtf8("J\xc3\xbcrgen")},
        {"UTF-8 counted in characters", kHead + "<NAME:6>J\xc3\xbcrgen <EOR>", juergen, juergen, juergen},
        {"Windows-1252", kHead + "<NAME:6>J\xfcrgen<EOR>", juergen, juergen, juergen},
        {"a blank in the name", kHead + "<NAME :4>Hans<EOR>", "", "Hans", "Hans"},
        {"a < in the specifier", kHead + "<NA<NAME:4>Hans<EOR>", "Hans", "Hans", "Hans"},
        {"a header", "Report\r\n<PROGRAMID:4>LoTW<EOH>\r\n" + kHead + "<NAME:4>Hans<EOR>", "Hans", "Hans", "Hans"},
        {"a header item named like a field", "Report <NAME:3>Udo<EOH>" + kHead + "<NAME:4>Hans<EOR>", "Hans", "Hans", "Hans"},
        {"text before, no header end", "Report\r\n" + kHead + "<NAME:4>Hans<EOR>", "-", "Hans", noRecord},
        {"no record end", kHead + "<NAME:4>Hans", "Hans", "Hans", "Hans"},
        {"two records: the first", kHead + "<NAME:4>Hans<EOR>" + kHead + "<NAME:3>Udo<EOR>", "Hans", "Hans", "Hans"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ByConverter(c.text).toStdString(), c.converter.toStdString());
        EXPECT_EQ(ByConfirmations(c.text).toStdString(), c.confirmations.toStdString());
        EXPECT_EQ(ByWsjtx(c.text).toStdString(), c.wsjtx.toStdString());
    }
}
