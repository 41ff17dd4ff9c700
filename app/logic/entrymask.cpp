/*
 * Implements the entry mask's rules as plain functions over texts and numbers. Fixed band and mode
 * tables map list indexes to texts and back, and the last "..." index asks for free text through a
 * query the caller supplies. One constant table gives each field its Tag, control name and label
 * name, and it drives the Enter order. The three exit checks share a start that either consumes
 * the one-shot skip flag or gives way to the list. A save's record is built from the mask's
 * values, and PlanSave derives the row and the next number from the number text.
 */
#include "entrymask.h"

#include "platform/inifile.h"

#include <climits>

using namespace platform;

namespace kivo {

namespace {

// Trimming as the platform does it: every character up to the blank counts as white space.
QString TrimLeftCtl(const QString& s) {
    // Any character with a code up to the blank counts, so tabs, CR, LF and NUL go too. A text of
    // only such characters becomes empty.
    qsizetype i = 0;
    while (i < s.size() && s[i].unicode() <= ' ') ++i;
    return s.mid(i);
}

QString TrimRightCtl(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].unicode() <= ' ') --n;
    return s.left(n);
}

QString TrimCtl(const QString& s) { return TrimLeftCtl(TrimRightCtl(s)); }

struct FieldInfo {
    MaskField field;
    int tag;
    const char* control;
    const char* label;
};

// Info indexes this array by the enum's value, so the order must match MaskField. DecideEnter also
// relies on the Tags rising from entry to entry. Tag 1 is never used, so the call field's Tag can
// serve as its skip flag.
constexpr FieldInfo kFields[kMaskFieldCount] = {
    {MaskField::Call, 0, "CallEdit", "CallLabel"},
    {MaskField::RstTx, 2, "RstTxEdit", "RstTxLabel"},
    {MaskField::RstRx, 3, "RstRxEdit", "RstRxLabel"},
    {MaskField::Dok, 4, "DokEdit", "DokLabel"},
    {MaskField::Locator, 5, "LocatorEdit", "LocatorLabel"},
    {MaskField::Qth, 6, "QthEdit", "QthLabel"},
    {MaskField::Name, 7, "NameEdit", "NameLabel"},
    {MaskField::Comments, 8, "CommentsMemo", "CommentsLabel"},
    {MaskField::QslOut, 9, "QslOutPicker", "QslOutLabel"},
    {MaskField::QslIn, 10, "QslInPicker", "QslInLabel"},
};

const FieldInfo& Info(MaskField f) { return kFields[int(f)]; }

// The free input of a "..." item: the typed text, or the preset when cancelled.
QString AskFreeText(const char* caption, int prompt, const QString& preset, const FreeTextQuery& ask) {
    QString value = preset;
    // A missing query or a cancel gives the preset, even if the query changed value.
    if (!ask || !ask(QString::fromLatin1(caption), prompt, value)) return preset;
    return value;
}

}  // namespace

// ---- Band and mode tables -------------------------------------------------------------------

const std::array<QString, kBandCount>& BandTable() {
    // The texts are lower case because TextToBandIndex compares the lower-cased input against
    // them.
    static const std::array<QString, kBandCount> t = {"13cm", "23cm", "70cm", "2m", "10m", "15m",
                                                      "17m",  "20m",  "30m",  "40m", "80m", "160m"};
    return t;
}

const std::array<QString, kModeCount>& ModeTakenTable() {
    static const std::array<QString, kModeCount> t = {"CW", "SSB", "AM",  "FM",     "SSTV", "ATV",
                                                      "PR", "PSK", "RTTY", "Pactor", "FAX"};
    return t;
}

const std::array<QString, kModeCount>& ModeMatchedTable() {
    // This differs from ModeTakenTable only at index 9. Typed "pactor" matches "PACTOR", but the
    // mask takes "Pactor".
    static const std::array<QString, kModeCount> t = {"CW", "SSB", "AM",  "FM",     "SSTV", "ATV",
                                                      "PR", "PSK", "RTTY", "PACTOR", "FAX"};
    return t;
}

QStringList BandListItems() {
    QStringList items(BandTable().begin(), BandTable().end());
    // Appending "..." puts it at index 12, which is kFreeBandIndex; the same holds for modes at
    // 11.
    items << "...";
    return items;
}

