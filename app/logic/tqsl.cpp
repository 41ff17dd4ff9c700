/*
 * Builds TQSL's command line for an upload and interprets what the finished process reports.
 * Interpret takes the exit code, a crash flag and the captured output, and fills a TStatus with
 * the exit status, the last "Final Status" text and code, the QSO count and an outcome. Message
 * must receive the status Interpret made and the same output. It turns them into German or English
 * text with the exit status, the final status and the last output lines. The process itself is
 * started elsewhere.
 */
#include "tqsl.h"

#include "platform/bilingual.h"

#include <QRegularExpression>

namespace tqsl {
namespace {

using platform::Tr;

// TQSL's status codes (its command-line help).
enum Code {
    // Interpret's switch handles these values. Any other code falls through to its default branch.
    cSuccess = 0, cCancelled = 1, cRejected = 2, cServer = 3, cTqslError = 4, cLibError = 5, cNoInput = 6,
    cNoOutput = 7, cAllDuplicates = 8, cSomeDuplicates = 9, cSyntax = 10, cConnection = 11
};

// The last lines of the output, for the message.
QString Tail(const QByteArray& output, int lines) {
    // Lines are trimmed, and lines that are only whitespace are removed as well as truly empty
    // ones.
    QStringList all = QString::fromLocal8Bit(output).split('\n', Qt::SkipEmptyParts);
    for (QString& l : all) l = l.trimmed();
    all.removeAll(QString());
    // Only the last `lines` lines are kept.
    if (all.size() > lines) all = all.mid(all.size() - lines);
    QString text = all.join('\n');
    // The text is capped at 2000 characters, keeping the end.
    if (text.size() > 2000) text = text.right(2000);
    return text;
}

bool SaysNoCertificate(const QString& text) {
    // The regular expression matches a "not found" phrase either before or after "certificate" or
    // "station location". [^\n]* keeps both parts on one line; for example, "Station location not
    // found" matches the second alternative.
    static const QRegularExpression re("(no|not find|cannot find|unable to find|missing)[^\\n]*(certificate|station location)|"
                                       "(certificate|station location)[^\\n]*(not found|not be found|does not exist|doesn't exist|not defined|no such)",
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(text).hasMatch();
}

}  // namespace

QStringList UploadArguments(const QString& stationLocation, const QString& adifFile) {
    // The station location follows "-l", and the ADIF file comes last.
    return {"-x", "-d", "-u", "-a", "compliant", "-l", stationLocation, adifFile};
}

TStatus Interpret(int exitCode, bool crashed, const QByteArray& output) {
    TStatus s;
    // A crash is stored as exit status -1. Message uses this to tell a crash from an ordinary
    // error.
    s.exitCode = crashed ? -1 : exitCode;
    const QString text = QString::fromLocal8Bit(output);
    static const QRegularExpression finalRe("Final Status:\\s*([^()\\n]*)\\((\\d+)\\)");
    // Every match overwrites the previous one, so the last "Final Status" line wins. Without a
    // match, finalText and finalCode keep TStatus's defaults.
    for (auto it = finalRe.globalMatch(text); it.hasNext();) {  // the last one counts
        const auto m = it.next();
        s.finalText = m.captured(1).trimmed();
        s.finalCode = m.captured(2).toInt();
    }
    static const QRegularExpression qsoRe("Attempting to upload (\\d+) QSO", QRegularExpression::CaseInsensitiveOption);
    // As with the final status, the last "Attempting to upload" count wins.
    for (auto it = qsoRe.globalMatch(text); it.hasNext();) s.qsos = it.next().captured(1).toInt();
    const bool uploadedLine = text.contains("uploaded successfully", Qt::CaseInsensitive);

    // A crash returns before the switch, so the outcome is left unset here.
    if (crashed) return s;  // Failed
    // The exit status first; where it says success, the final status must say so too.
    const int code = exitCode != cSuccess ? exitCode : (s.finalCode >= 0 ? s.finalCode : cSuccess);
    switch (code) {
    case cSuccess:
        // Success needs an explicit final code of 0, the "uploaded successfully" line and a
        // nonzero count. Exit 0 without a final line reaches this case with a negative finalCode
        // and gives NothingUploaded.
        s.outcome = s.finalCode == cSuccess && uploadedLine && s.qsos != 0 ? TOutcome::Uploaded : TOutcome::NothingUploaded;
        break;
    // Exit code 9 counts as partial on its own. Final status 9 after exit 0 also needs the
    // "uploaded successfully" line.
    case cSomeDuplicates: s.outcome = uploadedLine || exitCode == cSomeDuplicates ? TOutcome::SomeDuplicates : TOutcome::NothingUploaded; break;
    case cAllDuplicates: s.outcome = TOutcome::AllDuplicates; break;
    case cCancelled: s.outcome = TOutcome::Cancelled; break;
    case cRejected: s.outcome = TOutcome::Rejected; break;
    case cConnection: s.outcome = TOutcome::NoConnection; break;
    case cTqslError:
    // Error codes 4 and 5, like every unknown code, become NoCertificate only when the output says
    // a certificate or location is missing.
    case cLibError: s.outcome = SaysNoCertificate(text) ? TOutcome::NoCertificate : TOutcome::Failed; break;
    default: s.outcome = SaysNoCertificate(text) ? TOutcome::NoCertificate : TOutcome::Failed; break;
    }
    return s;
}

QString Message(const TStatus& s, const QByteArray& output, bool english) {
    QString m;
    switch (s.outcome) {
    case TOutcome::Uploaded:
        // The count is shown only when one was read and is positive.
        m = s.qsos > 0 ? Tr(english, "Die QSOs wurden zu LoTW hochgeladen (%1 QSOs).", "The QSOs were uploaded to LoTW (%1 QSOs).").arg(s.qsos)
                       : Tr(english, "Die QSOs wurden zu LoTW hochgeladen.", "The QSOs were uploaded to LoTW.");
        break;
    case TOutcome::SomeDuplicates:
        m = Tr(english, "Ein Teil der QSOs wurde hochgeladen; die \u00fcbrigen waren schon hochgeladen oder lagen au\u00dferhalb des Zeitraums.",
               "Some of the QSOs were uploaded; the others were already uploaded or outside the date range.");
        break;
    case TOutcome::AllDuplicates:
        m = Tr(english, "Nichts hochgeladen: alle QSOs waren schon hochgeladen oder lagen au\u00dferhalb des Zeitraums.",
               "Nothing uploaded: every QSO was already uploaded or outside the date range.");
        break;
    case TOutcome::NothingUploaded:
        m = Tr(english, "TQSL hat ohne Fehler geendet, aber nichts hochgeladen. Das ist kein Erfolg.",
               "TQSL ended without an error but uploaded nothing. That is no success.");
        break;
    case TOutcome::NoCertificate:
        m = Tr(english, "TQSL hat kein Rufzeichen-Zertifikat oder keinen Standort (Station Location) zum Signieren. "
                        "Richte beides in TQSL ein und trage den Namen des Standorts in den Einstellungen ein.",
               "TQSL has no callsign certificate or station location to sign with. Set both up in TQSL and enter "
               "the station location's name in the settings.");
        break;
    case TOutcome::Cancelled: m = Tr(english, "Das Hochladen wurde abgebrochen.", "The upload was cancelled."); break;
    case TOutcome::Rejected: m = Tr(english, "LoTW hat die Datei abgewiesen.", "LoTW rejected the file."); break;
    case TOutcome::NoConnection:
        m = Tr(english, "Keine Verbindung zu LoTW (kein Netz, oder LoTW ist nicht erreichbar).",
               "No connection to LoTW (no network, or LoTW is unreachable).");
        break;
    case TOutcome::Failed:
        m = s.exitCode < 0 ? Tr(english, "TQSL ist abgest\u00fcrzt.", "TQSL crashed.")
                           : Tr(english, "TQSL hat mit einem Fehler geendet.", "TQSL ended with an error.");
        break;
    }
    // The exit status is always added, -1 after a crash.
    m += '\n' + Tr(english, "Exit-Status %1", "Exit status %1").arg(s.exitCode);
    // A negative finalCode means no "Final Status" line was found, and the message says so.
    if (s.finalCode >= 0) m += QString(", Final Status: %1 (%2)").arg(s.finalText).arg(s.finalCode);
    else m += Tr(english, ", keine Zeile \"Final Status\"", ", no \"Final Status\" line");
    // Up to six trimmed output lines follow after a blank line, so the user sees TQSL's own words.
    const QString tail = Tail(output, 6);
    if (!tail.isEmpty()) m += "\n\n" + tail;
    return m;
}

QString NotInstalledMessage(bool english) {
    return Tr(english, "TQSL ist nicht installiert (kein Programm \"tqsl\" im Suchpfad). Installiere es mit\n"
                       "    sudo apt install trustedqsl\n"
                       "und richte darin dein Rufzeichen-Zertifikat und einen Standort ein.",
              "TQSL is not installed (no program \"tqsl\" on the search path). Install it with\n"
              "    sudo apt install trustedqsl\n"
              "and set up your callsign certificate and a station location in it.");
}

}  // namespace tqsl
