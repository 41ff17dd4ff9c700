/*
 * Runs an external program to completion while keeping the event loop turning, and reports in a
 * TRun how it ended.
 */
#include "TqslLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

namespace tqsl {

namespace {
constexpr qsizetype kMaxOutput = 1 << 20;  // TQSL's status lines are short; a flood is cut
}

TRun Run(const QString& program, const QStringList& arguments, const std::function<bool()>& cancelled, int timeoutMs) {
    TRun r;
    // A name containing a slash is used as a path as it stands; otherwise the PATH lookup decides,
    // and its empty result means notFound.
    const QString path = program.contains('/') ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        r.notFound = true;
        return r;
    }
    QProcess p;
    p.setProgram(path);
    p.setArguments(arguments);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // Standard input is the null device, so a program that reads input gets end of file.
    p.setStandardInputFile(QProcess::nullDevice());
    auto collect = [&] {
        r.output += p.readAll();
        // Keeps only the newest kMaxOutput bytes, so the final status lines survive a flood.
        if (r.output.size() > kMaxOutput) r.output = r.output.right(kMaxOutput);
    };
    QElapsedTimer clock;
    clock.start();
    p.start();
    if (!p.waitForStarted(10000)) {
        r.notFound = p.error() == QProcess::FailedToStart;
        r.crashed = !r.notFound;
        return r;
    }
    while (!p.waitForFinished(100)) {
        collect();
        // User input is excluded, so clicks cannot start new work during the wait while the window
        // still repaints.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if ((cancelled && cancelled()) || (timeoutMs > 0 && clock.elapsed() > timeoutMs)) {
            r.cancelled = true;
            p.terminate();
            // Asks the process to end first, then kills it after three seconds.
            if (!p.waitForFinished(3000)) p.kill();
            p.waitForFinished(3000);
            break;
        }
        if (p.state() == QProcess::NotRunning) break;
    }
    collect();
    r.crashed = p.exitStatus() == QProcess::CrashExit && !r.cancelled;
    r.exitCode = p.exitCode();
    return r;
}

}  // namespace tqsl