QStringList ModeListItems() {
    QStringList items(ModeMatchedTable().begin(), ModeMatchedTable().end());
    items << "...";
    return items;
}

int TextToBandIndex(const QString& text) {
    // Nothing is trimmed, so " 2m" finds no entry and gives 12.
    const QString lower = LowerAscii(text);
    for (int i = 0; i < kBandCount; ++i)
        if (BandTable()[size_t(i)] == lower) return i;
    return kFreeBandIndex;
}

int TextToModeIndex(const QString& text) {
    const QString upper = UpperAscii(text);
    for (int i = 0; i < kModeCount; ++i)
        if (ModeMatchedTable()[size_t(i)] == upper) return i;
    return kFreeModeIndex;
}

QString BandIndexToText(int index, const QString& preset, const FreeTextQuery& ask) {
    if (index >= 0 && index < kBandCount) return BandTable()[size_t(index)];
    if (index == kFreeBandIndex) return AskFreeText("Band", kBandPromptUiText, preset, ask);
    return QString();
}

QString ModeIndexToText(int index, const QString& preset, const FreeTextQuery& ask) {
    if (index >= 0 && index < kModeCount) return ModeTakenTable()[size_t(index)];
    if (index == kFreeModeIndex) return AskFreeText("Mode", kModePromptUiText, preset, ask);
    return QString();
}

// ---- Fields, typing and the Enter order -----------------------------------------------------

int FieldTag(MaskField field) { return Info(field).tag; }
const char* FieldControlName(MaskField field) { return Info(field).control; }
const char* FieldLabelName(MaskField field) { return Info(field).label; }

std::optional<MaskField> FieldByControlName(const QString& objectName) {
    for (const FieldInfo& f : kFields)
        if (objectName == QLatin1String(f.control)) return f.field;
    return std::nullopt;
}

QChar TypedChar(const QString& senderName, QChar typed, const QString& currentText) {
    const bool upper = senderName == QLatin1String("CallEdit") || senderName == QLatin1String("RstTxEdit") ||
                       senderName == QLatin1String("RstRxEdit") || senderName == QLatin1String("DokEdit") ||
                       senderName == QLatin1String("LocatorEdit") ||
                       (senderName == QLatin1String("NameEdit") && currentText.isEmpty());
    // Subtracting 32 only maps ASCII a to z, so other letters pass unchanged. The name field
    // capitalises only its first character: "h" typed into an empty name gives "H".
    if (upper && typed >= 'a' && typed <= 'z') return QChar(typed.unicode() - 32);
    return typed;
}

bool NeedsInvalidMark(const QString& text) { return text.size() < 2; }

EnterStep DecideEnter(int senderTag, const std::function<bool(MaskField)>& isVisible,
                      const InvalidMarks& marks) {
    // Call cannot be the next field: its Tag is below every other.
    for (int i = 1; i < kMaskFieldCount; ++i) {
        const FieldInfo& f = kFields[i];
        // The first visible entry with a higher Tag wins. From Locator (5) with Qth hidden, the
        // focus goes to Name (7). From QslIn (10) no entry qualifies, so the marks decide.
        if (senderTag < f.tag && isVisible(f.field)) return {EnterStep::MoveFocus, f.field};
    }
    // The marks are checked in this fixed order: Call, then RST TX, then RST RX.
    if (marks.call) return {EnterStep::FocusMarked, MaskField::Call};
    if (marks.rstTx) return {EnterStep::FocusMarked, MaskField::RstTx};
    if (marks.rstRx) return {EnterStep::FocusMarked, MaskField::RstRx};
    return {EnterStep::Save, MaskField::Call};
}

// ---- Exit checks ----------------------------------------------------------------------------

namespace {

// The common start of the three exit handlers; false when the checks do not run.
bool ExitChecksRun(int skipFlag, bool listHasFocus, const QString& text, ExitCheck& r) {
    r.text = text;
    // Skip flag 1 only asks for the flag to be reset: checked stays false and the text is returned
    // unchanged.
    if (skipFlag == 1) {
        r.resetSkipFlag = true;
        return false;
    }
    // When the list took the focus, nothing is checked and the flag is not reset.
    if (listHasFocus) return false;
    r.checked = true;
    return true;
}

}  // namespace

