/*
 * Tests and rewrites file names by their last path part and their last dot, comparing extensions
 * exactly.
 */
#include "filetypes.h"

namespace kivo {
namespace {
QString NamePart(const QString& name) { return name.mid(name.lastIndexOf('/') + 1); }
}  // namespace

QString FileExtOf(const QString& name) {
    const QString part = NamePart(name);
    const qsizetype dot = part.lastIndexOf('.');
    return dot < 0 ? QString() : part.mid(dot + 1);
}

bool IsDataFileName(const QString& name) {
    if (!NamePart(name).contains('.')) return false;
    const QString ext = FileExtOf(name);
    return ext == QLatin1String("csv") || ext == QLatin1String("log") || ext == QLatin1String("txt");
}

bool IsPlainFileName(const QString& name) {
    // Rejects "." and "..", as well as any "/" or NUL, so the name denotes one folder entry.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains('/') &&
           !name.contains(QChar(0));
}

QString WithExtension(const QString& name, const QString& ext) {
    const qsizetype dot = name.lastIndexOf('.');
    if (dot < 0) return name;
    // Only ext is lower-cased: "qso.LOG" with "Csv" gives "qso.csv", but "QSO.log" keeps its
    // upper-case stem.
    return name.left(dot + 1) + ext.toLower();
}

}  // namespace kivo
