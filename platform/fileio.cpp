#include "fileio.h"

#include "exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr qsizetype kChunk = 1 << 16;

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

QString SystemError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

}  // namespace

bool FileExists(const QString& path) {
    QFileInfo fi(path);
    return fi.exists() && !fi.isDir();
}

QString LastSystemError() { return SystemError(errno); }

QByteArray ReadWholeFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QString("Datei \"%1\" kann nicht ge\u00f6ffnet werden: %2").arg(path, f.errorString()));
    QByteArray data = f.readAll();
    if (f.error() != QFile::NoError)
        throw EInOutError(QString("Datei \"%1\" kann nicht gelesen werden: %2").arg(path, f.errorString()));
    return data;
}

bool IsReadOnlyFile(const QString& path) {
    const QByteArray native = Native(path);
    struct stat st;
    if (::stat(native.constData(), &st) != 0) return false;  // a missing file is made, not refused
    if (::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS) != 0) return errno == EACCES || errno == EROFS || errno == EPERM;
    // A process that may write anything (root) would still replace a file that the operator
    // made read-only; it counts as read-only when no one is allowed to write it.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

void CheckWritable(const QString& path) {
    if (IsReadOnlyFile(path))
        throw EInOutError(QString("Datei kann nicht zum Schreiben ge\u00f6ffnet werden \"%1\": %2").arg(path, SystemError(EACCES)));
}

// ---- TFileReplacement ----------------------------------------------------------------------

namespace {

constexpr char kCopyMark[] = ".~kivo-";
constexpr int kCopyTag = 6;

bool IsTagChar(QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); }

// The copy's name split round the place of its tag: "x.tmp" is "x" and ".tmp".
struct CopyName {
    QString head, tail;
    QString With(const QString& tag) const { return head + kCopyMark + tag + tail; }
    bool Matches(const QString& name) const {
        const qsizetype mark = qsizetype(std::strlen(kCopyMark));
        if (name.size() != head.size() + mark + kCopyTag + tail.size()) return false;
        if (!name.startsWith(head) || !name.endsWith(tail) || name.mid(head.size(), mark) != kCopyMark) return false;
        for (qsizetype i = head.size() + mark; i < head.size() + mark + kCopyTag; ++i)
            if (!IsTagChar(name[i])) return false;
        return true;
    }
};

CopyName SplitCopyName(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf('.');
    if (dot <= 0) return {fileName, QString()};
    return {fileName.left(dot), fileName.mid(dot)};
}

QString RandomTag() {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString tag;
    for (int i = 0; i < kCopyTag; ++i) tag += QChar(kChars[QRandomGenerator::global()->bounded(62)]);
    return tag;
}