QString TrimCall(const QString& call) { return TrimCtl(call); }

ExitCheck CallExitCheck(int skipFlag, bool listHasFocus, const QString& typed) {
    ExitCheck r;
    if (!ExitChecksRun(skipFlag, listHasFocus, typed, r)) return r;
    const QString call = TrimCall(typed);
    r.text = call;
    // This is true when trimming removed anything at either end.
    r.textChanged = call != typed;
    r.markInvalid = NeedsInvalidMark(call);
    // An empty call is still marked invalid, because 0 is less than 2, but it is not looked up.
    r.lookForDuplicate = !call.isEmpty();
    return r;
}

ExitCheck RstTxExitCheck(int skipFlag, bool listHasFocus, const QString& rstTx,
                         const QString& contestText) {
    ExitCheck r;
    if (!ExitChecksRun(skipFlag, listHasFocus, rstTx, r)) return r;
    const QString contest = TrimCtl(contestText);
    // The test runs on the untrimmed report. With the contest text " 007 ", "59 " becomes "59
    // 007", while "59007" stays as it is.
    if (!contest.isEmpty() && !rstTx.contains(contest)) {
        r.text = TrimRightCtl(rstTx) + ' ' + contest;
        r.textChanged = true;
    }
    // The mark is tested on the final text, so an appended contest text can lift a one-character
    // report to 2 or more.
    r.markInvalid = NeedsInvalidMark(r.text);
    return r;
}

ExitCheck RstRxExitCheck(int skipFlag, bool listHasFocus, const QString& rstRx) {
    ExitCheck r;
    if (!ExitChecksRun(skipFlag, listHasFocus, rstRx, r)) return r;
    r.markInvalid = NeedsInvalidMark(rstRx);
    return r;
}

// ---- Transmit-power editor ------------------------------------------------------------------

PowerKey TxPwrKeyPress(QChar typed) {
    // "m", "k" and "M" are rejected with a notice; other letters are swallowed silently. Code 8 is
    // Backspace.
    if (typed == 'm') return {false, 3};
    if (typed == 'k') return {false, 4};
    if (typed == 'M') return {false, 5};
    const bool pass = typed.unicode() == 8 || typed == ',' || (typed >= '0' && typed <= '9');
    return {pass, -1};
}

int TxPwrStep(int watts, PowerArrow arrow) {
    if (arrow == PowerArrow::Up) {
        // Up: 18 goes to 20 and 20 goes to 30. Near INT_MAX, a step that would overflow leaves the
        // value unchanged.
        const int step = watts < 20 ? 2 : 10;
        return watts > INT_MAX - step ? watts : watts + step;
    }
    // Down: 30 goes to 20, 25 goes to 23, 3 goes to 1, and 2 or less stays.
    if (watts >= 30) return watts - 10;
    if (watts > 2) return watts - 2;
    return watts;
}

QString TxPwrText(int watts) { return QString::number(watts) + 'W'; }

PowerTextFix TxPwrTextChanged(const QString& text, int caret) {
    PowerTextFix r;
    r.text = text;
    r.caret = caret;
    // The caret is not moved, so the appended "W" sits after it. An emptied edit becomes "W" with
    // the caret at 0.
    if (!text.endsWith('W')) {
        r.text += 'W';
        r.changed = true;
    }
    int v = 0;
    // The unit is stripped before parsing. A text that does not read as a whole number, such as
    // "12,5W", gives a step value of 0.
    r.stepValue = TryStrToInt(r.text.left(r.text.size() - 1), v) ? v : 0;
    return r;
}

// ---- Date, time and the clock ---------------------------------------------------------------

QString MaskDateText(TDateTime dt) { return FormatDateTime("dd.mm.yyyy", dt); }
QString MaskTimeText(TDateTime dt) { return FormatDateTime("hh:nn:ss", dt); }

QString MaskDateText(const QDate& d) {
    return MaskDateText(EncodeDate(d.year(), d.month(), d.day()));
}

QString MaskTimeText(const QTime& t) {
    return MaskTimeText(EncodeTime(t.hour(), t.minute(), t.second()));
}

QDate DateFromLabel(const QString& text) {
    int y, m, d;
    DecodeDate(StrToDate(text), y, m, d);
    return QDate(y, m, d);
}

