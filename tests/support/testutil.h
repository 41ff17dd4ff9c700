#pragma once
// Shared helpers of the tests: temporary program folders, files in and out, dialog capture.
#include "logfile/LogFileAccess.h"
#include "platform/dialogs.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <ostream>
#include <vector>

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace testutil {

// A temporary folder that GetAppPath points at while the object lives.
class TempAppDir {
public:
    TempAppDir();
    ~TempAppDir();
    QString path() const;                 // with trailing "/"
    QString file(const QString& name) const;
    void write(const QString& name, const QByteArray& data) const;
    QByteArray read(const QString& name) const;
    bool exists(const QString& name) const;
    // The copies of a replace (platform/fileio.h) that lie in the folder: empty after every step.
    QStringList copies() const;

private:
    QTemporaryDir dir_;
};

QByteArray ReadFile(const QString& path);
void WriteFile(const QString& path, const QByteArray& data);

// Every record of a log, read in order through the log file object (or a new one on `path`).
std::vector<TDS> ReadAllRecords(TLogFile& log);
std::vector<TDS> ReadAllRecords(const QString& path);

// Records every message box and answers questions and input boxes from a queue.
class DialogRecorder {
public:
    DialogRecorder();
    ~DialogRecorder();
    struct Seen { platform::MsgKind kind; QString caption; QString text; };
    std::vector<Seen> seen;
    std::vector<bool> answers;        // answers to questions, in order; default true
    std::vector<QString> inputs;      // values typed into input boxes, in order
    QStringList texts() const;
    void clear() { seen.clear(); }
};

// The folder with the real data files of the project (the shared test data).
QString TestDataDir();

}  // namespace testutil
