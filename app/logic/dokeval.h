#pragma once
// The DOK evaluation: the DOKs of the log that pass the filter, worked only or confirmed by a
// received card; and what the DOK tab shows of one DOK from "DOK.ini".
#include "evaluations.h"

#include "platform/inifile.h"

#include <QString>
#include <QStringList>

struct DokEvalResult {
    QStringList worked;     // no QSO of the DOK has a QSL-in date
    QStringList confirmed;  // at least one has
    int Total() const { return int(worked.size() + confirmed.size()); }
};

// One pass over the log; DOKs compared exactly, each in at most one of the two lists, both
// sorted without regard to case at the end. On an error the lists hold, unsorted, what the
// pass had found up to the failing QSO, and the exception goes on.
void DokEvaluate(TLogFile& log, const EvalFilter& filter, DokEvalResult& result);

// The lines of the DOK-info memo: the DOK, then "Ortsverband " + chapter, "Distrikt " +
// district and the district's web address (an empty line when none) for a DOK of section OV;
// "Sonder-DOK" for any other.
QStringList DokInfoLines(const QString& dok, const platform::TMemIniFile& dokIni);
// The district's web page for the DOK typed on a page (section Website, by its first character).
QString DokWebsite(const QString& dok, const platform::TMemIniFile& dokIni);
