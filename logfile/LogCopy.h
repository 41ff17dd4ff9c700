#pragma once
// The lines of a complete copy that replaces a log in one step (keeping its mode, refusing a
// read-only log), for the edit save and the repair; a copy that is not committed is removed.
#include "platform/fileio.h"

#include <QByteArray>
#include <QString>

class TLogCopyWriter {
public:
    TLogCopyWriter(const QString& log, const QString& copy) : out_(log, copy) {}
    void WriteLine(const char* data, qsizetype size) {
        out_.Write(data, size);
        out_.Write("\r\n", 2);
    }
    void WriteLine(const QByteArray& line) { WriteLine(line.constData(), line.size()); }
    void Commit() { out_.Commit(); }
    void Discard() { out_.Discard(); }

private:
    platform::TFileReplacement out_;
};
