#pragma once
// What the DOK, DXCC and locator evaluations share: one sequential pass over the open log
// under the evaluation filter, the alphabetical order of their lists and the result line.
#include "evalfilter.h"

#include <QString>
#include <QStringList>
#include <functional>

// Reads the log from its first record to its last and hands each record that the filter
// passes to onQso. The filter's conversion errors and file
// errors end the pass with their exception; the file is closed at every end.
void ForEachFilteredQso(TLogFile& log, const EvalFilter& filter, EvalKind kind,
                        const std::function<void(const TDS& ds)>& onQso);

// Alphabetical without regard to case; texts equal but for case keep a fixed order.
bool LessNoCase(const QString& a, const QString& b);
void SortNoCase(QStringList& list);

// The result line: opening words, the number of all items, the middle words, the number of
// confirmed items, the closing words.
QString EvalResultLine(const QString& opening, int all, const QString& middle, int confirmed, const QString& closing);
