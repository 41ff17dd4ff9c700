/*
 * Fills the status bar template. BuildStatusBarText replaces each placeholder name, in a fixed
 * order and without regard to case, with values the window collects in a StatusBarContext. The log
 * placeholders stay as written while no log is open, and RAC_VERSION stays as written while no
 * version is known. The help lines, the grid QSO count, the word insertion at the caret and the
 * tick count serve the same settings page and timer.
 */
#include "statusbar.h"

#include "logfile/LogFileAccess.h"

#include <QFileInfo>
#include <ctime>

using namespace platform;

const QStringList& StatusBarPlaceholders() {
    static const QStringList names = {
        "LONG_DATE", "SHORT_DATE", "TIME", "TICK_COUNT", "QSO_COUNT", "LAST_CALL", "LOG_FILE", "LIST_STATE",
        "REF_COUNT", "REF_LOG_1", "REF_LOG_2", "REF_LOG_3", "REF_LOG_4", "RAC_VERSION", "KIVO_VERSION",
        "CALLBOOKACCESS_VERSION", "LOGFILEACCESS_VERSION", "LOGCONVERTER_VERSION"};
    return names;
}

const QStringList& StatusBarHelpLines() {
    static const QStringList lines = {
        "Variablen:",
        "(werden nur ca. alle 5 Sekunden aktualisiert)",
        "",
        "LONG_DATE    Datum in ausf\u00fchrlicher Schreibweise",
        "SHORT_DATE   Datum in kurzer Schreibweise",
        "TIME         Zeit",
        "TICK_COUNT   Millisekunden seit Systemstart",
        "QSO_COUNT    Anzahl QSOs in Datenbank",
        "LAST_CALL    Call der letzen geloggten Rufzecihens",
        "LOG_FILE     aktuelles Log-File",
        "LIST_STATE   Staus der Liste in der Eingabemaske",
        "REF_COUNT    Anzahl der QSOs, die in den Refernz-Logs",
        "             gefunden wurden (nur wenn die Liste",
        "             die Referenz-Logs zeigt, sonst 0)",
        "REF_LOG_1    Name des ersten Refernz-Logs",
        "REF_LOG_2    Name des zweiten Refernz-Logs",
        "REF_LOG_3    Name des dritten Refernz-Logs",
        "REF_LOG_4    Name des vierten Refernz-Logs",
        "RAC_VERSION  Version des verwendeten Callbooks",
        "",
        "KIVO_VERSION",
        "Version von Kivo",
        "LOGFILEACCESS_VERSION",
        "Version der verwendeten LogFileAccess Unit",
        "(regelt den Zugriff auf *.log Dateien)",
        "CALLBOOKACCESS_VERSION",
        "Version der verwendeten CallBookAccess Unit",
        "(regelt den Zugriff auf das RAC \u00fcber raccd32a.dll)",
        "LOGCONVERTER_VERSION",
        "Version des eingebauten LogConverters",
    };
    return lines;
}

QString BuildStatusBarText(const QString& templ, const StatusBarContext& ctx) {
    QString s = templ;
    // Each put works on the text left by the puts before it. A value that itself holds a later
    // placeholder's name is therefore replaced again.
    auto put = [&s](const char* name, const QString& value) { s.replace(QLatin1String(name), value, Qt::CaseInsensitive); };
    put("LONG_DATE", FormatDateTime("dddddd", ctx.now));
    put("SHORT_DATE", FormatDateTime("ddddd", ctx.now));
    put("TIME", FormatDateTime("hh:nn", ctx.now));
    put("TICK_COUNT", QString::number(ctx.tickCount));
    // Without an open log, these four names stay in the text exactly as the template has them.
    if (ctx.logOpen) {
        put("QSO_COUNT", QString::number(ctx.qsoCount));
        put("LAST_CALL", ctx.lastCall);
        // Only the file name is shown; the directory part of the path is dropped.
        put("LOG_FILE", QFileInfo(ctx.logFileName).fileName());
        put("LIST_STATE", ctx.refListShown ? QStringLiteral("Ref-Logs") : QStringLiteral("Log"));
    }
    // The count is shown only while the reference list is visible; otherwise it is 0.
    put("REF_COUNT", QString::number(ctx.refListShown ? ctx.refCount : 0));
    put("REF_LOG_1", ctx.refLogs[0]);
    put("REF_LOG_2", ctx.refLogs[1]);
    put("REF_LOG_3", ctx.refLogs[2]);
    put("REF_LOG_4", ctx.refLogs[3]);
    // With no known version, the name stays in the text.
    if (ctx.racVersion) put("RAC_VERSION", QString::number(*ctx.racVersion));
    put("KIVO_VERSION", QStringLiteral("0.8d"));
    put("CALLBOOKACCESS_VERSION", QStringLiteral("1.0"));
    put("LOGFILEACCESS_VERSION", QString::fromLatin1(kLogFileVersion));
    put("LOGCONVERTER_VERSION", QStringLiteral("1.0"));
    return s;
}

int GridQsoCount(int rowCount, const QString& row1Cell0) {
    // The grid keeps one empty row below its heading. For example, 4 rows with "12" in row 1 give
    // 3 QSOs, and 2 rows with an empty row 1 give 0.
    if (rowCount < 2 || row1Cell0.isEmpty()) return 0;
    return rowCount - 1;
}

TemplateInsert InsertPlaceholder(const QString& templ, int caret, const QString& word) {
    const QString w = word.trimmed();
    // The caret is clamped to the text: caret 99 in a 10-character template inserts at 10, that
    // is, it appends.
    const int at = qBound(0, caret, int(templ.size()));
    QString text = templ;
    text.insert(at, w);
    // The new caret sits just after the inserted word, so a second double-click appends behind the
    // first word.
    return {text, at + int(w.size())};
}

quint32 SystemTickCount() {
    timespec ts{};
    // CLOCK_BOOTTIME also counts time spent in suspend.
    clock_gettime(CLOCK_BOOTTIME, &ts);
    const unsigned long long ms = (unsigned long long)ts.tv_sec * 1000ULL + (unsigned long long)ts.tv_nsec / 1000000ULL;
    // Only the low 32 bits are kept, so the count wraps after 2^32 ms, about 49.7 days.
    return quint32(ms & 0xFFFFFFFFULL);
}
