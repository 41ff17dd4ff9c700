#include "fileio.h"

#include "exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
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

TFileReplacement::TFileReplacement(const QString& target, const QString& copyPath)
    : target_(target), copy_(copyPath.isEmpty() ? target + ".~tmp" : copyPath) {
    CheckWritable(target_);
    const QByteArray copy = Native(copy_);
    struct stat old;
    const bool haveOld = ::stat(Native(target_).constData(), &old) == 0 && S_ISREG(old.st_mode);
    // A copy of this name can only be left by a run of the same step that was killed. What lies
    // there (even a link someone planted) is removed, never written through.
    ::unlink(copy.constData());
    fd_ = ::open(copy.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, haveOld ? 0600 : 0666);
    if (fd_ < 0)
        throw EInOutError(QString("Datei \"%1\" kann nicht erstellt werden: %2").arg(copy_, LastSystemError()));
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
    ::close(fd_);
    fd_ = -1;
    ::unlink(Native(copy_).constData());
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

void TFileReplacement::Commit() {
    if (fd_ < 0) throw EInOutError(QString("Datei \"%1\" ist nicht zum Schreiben ge\u00f6ffnet").arg(copy_));
    Flush();
    if (::fsync(fd_) != 0)
        throw EInOutError(QString("Datei \"%1\" kann nicht auf die Platte geschrieben werden: %2").arg(target_, LastSystemError()));
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        const QString err = LastSystemError();
        ::unlink(Native(copy_).constData());
        throw EInOutError(QString("Datei \"%1\" kann nicht geschrieben werden: %2").arg(target_, err));
    }
    if (std::rename(Native(copy_).constData(), Native(target_).constData()) != 0) {
        // The target is untouched: the copy goes, as with any other failed step.
        const QString err = LastSystemError();
        ::unlink(Native(copy_).constData());
        throw EInOutError(QString("Datei \"%1\" kann nicht in \"%2\" umbenannt werden: %3").arg(copy_, target_, err));
    }
    // Make the rename itself durable.
    const QString dir = QFileInfo(target_).absolutePath();
    const int dfd = ::open(Native(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) { ::fsync(dfd); ::close(dfd); }
}

void WriteFileAtomic(const QString& target, const QByteArray& data, const QString& tmpPath) {
    TFileReplacement out(target, tmpPath);
    out.Write(data);
    out.Commit();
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