// Copies of this name pattern that a killed run left: regular files of this user that no running
// step holds locked. Anything else of that name (a link, another's file) is left alone.
void RemoveLeftCopies(const QString& folder, const CopyName& name) {
    const int dfd = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    DIR* dir = ::fdopendir(dfd);
    if (!dir) {
        ::close(dfd);
        return;
    }
    while (const dirent* e = ::readdir(dir)) {
        if (!name.Matches(QFile::decodeName(e->d_name))) continue;
        const int fd = ::openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dfd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

}  // namespace

TFileReplacement::TFileReplacement(const QString& target, const QString& copyPath) : target_(target), real_(target) {
    CheckWritable(target_);
    struct stat link;
    if (::lstat(Native(target_).constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
        // The link stays; what it leads to is replaced.
        char* resolved = ::realpath(Native(target_).constData(), nullptr);
        if (!resolved) {
            const QString err = LastSystemError();
            throw EInOutError(QString("Datei \"%1\" ist eine Verkn\u00fcpfung auf \"%2\", die nicht erreichbar ist: %3")
                                  .arg(target_, QFile::symLinkTarget(target_), err));
        }
        real_ = QFile::decodeName(resolved);
        std::free(resolved);
    }
    const QString folder = QFileInfo(real_).absolutePath();
    const CopyName name = SplitCopyName(QFileInfo(copyPath.isEmpty() ? target_ + ".tmp" : copyPath).fileName());
    struct stat old;
    const bool haveOld = ::stat(Native(real_).constData(), &old) == 0 && S_ISREG(old.st_mode);
    RemoveLeftCopies(folder, name);
    // O_EXCL with O_CREAT follows no link and opens nothing that is there: a name that is taken
    // is never ours, another is tried.
    for (int attempt = 0; fd_ < 0; ++attempt) {
        copy_ = QDir(folder).filePath(name.With(RandomTag()));
        fd_ = ::open(Native(copy_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, haveOld ? 0600 : 0666);
        if (fd_ < 0 && (errno != EEXIST || attempt >= 100))
            throw EInOutError(QString("Datei \"%1\" kann nicht erstellt werden: %2").arg(copy_, LastSystemError()));
    }
    // Held until the copy is in place or gone: a step running beside this one (another Kivo)
    // takes it for no killed run's copy.
    (void)::flock(fd_, LOCK_EX | LOCK_NB);
    if (haveOld) {
        // Owner and group only where the process may set them; the mode always.
        if (::fchown(fd_, old.st_uid, old.st_gid) != 0) (void)::fchown(fd_, uid_t(-1), old.st_gid);
        if (::fchmod(fd_, old.st_mode & 07777) != 0) {
            const QString err = LastSystemError();
            Discard();
            throw EInOutError(QString("Datei \"%1\" kann nicht erstellt werden: %2").arg(copy_, err));
        }
    }
}

TFileReplacement::~TFileReplacement() { Discard(); }

void TFileReplacement::Discard() {
    if (fd_ < 0) return;
    ::unlink(Native(copy_).constData());
    ::close(fd_);
    fd_ = -1;
}

QString TFileReplacement::OpenCopyName() const { return QString("/proc/self/fd/%1").arg(fd_); }

void TFileReplacement::Write(const char* data, qsizetype size) {
    if (fd_ < 0) throw EInOutError(QString("Datei \"%1\" ist nicht zum Schreiben ge\u00f6ffnet").arg(copy_));
    if (buf_.isEmpty() && size >= kChunk) {
        WriteOut(data, size);  // a whole chunk of the caller's goes out without a copy
        return;
    }
    buf_.append(data, size);
    if (buf_.size() >= kChunk) Flush();
}

void TFileReplacement::WriteOut(const char* data, qsizetype size) {
    for (qsizetype done = 0; done < size;) {
        const ssize_t w = ::write(fd_, data + done, size_t(size - done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            const QString err = w < 0 ? LastSystemError() : SystemError(ENOSPC);
            buf_.clear();
            throw EInOutError(QString("Datei \"%1\" kann nicht geschrieben werden: %2").arg(target_, err));
        }
        done += w;
    }
}

void TFileReplacement::Flush() {
    WriteOut(buf_.constData(), buf_.size());
    buf_.resize(0);  // the room stays for the next chunk
}

void TFileReplacement::Commit() { Finish(true); }
void TFileReplacement::CommitNew() { Finish(false); }

void TFileReplacement::Finish(bool replace) {
    if (fd_ < 0) throw EInOutError(QString("Datei \"%1\" ist nicht zum Schreiben ge\u00f6ffnet").arg(copy_));
    Flush();
    if (::fsync(fd_) != 0)
        throw EInOutError(QString("Datei \"%1\" kann nicht auf die Platte geschrieben werden: %2").arg(target_, LastSystemError()));
    const QByteArray copy = Native(copy_), real = Native(real_);
    int moved;
    if (replace) {
        moved = std::rename(copy.constData(), real.constData());
    } else {
        // Only where nothing lies at the name, not even a link that leads nowhere.
        moved = ::renameat2(AT_FDCWD, copy.constData(), AT_FDCWD, real.constData(), RENAME_NOREPLACE);
        if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without that rename: a second name for the copy, made only where none is.
            moved = ::link(copy.constData(), real.constData());
            if (moved == 0) ::unlink(copy.constData());
        }
    }
    if (moved != 0) {
        // The target is untouched: the copy goes, as with any other failed step.
        const QString err = errno == EEXIST && !replace ? QString("Datei existiert bereits") : LastSystemError();
        Discard();
        throw EInOutError(QString("Datei \"%1\" kann nicht in \"%2\" umbenannt werden: %3").arg(copy_, target_, err));
    }
    ::close(fd_);
    fd_ = -1;
    // Make the rename itself durable.
    const QString dir = QFileInfo(real_).absolutePath();
    const int dfd = ::open(Native(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) { ::fsync(dfd); ::close(dfd); }
}

void WriteFileAtomic(const QString& target, const QByteArray& data, const QString& tmpPath) {
    TFileReplacement out(target, tmpPath);
    out.Write(data);
    out.Commit();
}

void CreateFileAtomic(const QString& target, const QByteArray& data, const QString& tmpPath) {
    struct stat st;
    if (::lstat(Native(target).constData(), &st) == 0)
        throw EInOutError(QString("Datei \"%1\" kann nicht angelegt werden: Datei existiert bereits").arg(target));
    TFileReplacement out(target, tmpPath);
    out.Write(data);
    out.CommitNew();
}

// ---- the private temporary folder ----------------------------------------------------------

namespace {

bool IsPrivateFolder(const QByteArray& path) {
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0 && (st.st_mode & S_IRWXU) == S_IRWXU;
}

}  // namespace

QString PrivateTempFolder() {
    const QString root = QDir::tempPath();
    const QString fixed = root + "/Kivo-" + QString::number(::geteuid());
    const QByteArray native = Native(fixed);
    if (::mkdir(native.constData(), 0700) == 0) ::chmod(native.constData(), 0700);
    if (IsPrivateFolder(native)) return fixed;
    // The usual name is taken by something that is not ours alone: a fresh folder, once a run.
    static QString fresh;
    if (!fresh.isEmpty() && fresh.startsWith(root + '/') && IsPrivateFolder(Native(fresh))) return fresh;
    QByteArray templ = Native(root + "/Kivo-XXXXXX");
    if (!::mkdtemp(templ.data()))
        throw EInOutError(QString("Ordner in \"%1\" kann nicht angelegt werden: %2").arg(root, LastSystemError()));
    fresh = QFile::decodeName(templ);
    return fresh;
}

namespace {
long long Ns(const struct timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; }
}  // namespace

FileStamp StampOf(const QString& path, bool* recent) {
    FileStamp s;
    if (recent) *recent = false;
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return s;
    s = {true, (long long)st.st_size, Ns(st.st_mtim), Ns(st.st_ctim), (unsigned long long)st.st_ino,
         (unsigned long long)st.st_dev};
    if (recent) {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        *recent = Ns(now) - std::max(s.mtimeNs, s.ctimeNs) < 100'000'000LL;
    }
    return s;
}

}  // namespace platform
