#include "fileio.h"

#include "exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

bool FileExists(const QString& path) {
    QFileInfo fi(path);
    return fi.exists() && !fi.isDir();
}

QString LastSystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

QByteArray ReadWholeFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QString("Datei \"%1\" kann nicht ge\u00f6ffnet werden: %2").arg(path, f.errorString()));
    QByteArray data = f.readAll();
    if (f.error() != QFile::NoError)
        throw EInOutError(QString("Datei \"%1\" kann nicht gelesen werden: %2").arg(path, f.errorString()));
    return data;
}

static void SyncFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    int fd = ::open(native.constData(), O_RDONLY);
    if (fd < 0) throw EInOutError(QString("Datei \"%1\" kann nicht ge\u00f6ffnet werden: %2").arg(path, LastSystemError()));
    const int rc = ::fsync(fd);
    const QString err = rc != 0 ? LastSystemError() : QString();
    ::close(fd);
    if (rc != 0) throw EInOutError(QString("Datei \"%1\" kann nicht auf die Platte geschrieben werden: %2").arg(path, err));
}

void CommitReplace(const QString& tmpPath, const QString& target) {
    SyncFile(tmpPath);
    if (std::rename(QFile::encodeName(tmpPath).constData(), QFile::encodeName(target).constData()) != 0)
        throw EInOutError(QString("Datei \"%1\" kann nicht in \"%2\" umbenannt werden: %3").arg(tmpPath, target, LastSystemError()));
    // Make the rename itself durable.
    const QString dir = QFileInfo(target).absolutePath();
    int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) { ::fsync(fd); ::close(fd); }
}

void WriteFileAtomic(const QString& target, const QByteArray& data, const QString& tmpPath) {
    const QString tmp = tmpPath.isEmpty() ? target + ".~tmp" : tmpPath;
    QFile f(tmp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EInOutError(QString("Datei \"%1\" kann nicht erstellt werden: %2").arg(tmp, f.errorString()));
    if (f.write(data) != data.size() || !f.flush()) {
        const QString err = f.errorString();
        f.close();
        QFile::remove(tmp);
        throw EInOutError(QString("Datei \"%1\" kann nicht geschrieben werden: %2").arg(tmp, err));
    }
    f.close();
    CommitReplace(tmp, target);
}

}  // namespace platform
