#pragma once
// The data files of the program folder that the file-types window lists and renames: names
// ending in ".csv", ".log" or ".txt", written in lower case.
#include <QString>

namespace kivo {

// True when the extension of the name part (after the last "/") is "csv", "log" or "txt",
// compared with regard to case: "QSO.LOG" does not count.
bool IsDataFileName(const QString& name);
// The text after the last "." of the name part; empty when the name part holds no ".".
QString FileExtOf(const QString& name);

// A plain name of one entry of the program folder: not empty, not "." or "..", without a
// path delimiter or NUL. Only such names are renamed or opened.
bool IsPlainFileName(const QString& name);
// The name with its extension replaced: cut after its last "." (the dot stays), then ext in
// lower case. A name without "." gets none and stays as it is.
QString WithExtension(const QString& name, const QString& ext);

}  // namespace kivo
