#pragma once
// TQSL's command line (Debian's trustedqsl): the arguments of a batch upload and what its exit
// status and its "Final Status" line mean. TQSL signs with the operator's own certificate; the
// logbook never sees it.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tqsl {

// The arguments, one list entry each (never through a shell): batch mode, no date dialog,
// upload, already uploaded QSOs left out, the station location, then the ADIF file.
QStringList UploadArguments(const QString& stationLocation, const QString& adifFile);

enum class TOutcome {
    Uploaded,          // every QSO signed and uploaded
    SomeDuplicates,    // uploaded, some QSOs left out as already uploaded or out of the date range
    AllDuplicates,     // nothing uploaded: every QSO already uploaded or out of the date range
    NothingUploaded,   // TQSL ended without error but uploaded nothing
    NoCertificate,     // no callsign certificate or station location to sign with
    Cancelled,
    Rejected,          // LoTW refused the file
    NoConnection,      // no network or LoTW unreachable
    Failed,            // any other error of TQSL
};

struct TStatus {
    TOutcome outcome = TOutcome::Failed;
    int exitCode = -1;
    int finalCode = -1;      // the code of the "Final Status" line; -1 when there is none
    QString finalText;       // its description
    int qsos = -1;           // "Attempting to upload N QSOs"; -1 when not said
};

// What TQSL's exit status and its output (stderr, where the batch mode writes) say together.
// An exit 0 counts as an upload only when the final status is success and TQSL said that the
// log was uploaded; a final status that contradicts the exit status is believed where it is an
// error. `crashed`: TQSL ended by a signal.
TStatus Interpret(int exitCode, bool crashed, const QByteArray& output);

// The message for the operator (German, English when `english`), with TQSL's last lines.
QString Message(const TStatus& s, const QByteArray& output, bool english);
// The message when no tqsl program is found, with how to install it.
QString NotInstalledMessage(bool english);

}  // namespace tqsl
