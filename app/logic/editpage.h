#pragma once
// The edit page without its window: field colours, key filters, the record built from the
// page's values and written back in place, and where the page returns after saving.
#include "logfile/LogFileAccess.h"
#include "platform/inifile.h"
#include "platform/sysutils.h"

#include <QString>

// ---- Label colours: true is the window-text colour, false red. They never block saving.

// Band, Mode, Call, RST TX and RST RX: at least 2 characters.
bool EditTextLongEnough(const QString& text);
// Locator: empty or exactly 6 characters.
bool EditLocatorAcceptable(const QString& locator);
// TX Pwr: holds a "W" and has at least 2 characters.
bool EditTxPwrAcceptable(const QString& txPwr);

struct EditCheckedTexts {
    QString band, mode, call, rstTx, rstRx, locator, txPwr;
};
struct EditLabelValidity {
    bool band = true, mode = true, call = true, rstTx = true, rstRx = true, locator = true, txPwr = true;
    bool operator==(const EditLabelValidity&) const = default;
};
EditLabelValidity EditValidity(const EditCheckedTexts& t);

// ---- Key filters and the "W" of TX Pwr.

// Call, RST TX, RST RX, DOK and Locator: every typed character in its upper-case form.
QChar EditUpperKey(QChar key);
// TX Pwr lets through "0" to "9", the comma and Backspace; everything else is swallowed.
bool EditTxPwrKeyAccepted(QChar key);

struct EditTextCaret {
    QString text;
    int caret = 0;
};
// A TX Pwr text that is not empty and does not end in "W" gets one; the caret stays where it
// was, so typing goes on before the "W".
EditTextCaret EditTxPwrWithW(const QString& text, int caret);

// ---- Lookups on a change.

// The entity label is looked up from the third character of the call on, else cleared.
inline bool EditCallLooksUp(const QString& call) { return call.size() >= 3; }
// The chapter and district labels are looked up from the third character of the DOK on.
inline bool EditDokLooksUp(const QString& dok) { return dok.size() >= 3; }
// Bearing and distance are shown only for a locator of exactly 6 characters.
inline bool EditLocatorLooksUp(const QString& locator) { return locator.size() == 6; }

struct EditDokLabels {
    QString ov;
    QString distrikt;
    bool operator==(const EditDokLabels&) const = default;
};
// Chapter and district of a DOK from "DOK.ini" (sections OV and Distrikt). A DOK shorter than
// 3 characters clears both; an unknown DOK clears the chapter and keeps the district shown.
EditDokLabels EditDokLookup(const QString& dok, const QString& shownDistrikt, const platform::TMemIniFile& dokIni);

// ---- The page's values and the record.

// What the page's controls hold. Comments use "\n" for a line break, as a text control does.
struct EditValues {
    QString number;
    platform::TDateTime date = 0;  // date picker
    platform::TDateTime time = 0;  // time picker, time of day
    QString band, mode, call, rstTx, rstRx, dok, name, qth, locator, txPwr, comments;
    bool qslOutChecked = false;
    platform::TDateTime qslOut = 0;
    bool qslInChecked = false;
    platform::TDateTime qslIn = 0;

    bool operator==(const EditValues&) const = default;
};

// The page with no QSO: every text empty, date and time zero, both QSL pickers unchecked on today.
EditValues EditClearedValues(platform::TDateTime today);
// The page's values for a record. A date, time or QSL date that does not read is an
// EConvertError naming the field and its text, and nothing is filled: a page half filled from
// one QSO and half from the one before would write that mix back on saving.
EditValues EditValuesFromRecord(const TDS& ds, platform::TDateTime today);
// Loading the page for the row selected in the log list (row = record position, cell0 its
// column 0). An empty cell0 gives the cleared page. A record that is no longer in the file, or
// one whose dates do not read, gives the cleared page and a message naming it; only a loaded
// record has a recordNo, so nothing else can be saved over it. File errors are thrown.
struct EditLoadResult {
    enum Status { Loaded, Empty, RecordMissing, Unreadable };
    Status status = Empty;
    int recordNo = 0;  // the record the page holds, 0 for none
    EditValues values;
    QString message;   // for RecordMissing and Unreadable
};
EditLoadResult LoadEditedRecord(TLogFile& log, int row, const QString& cell0, platform::TDateTime today);
// The record to write: dates as "dd.mm.yyyy", the time as "hh:nn:ss", unchecked QSL dates
// empty, texts as they stand (nothing trimmed or case-converted).
TDS EditRecordFromValues(const EditValues& v);

// ---- Saving.

struct EditSaveResult {
    enum Status { Saved, NoRecord, RecordMissing };
    Status status = Saved;
    int recordNo = 0;
    QString logFileName;

    bool Ok() const { return status == Saved; }
    // The error box's text, naming the record and the log; empty when saved.
    QString Message() const;
};
// Writes ds in place of record recordNo (the record the page loaded, its position in the file).
// A page without a record (recordNo below 1) or a log without that record writes nothing and
// says so: the caller keeps the page and its values and does not return.
EditSaveResult SaveEditedRecord(TLogFile& log, int recordNo, const TDS& ds);

// The log list's top row after saving so that row n is its last visible row, at least 1.
int EditTopRowAfterSave(int n, int visibleRows);

// ---- Where the page returns after saving (the save button's tag).

enum EditReturnCode {
    erList = 0,         // the log list (also the value after every save)
    erQslIn = 1,        // the received-card entry: evaluations page
    erSearch = 2,       // a search hit: search page
    erEntryList = 3,    // the list under the entry mask: entry page
    erContest = 4,      // the contest result grid: evaluations page
};
enum class EditReturnPage { None, List, Evaluations, Search, Entry };
struct EditReturn {
    EditReturnPage page = EditReturnPage::None;
    int tag = 0;  // the tag after the return
    bool operator==(const EditReturn&) const = default;
};
// Code 0 shows the list; 1 to 4 set the tag back to 0 and show their page; any other value
// shows no page and keeps the tag.
EditReturn EditReturnFor(int tag);
