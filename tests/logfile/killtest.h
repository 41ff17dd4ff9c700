#pragma once
// The log of the kill test: record k in its old version, and the check that a log holds every
// record in its old or a new version (a new one differs only in its name, "K" and digits).
#include "logfile/LogFileAccess.h"

#include <QString>
#include <vector>

namespace killtest {

inline TDS OldRecord(int k) {
    TDS ds;
    ds[dsNr] = QString::number(k);
    ds[dsDate] = "01.02.2006";
    ds[dsUtc] = "12:34:00";
    ds[dsBand] = "20m";
    ds[dsMode] = "SSB";
    ds[dsCall] = QString("DL%1ABC").arg(k);
    ds[dsRstTx] = "59";
    ds[dsRstRx] = "57";
    ds[dsName] = QString("Name %1").arg(k);
    ds[dsQth] = "Berlin";
    ds[dsLocator] = "JO62QM";
    ds[dsTxPwr] = "100W";
    ds[dsComments] = "Zeile 1\r\nZeile 2";
    return ds;
}

inline bool IsNewName(const QString& name) {
    if (name.size() < 2 || name[0] != 'K') return false;
    for (qsizetype i = 1; i < name.size(); ++i)
        if (!name[i].isDigit()) return false;
    return true;
}

// Empty when the log holds n records, each in its old or a new version; else what is wrong.
inline QString Check(const QString& path, int n) {
    std::vector<TDS> all;
    try {
        TLogFile log(path);
        log.OpenForRead();
        TDS ds;
        while (log.ReadNext(ds)) all.push_back(ds);
        log.CloseFile();
    } catch (const std::exception& e) {
        return QString("the log does not read: %1").arg(e.what());
    }
    if (int(all.size()) != n) return QString("%1 records instead of %2").arg(all.size()).arg(n);
    for (int k = 1; k <= n; ++k) {
        TDS got = all[size_t(k - 1)];
        const TDS old = OldRecord(k);
        if (got[dsName] != old[dsName] && IsNewName(got[dsName])) got[dsName] = old[dsName];
        if (!(got == old)) return QString("record %1 is neither old nor new: %2").arg(k).arg(QString::fromLatin1(TLogFile::BuildLine(all[size_t(k - 1)])));
    }
    return QString();
}

}  // namespace killtest
