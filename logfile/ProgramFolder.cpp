/*
 * Decides where the program keeps its files and fills the operator's folder with the shipped ones.
 * ProgramFoldersFor picks the folders from the executable's place and the environment.
 * SeedProgramFolder reads the shipped list of hashes and names and compares each target with a
 * record kept in the operator's folder. It then records the versions it is about to copy, copies
 * them, and writes the record again. Each record entry holds the hash, size and modification time
 * of the copy last put in place, plus a pending version, so a changed file is left alone and an
 * interrupted copy is recognised at the next start.
 */
#include "ProgramFolder.h"

#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/exceptions.h"
#include "platform/fileio.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <sys/stat.h>
#include <utility>

namespace {

// Called by Step after each file is put in place; empty outside tests.
std::function<void()> g_stepHook;
void Step() {
    if (g_stepHook) g_stepHook();
}

// "a/b" becomes "a/b/"; "a/b/" is returned unchanged.
QString WithDelimiter(QString path) {
    if (!path.endsWith('/')) path += '/';
    return path;
}

// One name's entry in the record file; the defaulted == lets the seeding tell whether the record
// needs rewriting.
struct TSeeded {
    QByteArray Sha;     // the version in place; empty while only Next is known
    qint64 Size = -1;
    qint64 MTime = -1;  // ms since the epoch, as the copy was left
    QByteArray Next;    // a version being put in place, recorded before its copy is made
    bool operator==(const TSeeded&) const = default;
};

// Reads the file through the hash; an empty result on an open or read failure never equals a
// listed hash.
QByteArray Sha256Of(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f)) return {};
    return hash.result().toHex();
}

// Both line ends read alike, and empty lines, such as the one after a final newline, are dropped.
QList<QByteArray> Lines(const QByteArray& text) {
    QList<QByteArray> lines;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        if (!line.isEmpty()) lines.append(line);
    }
    return lines;
}

// A name of the list stays inside the folder: no absolute path, no "..", no empty part.
bool IsInsideName(const QString& name) {
    // "lang/a.txt" passes; "/etc/x", "a//b", "./a" and "a/../b" are rejected.
    if (name.isEmpty() || name.startsWith('/')) return false;
    for (const QString& part : name.split('/'))
        if (part.isEmpty() || part == "." || part == "..") return false;
    return true;
}

// Only lines whose first blank is at offset 64 (a 64-character hash) count; the hash is lowercased
// to compare equal with toHex output.
QList<QPair<QString, QByteArray>> ReadShippedList(const QString& path) {
    QList<QPair<QString, QByteArray>> entries;
    for (const QByteArray& line : Lines(platform::ReadWholeFile(path))) {
        const int blank = line.indexOf(' ');
        if (blank != 64) continue;
        QByteArray name = line.mid(blank + 1);
        if (name.startsWith('*') || name.startsWith(' ')) name.remove(0, 1);  // sha256sum's mode mark
        const QString file = QString::fromUtf8(name);
        if (IsInsideName(file)) entries.append({file, line.left(64).toLower()});
    }
    return entries;
}

// A missing record reads as empty, so every present file without an entry is judged by its hash
// alone.
QHash<QString, TSeeded> ReadState(const QString& path) {
    QHash<QString, TSeeded> state;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return state;
    for (const QByteArray& line : Lines(f.readAll())) {
        const QList<QByteArray> parts = line.split(' ');
        // "+<sha> ..." names the version a copy was being made of; older programs skip it.
        const bool next = parts[0].startsWith('+');
        // Lines with fewer than four fields or a first field of the wrong width are skipped; a "+"
        // field is 65 characters.
        if (parts.size() < 4 || parts[0].size() != 64 + int(next)) continue;
        // The name is everything after three fields and three blanks, so it may contain blanks: "h
        // 120 1700 a b.txt" gives "a b.txt".
        const QString name = QString::fromUtf8(line.mid(parts[0].size() + parts[1].size() + parts[2].size() + 3));
        TSeeded& s = state[name];
        // A "+" line sets only Next; a plain line replaces the entry but keeps a Next read
        // earlier, so either line order works.
        if (next) s.Next = parts[0].mid(1);
        else s = {parts[0], parts[1].toLongLong(), parts[2].toLongLong(), s.Next};
    }
    return state;
}

