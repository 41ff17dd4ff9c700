/*
 * Implements the shared test helpers. TempAppDir points the program's app path at a fresh
 * temporary folder for its lifetime and clears it when destroyed. The file helpers throw
 * std::runtime_error when a file cannot be opened. ReadAllRecords walks a log from OpenForRead to
 * CloseFile. DialogRecorder installs a dialog hook that logs every request and answers from its
 * queues until it is destroyed.
 */
#include "testutil.h"

#include "logfile/vru.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace testutil {

TempAppDir::TempAppDir() {
    // The folder is made by the QTemporaryDir member, so the app path is redirected only once the
    // folder exists.
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
    SetAppPathForTesting(dir_.path());
}
// An empty path clears the test redirection set in the constructor.
TempAppDir::~TempAppDir() { SetAppPathForTesting(QString()); }
QString TempAppDir::path() const { return dir_.path() + "/"; }
QString TempAppDir::file(const QString& name) const { return path() + name; }
void TempAppDir::write(const QString& name, const QByteArray& data) const { WriteFile(file(name), data); }
QByteArray TempAppDir::read(const QString& name) const { return ReadFile(file(name)); }
bool TempAppDir::exists(const QString& name) const { return QFile::exists(file(name)); }
QStringList TempAppDir::copies() const {
    // Hidden and system entries are listed too, so no leftover copy of a replace escapes the
    // check.
    return QDir(path()).entryList({"*.~kivo-*"}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(("cannot read " + path).toStdString());
    return f.readAll();
}

std::vector<TDS> ReadAllRecords(TLogFile& log) {
    std::vector<TDS> out;
    TDS ds;
    // ds is reused for each read; push_back stores a copy of every record.
    log.OpenForRead();
    while (log.ReadNext(ds)) out.push_back(ds);
    log.CloseFile();
    return out;
}

std::vector<TDS> ReadAllRecords(const QString& path) {
    TLogFile log(path);
    return ReadAllRecords(log);
}

void WriteFile(const QString& path, const QByteArray& data) {
    // The parent folders are created first, so names with subfolders can be written into a fresh
    // temporary folder.
    QDir().mkpath(path.left(path.lastIndexOf('/')));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error(("cannot write " + path).toStdString());
    f.write(data);
}

DialogRecorder::DialogRecorder() {
    platform::SetDialogHook([this](const platform::DialogRequest& r) {
        seen.push_back({r.kind, r.caption, r.text});
        if (r.value) {
            // An input box with no queued value makes the hook return false.
            if (inputs.empty()) return false;
            *r.value = inputs.front();
            inputs.erase(inputs.begin());
            return true;
        }
        // Plain messages, and questions once `answers` is used up, get true, the default the
        // header documents.
        if (r.kind != platform::MsgKind::Question || answers.empty()) return true;
        const bool a = answers.front();
        answers.erase(answers.begin());
        return a;
    });
}
DialogRecorder::~DialogRecorder() { platform::SetDialogHook({}); }

QStringList DialogRecorder::texts() const {
    QStringList out;
    for (const Seen& s : seen) out << s.text;
    return out;
}

// KIVO_SOURCE_DIR is a string macro given at build time, pasted before the literal.
QString TestDataDir() { return QStringLiteral(KIVO_SOURCE_DIR "/tests/data/"); }

}  // namespace testutil
