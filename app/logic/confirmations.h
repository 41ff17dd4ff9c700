#pragma once
// Confirmations from outside: a LoTW report (lotwreport.adi) or an eQSL inbox matched to the
// QSOs of a log as LoTW matches them, and the log's "QSL in" set where it was empty.
#include "logfile/LogFileAccess.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <vector>

namespace confirm {

// The items of one ADIF record: tag names in upper case, values as formats/AdifTokens.h reads
// them.
using TAdifItems = QList<QPair<QString, QString>>;
// The records of an ADIF file (what stands before <EOH> left out); a record lacking <EOR> at
// the end of the file is taken too. Any bytes read; the file decoded as UTF-8 when it is valid
// UTF-8, else as Windows-1252.
std::vector<TAdifItems> ReadAdifRecords(const QByteArray& data);
// The value of a tag (upper case) in a record; empty when it has none.
QString ItemValue(const TAdifItems& items, const char* tag);

enum class TModeGroup { Cw, Phone, Image, Data };
// LoTW's groups: CW; phone (SSB and its sidebands, AM, FM, digital voice); image (SSTV, ATV,
// FAX); every other mode data.
TModeGroup ModeGroup(const QString& mode);

struct TConfirmation {
    QString call, band, mode, date, time;  // as the report gives them (date yyyymmdd, time hhmm[ss])
    QString qslDate;                       // the date the log takes, "dd.mm.yyyy"
    qint64 second = 0;                     // seconds since 30.12.1899 UTC
    TModeGroup group = TModeGroup::Data;
};

struct TReport {
    std::vector<TConfirmation> confirmations;
    int unreadable = 0;  // records that confirm but lack a call, band, mode, date or time that reads
};
// The confirmations of a LoTW report (records with QSL_RCVD "Y") or of an eQSL inbox (records
// an eQSL was sent for: QSL_SENT "Y" by QSL_SENT_VIA "E"). The QSL date is the record's
// QSLRDATE, or `today` ("dd.mm.yyyy") when it has none.
TReport ReadReport(const QByteArray& data, const QString& today);

struct TMatch {
    int report = 0;    // index of the confirmation
    qint64 record = 0;  // position of the QSO in the log, from 1
    TDS qso;           // the QSO as it stood in the log
};
struct TMatchResult {
    std::vector<TMatch> confirmedNow, alreadyConfirmed;
    std::vector<int> notFound;  // indices of confirmations that match no QSO
};

// Matches each confirmation to the QSOs of the log: the same call (without regard to case and
// blanks at its ends), band (without regard to case), mode group and a time within 30 minutes
// of the log's date and UTC; of several, the nearest in time, each QSO matched once. A QSO
// whose QSL in is empty is confirmed now, one with a QSL in already confirmed. A confirmation
// left over whose QSO another one took (a report holding a QSO twice) is already confirmed,
// with the nearest such QSO. Reads the log once; the memory it keeps grows with the report,
// not with the log, and the time with both, also when all QSOs are of one call.
TMatchResult MatchConfirmations(TLogFile& log, const TReport& report);

// Sets "QSL in" of the QSOs confirmed now to their confirmation's date, the log rewritten once
// through its complete copy: a read-only log is refused and the log is unchanged on any
// failure. The other lines stay byte for byte. EInOutError when the log has changed so that a
// matched record is not the QSO it was.
void ApplyConfirmations(const QString& logPath, const TReport& report, const TMatchResult& result);

// The result as text for the operator (German, English when `english`): confirmed now, already
// confirmed and not found, one line a QSO, the report's fields for those not found.
QString ResultText(const TReport& report, const TMatchResult& result, bool english);

}  // namespace confirm
