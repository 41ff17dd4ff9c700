#pragma once
// Cabrillo 3.0 contest logs: the header a rule file keeps for its contest, the QSO lines written
// from log records and a whole log read back into records. No files and no windows here.
#include "logfile/LogFileAccess.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace cabrillo {

// What a QSO line carries besides frequency, mode, date, time and the calls. Each side is the
// RST and then the exchange: the sent number is what the contest numbering appended to RST TX
// ("59 001"), the received one what follows the report in RST RX.
enum class TExchange {
    RstNumber,   // RST and serial number
    RstDok,      // RST and DOK (received from the DOK field)
    RstLocator,  // RST and locator (received from the Locator field, sent the own locator)
    Fields,      // RST and the fields of a list (received from those fields)
};

// The exchange as the section names it ("RST-NR", "RST-DOK", "RST-LOC", "FELDER") and back;
// an unknown name is RstNumber.
QString ExchangeName(TExchange e);
TExchange ExchangeFromName(const QString& name);

// The log fields a field list may name, by their headings: "DOK", "Name", "QTH", "Locator".
const QStringList& ExchangeFieldNames();

// The Cabrillo settings of one rule file, kept in a section of its own after the rules.
struct TSettings {
    QString contest, callsign;
    QString categoryOperator, categoryBand, categoryMode, categoryPower, categoryAssisted, categoryTransmitter;
    QString location, name, operators;
    QStringList address, soapbox;  // one line each
    TExchange exchange = TExchange::RstNumber;
    QStringList fields;            // for Fields: the received fields in order
    // The sent exchange where the log keeps none: for RstLocator the own locator (always sent),
    // for the others what is sent when RST TX has nothing after the report.
    QString sentExchange;

    bool operator==(const TSettings&) const = default;
    // Nothing set: a rule file then gets no section.
    bool IsEmpty() const { return *this == TSettings{}; }
};

// The line that opens the section. The rule writer puts three "|" on every line, so no rule
// of any rule file is this line.
extern const char* const kSectionMarker;  // "[Cabrillo]"
// The section's lines (the marker first), each ended by CR LF, in Windows-1252.
QByteArray BuildSection(const TSettings& s);
// The lines after the marker: "TAG: value" as in a log's header; lines it does not know are
// left out.
TSettings ReadSection(const QByteArray& lines);

// ---- writing -------------------------------------------------------------------------------

// The frequency field for a band: the lower edge in kHz for the short-wave bands, the band
// designator above ("50", "144", "432", "1.2G", ...); empty for a band it does not know.
QString FrequencyOfBand(const QString& band);
// The Cabrillo mode of a log mode: CW, PH (SSB, AM), FM, RY (RTTY), DG (any other); empty for
// an empty mode.
QString ModeOfLogMode(const QString& mode);

// The header lines from START-OF-LOG to the last SOAPBOX (each ended by CR LF), with the
// claimed score and CREATED-BY as given and the settings' X-KIVO tags that let the import put
// each part of the exchange back into its field. No line is longer than 75 characters: a longer
// OPERATORS list or SOAPBOX line goes on over further OPERATORS or SOAPBOX lines.
QByteArray BuildHeader(const TSettings& s, const QString& claimedScore, const QString& createdBy);
// One QSO line with CR LF, columns as the universal template lays them out (frequency 5 right
// aligned, mode 2, date 10, time 4, call 13, RST 3, exchange 6, call 13, RST 3, exchange 6, a
// wider value pushing the rest right). EConvertError naming the QSO (its "#" and call) when a
// part cannot be written: an unknown band, no mode, a date or time that does not read, or an
// exchange part that is empty or holds a blank.
QByteArray BuildQsoLine(const TSettings& s, const TDS& ds);
extern const char* const kEndOfLog;
// The order in which a log's QSO lines are written: by date and time (UTC), QSOs of the same
// moment in the order given; a QSO whose date or time does not read first.
std::vector<int> ChronologicalOrder(int count, const std::function<TDS(int)>& qsoAt);  // "END-OF-LOG:\r\n"

// ---- reading -------------------------------------------------------------------------------

// The band of a frequency field: a frequency in kHz or a band designator; empty when none.
QString BandOfFrequency(const QString& freq);
// The log mode of a Cabrillo mode: CW, SSB (PH), FM, RTTY (RY), DIG (DG); empty for another.
QString LogModeOfMode(const QString& mode);

struct TLog {
    QList<QPair<QString, QString>> tags;  // the header's tags in file order, without the QSOs
    std::vector<TDS> qsos;                // "#" left empty, TX Pwr and QSL fields empty
};

// Reads a whole log: START-OF-LOG first, then tags, QSO lines ("QSO:" and "X-QSO:") and
// END-OF-LOG. A QSO line's exchange is put back by the file's X-KIVO tags where it has them;
// a log of another program has its received exchange read by what each part looks like (a
// locator into Locator, a DOK into DOK, the rest after the report into RST RX) and the sent
// exchange into RST TX. EConvertError "Zeile N: ..." ("Line N: ...") naming the first line
// that does not read; nothing is returned then.
TLog ReadLog(const QByteArray& data);

}  // namespace cabrillo
