#pragma once
// Logs for the converter tests: written from record lines, read back as "#:Call".
#include "support/testutil.h"

#include <QByteArray>
#include <QStringList>
#include <initializer_list>

// A complete log file: the header and the lines, CR LF after each.
inline QByteArray Log(std::initializer_list<const char*> lines) {
    QByteArray out = QByteArray(kLogHeader) + "\r\n";
    for (const char* l : lines) out += QByteArray(l) + "\r\n";
    return out;
}

// Number and call of every record of the log at path, as "7:DL1A".
inline QStringList Calls(const QString& path) {
    QStringList out;
    for (const TDS& ds : testutil::ReadAllRecords(path)) out << ds[dsNr] + ":" + ds[dsCall];
    return out;
}