QTime TimeFromLabel(const QString& text) {
    int h, n, s, ms;
    DecodeTime(StrToTime(text), h, n, s, ms);
    // The hour is taken modulo 24 before it is handed to QTime.
    return QTime(h % 24, n, s, ms);
}

MaskClock AutoDateTime(TDateTime localNow, double utcOffsetDays) {
    // The offset is in days, so one hour is 1/24. Subtracting an hour from 00:30 local yields the
    // previous day's date.
    const TDateTime utc = localNow + utcOffsetDays;
    return {MaskDateText(utc), MaskTimeText(utc)};
}

// ---- ClearMask, the save, the contest number ------------------------------------------------

const std::array<MaskDefaultKey, 8>& MaskDefaultKeys() {
    // This order is the order in which ClearMask fills the fields.
    static const std::array<MaskDefaultKey, 8> keys = {{
        {MaskField::Call, "Call"},
        {MaskField::RstTx, "RstTx"},
        {MaskField::RstRx, "RstRx"},
        {MaskField::Dok, "Dok"},
        {MaskField::Locator, "Locator"},
        {MaskField::Qth, "Qth"},
        {MaskField::Name, "Name"},
        {MaskField::Comments, "Comments"},
    }};
    return keys;
}

std::vector<std::pair<MaskField, QString>> ClearMaskValues(const TMemIniFile& ini) {
    std::vector<std::pair<MaskField, QString>> values;
    for (const MaskDefaultKey& k : MaskDefaultKeys())
        values.emplace_back(k.field, ini.ReadString("Vorgaben", k.key, QString()));
    return values;
}

// Memo text gives bare LF (or CR); the record holds CR LF, the form the file reads back.
QString CrLfBreaks(const QString& s) {
    // A text without line breaks is returned as it is.
    if (!s.contains('\n') && !s.contains('\r')) return s;
    QString r;
    r.reserve(s.size() + 8);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == '\r') {
            r += "\r\n";
            // A CR followed by LF becomes one CR LF, not two. For example, "a\r\nb\nc\r" gives
            // "a\r\nb\r\nc\r\n".
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            r += "\r\n";
        } else {
            r += c;
        }
    }
    return r;
}
namespace {


QString QslText(const std::optional<QDate>& d) {
    // An unticked picker gives an empty field. A ticked one is formatted by DateToStr, whereas the
    // date field is taken as the mask shows it.
    return d ? DateToStr(EncodeDate(d->year(), d->month(), d->day())) : QString();
}

}  // namespace

TDS BuildMaskRecord(const MaskValues& v) {
    TDS ds;
    // The template fills the text fields; the date, time and QSL dates are set after it.
    PutTextFields(ds, v);
    ds[dsDate] = v.date;
    ds[dsUtc] = v.utc;
    ds[dsQslOut] = QslText(v.qslOut);
    ds[dsQslIn] = QslText(v.qslIn);
    return ds;
}

SavePlan PlanSave(const MaskValues& values) {
    SavePlan plan;
    plan.row = StrToInt(values.number);
    plan.record = BuildMaskRecord(values);
    // Widening to 64 bits before adding keeps "2147483647" from wrapping; it gives "2147483648".
    plan.nextNumber = QString::number(qint64(plan.row) + 1);
    return plan;
}

QString NextContestNumber(const QString& contestText) {
    // The sum is done in 64 bits, and the sign goes in front of the padded digits: "-5" gives
    // "-004", "009" gives "010" and "999" gives "1000".
    const qint64 next = qint64(StrToInt(contestText)) + 1;
    const QString digits = QString::number(next < 0 ? -next : next).rightJustified(3, '0');
    return next < 0 ? '-' + digits : digits;
}

QString ContestText(const TMemIniFile& ini) { return ini.ReadString("ErgRstTx", "Text", QString()); }
bool ContestNumbering(const TMemIniFile& ini) { return ini.ReadBool("ErgRstTx", "Nummer", false); }

QString DxccValueCaption(const QString& entityName) {
    // Two blanks separate the name from the shortcut hint.
    return entityName.isEmpty() ? QString() : entityName + "  ([Strg]+[D]XCC)";
}

}  // namespace kivo
