#pragma once
// Whole-file reads and the durable replace that every rewritten file goes through.
#include <QByteArray>
#include <QString>

namespace platform {

bool FileExists(const QString& path);
// The whole file; EInOutError naming the file when it cannot be read.
QByteArray ReadWholeFile(const QString& path);
// Writes data to tmpPath, flushes it to disk and renames it over target in one step,
// so target holds either its old or its new content at every moment.
void WriteFileAtomic(const QString& target, const QByteArray& data, const QString& tmpPath = QString());
// Flushes an already written file to disk and renames it over target.
void CommitReplace(const QString& tmpPath, const QString& target);
// The reason of the last failed system call, in words.
QString LastSystemError();

}  // namespace platform
