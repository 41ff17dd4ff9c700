/*
 * Holds the edit page's logic without its widgets. It covers the checks behind each label's
 * validity, filters for typed keys and the DOK lookup. It also converts between a log record (TDS)
 * and the form's EditValues, loads and saves a record with German messages for the user, and picks
 * the page to return to. The record number reported by LoadEditedRecord is the one
 * SaveEditedRecord must be given to write the changes back.
 */
#include "editpage.h"

#include "entrymask.h"

#include "platform/exceptions.h"

#include <algorithm>

using namespace platform;

// At least two characters; an empty or one-character field is invalid.
bool EditTextLongEnough(const QString& text) { return text.size() >= 2; }

// The locator may be left empty; otherwise it must be exactly six characters long.
bool EditLocatorAcceptable(const QString& locator) { return locator.isEmpty() || locator.size() == 6; }

// Needs a 'W' and at least two characters, as in "5W". A bare number fails until EditTxPwrWithW
// adds the 'W'.
bool EditTxPwrAcceptable(const QString& txPwr) { return txPwr.contains(u'W') && txPwr.size() >= 2; }

EditLabelValidity EditValidity(const EditCheckedTexts& t) {
    EditLabelValidity v;
    v.band = EditTextLongEnough(t.band);
    v.mode = EditTextLongEnough(t.mode);
    v.call = EditTextLongEnough(t.call);
    v.rstTx = EditTextLongEnough(t.rstTx);
    v.rstRx = EditTextLongEnough(t.rstRx);
    v.locator = EditLocatorAcceptable(t.locator);
    v.txPwr = EditTxPwrAcceptable(t.txPwr);
    return v;
}

QChar EditUpperKey(QChar key) {
    // When upper-casing yields anything other than one character, the key stays as typed.
    const QString up = AnsiUpper(QString(key));
    return up.size() == 1 ? up[0] : key;
}

bool EditTxPwrKeyAccepted(QChar key) {
    // Accepts digits, the comma and the control character 8; every other key is refused.
    return (key >= u'0' && key <= u'9') || key == u',' || key == QChar(8);
}

EditTextCaret EditTxPwrWithW(const QString& text, int caret) {
    // "100" becomes "100W" with the caret left where it was. Empty text and text already ending in
    // 'W' come back unchanged.
    if (text.isEmpty() || text.endsWith(u'W')) return {text, caret};
    return {text + u'W', caret};
}

EditDokLabels EditDokLookup(const QString& dok, const QString& shownDistrikt, const TMemIniFile& dokIni) {
    if (!EditDokLooksUp(dok)) return {};
    EditDokLabels labels{dokIni.ReadString("OV", dok, QString()), shownDistrikt};
    // The Distrikt section is read by the DOK's first character, and only when the OV section
    // knows the DOK. Otherwise the district already shown stays.
    if (!labels.ov.isEmpty()) labels.distrikt = dokIni.ReadString("Distrikt", dok.left(1), QString());
    return labels;
}

namespace {

TDateTime ReadDate(const QString& text, const char* field) {
    TDateTime d;
    // Throws EConvertError naming the text and the field; LoadEditedRecord turns this into its
    // Unreadable message.
    if (!TryStrToDate(text, d))
        throw EConvertError(QString("'%1' im Feld %2 ist kein g\u00fcltiges Datum").arg(text, field));
    return d;
}

QString CommentsForControl(QString s) {
    // Each CR LF pair becomes a single LF; lone CRs and LFs stay as they are.
    s.replace("\r\n", "\n");
    return s;
}

}  // namespace

EditValues EditClearedValues(TDateTime today) {
    EditValues v;
    // Both QSL dates start at today, so ticking a box gives today's date.
    v.qslOut = today;
    v.qslIn = today;
    return v;
}