void WriteState(const QString& path, const QHash<QString, TSeeded>& state) {
    // Names are sorted so the same state always gives the same text; an entry with neither hash
    // writes no line.
    QStringList names = state.keys();
    names.sort();
    QByteArray text;
    for (const QString& name : names) {
        const TSeeded& s = state[name];
        if (!s.Sha.isEmpty())
            text += s.Sha + ' ' + QByteArray::number(s.Size) + ' ' + QByteArray::number(s.MTime) + ' ' + name.toUtf8() + "\r\n";
        if (!s.Next.isEmpty()) text += '+' + s.Next + " -1 -1 " + name.toUtf8() + "\r\n";
    }
    // Written atomically, so a kill leaves either the old or the new record.
    platform::WriteFileAtomic(path, text);
}

// Size and time are taken as they are now; Next stays empty.
TSeeded Stamp(const QString& path, const QByteArray& sha) {
    const QFileInfo info(path);
    return {sha, info.size(), info.lastModified().toMSecsSinceEpoch(), {}};
}

// Without a recorded hash nothing counts as unchanged. A matching size and time skips hashing, and
// a matching size with a new time falls back to the hash.
bool Unchanged(const QString& path, const TSeeded& seeded) {
    const QFileInfo info(path);
    if (seeded.Sha.isEmpty() || info.size() != seeded.Size) return false;
    if (info.lastModified().toMSecsSinceEpoch() == seeded.MTime) return true;
    return Sha256Of(path) == seeded.Sha;  // touched but not changed
}

}  // namespace

// Installed only when the executable's folder is named "bin" and ../share holds the list as a
// regular file; otherwise both folders are the executable's.
TProgramFolders ProgramFoldersFor(const QString& exeDir, const QString& xdgDataHome, const QString& home) {
    TProgramFolders folders;
    const QString exe = WithDelimiter(exeDir);
    folders.Program = folders.Shipped = exe;
    const QString shipped = QDir::cleanPath(exe + "../share/kivo");
    if (QFileInfo(QDir::cleanPath(exeDir)).fileName() != "bin" || !QFileInfo(shipped + '/' + kShippedList).isFile())
        return folders;
    folders.Installed = true;
    folders.Shipped = WithDelimiter(shipped);
    // An empty or relative XDG_DATA_HOME falls back to <home>/.local/share.
    const QString dataHome = QDir::isAbsolutePath(xdgDataHome) ? xdgDataHome : WithDelimiter(home) + ".local/share";
    folders.Program = WithDelimiter(QDir::cleanPath(dataHome + "/Kivo"));
    return folders;
}

