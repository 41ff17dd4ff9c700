#pragma once
// The filter of the locator, DOK and DXCC evaluations: a range of QSO numbers, a range of
// moments, a list of bands and a list of modes, tested in a fixed order per evaluation.
#include "logfile/LogFileAccess.h"
#include "platform/sysutils.h"

#include <QSet>
#include <QString>
#include <QStringList>

// The items of a delimited text as the platform's string list splits it: leading blanks and
// control characters skipped, an item ends at the delimiter or at a blank or control
// character, a text in double quotes is one item (a doubled quote stands for one), blanks
// around a delimiter skipped, an empty item between two delimiters and after a last one.
// An unterminated quote takes the rest of the text.
QStringList SplitDelimitedText(const QString& text, QChar delimiter);

// List (upper-cased) holds "*" or an item equal to Value trimmed and upper-cased.
bool InDelimitedText(const QString& list, const QString& value, QChar delimiter);

// InDelimitedText with the list split once, for a pass over a whole log.
class DelimitedList {
public:
    DelimitedList(const QString& list, QChar delimiter);
    bool Contains(const QString& value) const;

private:
    bool any_ = false;
    QSet<QString> items_;
};

// Which evaluation filters: the locator one also needs a locator, compares date plus UTC and
// tests the band before the mode; the DOK one needs a DOK.
enum class EvalKind { Locator, Dok, Dxcc };

// The six controls of a tab, with the values they have at start.
struct EvalFilter {
    QString bands = "*";
    QString modes = "*";
    platform::TDateTime start = DefaultStart();  // 01.01.1800 18:18:46
    platform::TDateTime stop = DefaultStop();    // 01.01.2200 18:18:46
    QString startNumber = "1";
    QString stopNumber = "10000";

    static platform::TDateTime DefaultStart();
    static platform::TDateTime DefaultStop();
};

// The filter prepared for one pass. Passes raises EConvertError, as the evaluation's
// conversions do, for a number field or a QSO number that is no integer and for a date or
// UTC time that does not read; the tests before the failing one decide as usual.
class EvalFilterTest {
public:
    EvalFilterTest(const EvalFilter& filter, EvalKind kind);
    bool Passes(const TDS& ds) const;

private:
    EvalKind kind_;
    QString startText_, stopText_;
    int startNr_ = 0, stopNr_ = 0;
    bool startOk_ = false, stopOk_ = false;
    platform::TDateTime start_, stop_;
    DelimitedList bands_, modes_;
};
