#pragma once
// The record lines of a log as the lists read them: the header skipped, each line without its
// line end, every line checked. Two ways that give the same lines and the same errors: one
// line at a time, and the whole file at once.
#include "LogFileAccess.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <functional>
#include <vector>

// Where a line lies in the bytes of its file, its line end left out.
struct TLineSpan {
    TLineSpan() {}  // left unset: room for a million spans costs nothing until they are written
    constexpr TLineSpan(quint32 begin, quint32 bytes) : start(begin), size(bytes) {}
    quint32 start;
    quint32 size;
};

// Reads the records' lines one by one into add(data, size). A line longer than kMaxLogLineBytes
// or with more than 16 fields, and an ERangeError from add, end the read as an ERangeError
// naming it, the lines before it added; but a file that is no log is an ENoLogFile whatever
// else it holds. EInOutError when it cannot be opened or read.
void ReadRecordLines(const QString& fileName, const std::function<void(const char* data, qsizetype size)>& add);

// How ReadWholeLog splits its work; by default the file is one part. The tests and the fuzzer
// choose small parts so that every kind of line meets every kind of border.
struct TWholeLogSplit {
    int pieces = 0;     // parts read and checked one after another
    qint64 block = 0;   // bytes read at a time within a part
    int lineBytes = 0;  // the least a line is taken to hold, for the room of a part's spans
};

// The same read at once: the whole file into bytes (resized to what it holds, line ends and
// all), split and checked, and the records' lines appended to lines in order. The
// same lines, errors and messages as ReadRecordLines, the same lines added before an error. The
// log is read, not mapped: a file another program cuts short meanwhile just ends sooner. False,
// with bytes empty and lines unchanged, when the file is too large for the spans' offsets
// (4 GB): ReadRecordLines reads it.
bool ReadWholeLog(const QString& fileName, QByteArray& bytes, std::vector<TLineSpan>& lines, TWholeLogSplit split = {});