TSeedReport SeedProgramFolder(const QString& shippedDir, const QString& programDir) {
    const QString shipped = WithDelimiter(shippedDir), program = WithDelimiter(programDir);
    const auto entries = ReadShippedList(shipped + kShippedList);
    const QString statePath = program + kSeedState;
    QHash<QString, TSeeded> state = ReadState(statePath);
    // Kept so the record is written at the end only when something changed.
    const QHash<QString, TSeeded> before = state;
    TSeedReport report;
    bool stateFailed = false;  // said once
    // A failed record write is reported once in Failed under the record's name, and the seeding
    // goes on.
    auto saveState = [&] {
        try {
            WriteState(statePath, state);
            Step();
        } catch (const platform::Exception& e) {
            if (!std::exchange(stateFailed, true)) report.Failed.append(QString(kSeedState) + ": " + e.Message());
        }
    };
    struct TCopy {
        QString name;
        QByteArray sha;
        bool missing;
    };
    QList<TCopy> copies;
    for (const auto& [name, sha] : entries) {
        const QString target = program + name;
        const QFileInfo info(target);
        // A dangling symbolic link counts as present, not missing.
        const bool missing = !info.exists() && !info.isSymLink();
        if (!missing) {
            TSeeded& seeded = state[name];
            QByteArray inPlace;
            if (Unchanged(target, seeded)) {
                inPlace = seeded.Sha;
            } else if (info.isFile()) {
                // Bytes the package shipped are no change of the operator's, whatever the record
                // says: the version being copied when a run was killed, or the one shipped now.
                const QByteArray bytes = Sha256Of(target);
                if (!bytes.isEmpty() && (bytes == seeded.Next || bytes == sha)) inPlace = bytes;
            }
            // Anything else is the operator's and is kept; an entry holding no version is dropped
            // so it writes no empty line.
            if (inPlace.isEmpty()) {
                if (seeded.Sha.isEmpty() && seeded.Next.isEmpty()) state.remove(name);
                report.Kept.append(name);
                continue;
            }
            // Restamped when the version differs from the record, so the next start's
            // size-and-time check holds.
            if (inPlace != seeded.Sha) seeded = Stamp(target, inPlace);
            seeded.Next.clear();
            // Already the shipped version: no copy. An unchanged older copy falls through to be
            // updated.
            if (inPlace == sha) continue;
        }
        copies.append({name, sha, missing});
    }
    // The version each copy is made of is recorded before the copy is put in place, so a copy
    // that a kill left unrecorded is known as the package's at the next start.
    if (!copies.isEmpty()) {
        for (const TCopy& c : copies) state[c.name].Next = c.sha;
        // Made before the record is saved, so the pending versions can be written even before any
        // copy.
        QDir().mkpath(program);
        saveState();
    }
    for (const TCopy& c : copies) {
        const QString source = shipped + c.name, target = program + c.name;
        try {
            const QByteArray data = platform::ReadWholeFile(source);
            // Checks the source against the list, so the version recorded for the target is the
            // one written.
            if (QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex() != c.sha)
                throw platform::EInOutError(QString("\"%1\" ist nicht die ausgelieferte Datei").arg(source));
            const QString folder = QFileInfo(target).absolutePath();
            if (!QDir().mkpath(folder))
                throw platform::EInOutError(QString("Ordner \"%1\" kann nicht angelegt werden").arg(folder));
            platform::WriteFileAtomic(target, data);
            Step();
            state[c.name] = Stamp(target, c.sha);
            (c.missing ? report.Copied : report.Updated).append(c.name);
        } catch (const platform::Exception& e) {
            // On failure the pending version is dropped, and the whole entry too when no earlier
            // copy is recorded.
            TSeeded& seeded = state[c.name];
            seeded.Next.clear();
            if (seeded.Sha.isEmpty()) state.remove(c.name);
            report.Failed.append(c.name + ": " + e.Message());
        }
    }
    if (state != before) saveState();
    return report;
}

void SetSeedStepHookForTesting(std::function<void()> hook) { g_stepHook = std::move(hook); }

TSeedReport PrepareProgramFolder() {
    const TProgramFolders folders = ProgramFoldersFor(QCoreApplication::applicationDirPath(),
                                                      qEnvironmentVariable("XDG_DATA_HOME"), QDir::homePath());
    if (!folders.Installed) return {};
    const QString program = QDir::cleanPath(folders.Program);
    // The parent is made first so mkdir can create the folder itself with mode 0700. Losing a race
    // to another creator is accepted when the folder exists afterwards.
    if (!QFileInfo(program).isDir()) {
        QDir().mkpath(QFileInfo(program).absolutePath());
        // Private from the start: logs and settings are nobody else's business.
        if (::mkdir(QFile::encodeName(program).constData(), 0700) != 0 && !QFileInfo(program).isDir())
            throw platform::EInOutError(
                QString("Ordner \"%1\" kann nicht angelegt werden: %2").arg(program, platform::LastSystemError()));
    }
    return SeedProgramFolder(folders.Shipped, folders.Program);
}

bool PrepareProgramFolderAtStart() {
    try {
        const TSeedReport report = PrepareProgramFolder();
        if (!report.Failed.isEmpty())
            platform::MessageError("Diese Dateien des Programms konnten nicht in den eigenen Ordner kopiert werden:\n" +
                                   report.Failed.join('\n'));
        return true;
    } catch (...) {
        // Shows the error; false makes the caller end the program.
        platform::TApplication::HandleCurrentException();
        return false;
    }
}
