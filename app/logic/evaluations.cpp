/*
 * Runs one filtered pass over the log and closes the file both on success and on any exception,
 * which is then rethrown. It also gives the evaluations a sort that ignores case, with a
 * case-sensitive tie-break.
 */
#include "evaluations.h"

#include <algorithm>

void ForEachFilteredQso(TLogFile& log, const EvalFilter& filter, EvalKind kind,
                        const std::function<void(const TDS& ds)>& onQso) {
    const EvalFilterTest test(filter, kind);
    log.OpenForRead();
    try {
        TDS ds;
        while (log.ReadNext(ds))
            if (test.Passes(ds)) onQso(ds);
    } catch (...) {
        log.CloseFile();
        throw;
    }
    log.CloseFile();
}

bool LessNoCase(const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    // Case decides only ties, so "ABC" sorts before "abc" and std::sort gets a strict order.
    return c != 0 ? c < 0 : a < b;
}

void SortNoCase(QStringList& list) { std::sort(list.begin(), list.end(), LessNoCase); }

QString EvalResultLine(const QString& opening, int all, const QString& middle, int confirmed, const QString& closing) {
    return opening + QString::number(all) + middle + QString::number(confirmed) + closing;
}
