#pragma once
// Runs TQSL's command line: the program found on the search path, its arguments handed over as
// a list (no shell), its output and exit status collected while the window goes on drawing.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace tqsl {

struct TRun {
    bool notFound = false;  // no program "tqsl" on the search path
    bool cancelled = false; // stopped by the operator (the process was ended)
    int exitCode = -1;
    bool crashed = false;
    QByteArray output;      // stdout and stderr together, at most a bounded tail
};

// `program`: a name looked up on PATH ("tqsl") or a path. `cancelled` is asked every tenth of a
// second; true ends TQSL. After `timeoutMs` (0: never) TQSL is ended as if cancelled.
TRun Run(const QString& program, const QStringList& arguments, const std::function<bool()>& cancelled = {}, int timeoutMs = 0);

}  // namespace tqsl