EditValues EditValuesFromRecord(const TDS& ds, TDateTime today) {
    EditValues v;
    v.number = ds[dsNr];
    v.date = ReadDate(ds[dsDate], "Date");
    if (!TryStrToTime(ds[dsUtc], v.time))
        throw EConvertError(QString("'%1' im Feld UTC ist keine g\u00fcltige Zeit").arg(ds[dsUtc]));
    v.band = ds[dsBand];
    v.mode = ds[dsMode];
    v.call = ds[dsCall];
    v.rstTx = ds[dsRstTx];
    v.rstRx = ds[dsRstRx];
    v.dok = ds[dsDok];
    v.name = ds[dsName];
    v.qth = ds[dsQth];
    v.locator = ds[dsLocator];
    v.txPwr = ds[dsTxPwr];
    v.comments = CommentsForControl(ds[dsComments]);
    v.qslOutChecked = !ds[dsQslOut].isEmpty();
    // An empty QSL field leaves its box unchecked and its date at today. A filled field must hold
    // a valid date, or the whole conversion throws.
    v.qslOut = v.qslOutChecked ? ReadDate(ds[dsQslOut], "QSL out") : today;
    v.qslInChecked = !ds[dsQslIn].isEmpty();
    v.qslIn = v.qslInChecked ? ReadDate(ds[dsQslIn], "QSL in") : today;
    return v;
}

TDS EditRecordFromValues(const EditValues& v) {
    TDS ds;
    kivo::PutTextFields(ds, v);
    ds[dsDate] = FormatDateTime("dd.mm.yyyy", v.date);
    ds[dsUtc] = FormatDateTime("hh:nn:ss", v.time);
    // Unchecked QSL dates are written empty, which EditValuesFromRecord reads back as unchecked.
    ds[dsQslOut] = v.qslOutChecked ? FormatDateTime("dd.mm.yyyy", v.qslOut) : QString();
    ds[dsQslIn] = v.qslInChecked ? FormatDateTime("dd.mm.yyyy", v.qslIn) : QString();
    return ds;
}

EditLoadResult LoadEditedRecord(TLogFile& log, int row, const QString& cell0, TDateTime today) {
    EditLoadResult r;
    r.values = EditClearedValues(today);
    // An empty first cell loads nothing: the cleared values come back, with status and record
    // number left at their defaults.
    if (cell0.isEmpty()) return r;
    TDS ds;
    if (row < 1 || !log.ReadAt(ds, row)) {
        r.status = EditLoadResult::RecordMissing;
        r.message = QString("Das QSO Nr. %1 ist im Log \"%2\" nicht (mehr) vorhanden.").arg(row).arg(log.FileName());
        return r;
    }
    // On a conversion error the cleared values stay, and the message carries the error's own text.
    try {
        r.values = EditValuesFromRecord(ds, today);
    } catch (const EConvertError& e) {
        r.status = EditLoadResult::Unreadable;
        r.message = QString("Das QSO Nr. %1 im Log \"%2\" kann nicht bearbeitet werden: %3")
                        .arg(row).arg(log.FileName(), e.Message());
        return r;
    }
    r.status = EditLoadResult::Loaded;
    r.recordNo = row;
    return r;
}

QString EditSaveResult::Message() const {
    switch (status) {
        case Saved: return {};
        case NoRecord:
            return QStringLiteral("Es ist kein QSO zum Speichern geladen; es wurde nichts geschrieben.");
        case RecordMissing:
            return QString("Das QSO Nr. %1 ist im Log \"%2\" nicht (mehr) vorhanden; die \u00c4nderungen "
                           "wurden nicht gespeichert.").arg(recordNo).arg(logFileName);
    }
    return {};
}

EditSaveResult SaveEditedRecord(TLogFile& log, int recordNo, const TDS& ds) {
    EditSaveResult r;
    r.recordNo = recordNo;
    r.logFileName = log.FileName();
    // A recordNo below 1 means no record was loaded, so nothing is written. ReplaceRecord
    // returning false means the record no longer exists.
    if (recordNo < 1) r.status = EditSaveResult::NoRecord;
    else if (!log.ReplaceRecord(ds, recordNo)) r.status = EditSaveResult::RecordMissing;
    return r;
}

// Puts row n at the bottom of the visible rows: n 50 with 20 rows visible gives top row 31, and a
// small n gives 1.
int EditTopRowAfterSave(int n, int visibleRows) { return std::max(1, n - visibleRows + 1); }

EditReturn EditReturnFor(int tag) {
    switch (tag) {
        case erList: return {EditReturnPage::List, 0};
        // The QSL-in tag and the contest tag both return to the evaluations page.
        case erQslIn: return {EditReturnPage::Evaluations, 0};
        case erSearch: return {EditReturnPage::Search, 0};
        case erEntryList: return {EditReturnPage::Entry, 0};
        case erContest: return {EditReturnPage::Evaluations, 0};
        // An unknown tag gives no page and carries the tag itself back.
        default: return {EditReturnPage::None, tag};
    }
}
