#pragma once
// The WSJT-X/JTDX link in the main window: QSOs that WSJT-X, JTDX or JS8Call log go into the
// open log through the entry mask's save, the status bar says which and from where. A QSO that
// cannot be written (no log open, a read-only log, a full disk) is kept in "WSJT-X-offen.txt"
// in the program folder, in the log's own line format, and shown with the reason in a notice
// that does not hold up the window; its button saves the kept QSOs once the log takes them.
#include "app/links/LinkSettings.h"
#include "app/logic/entrymask.h"
#include "app/logic/wsjtxwire.h"
#include "logfile/LogFileAccess.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QLabel;
class QMessageBox;
class QPushButton;
class TLogbook;
namespace links { class TWsjtxReceiver; }

class TWsjtxLink : public QObject {
    Q_OBJECT
public:
    TWsjtxLink(TLogbook& book, QObject* parent);

    links::TWsjtxReceiver* Receiver = nullptr;
    QLabel* WsjtxStatusLabel = nullptr;     // on the status bar, right
    QMessageBox* PendingNotice = nullptr;   // made when first needed
    QPushButton* PendingSaveBtn = nullptr;

    // Starts or stops listening as section [WSJTX] says now.
    void ApplySettings();
    // A QSO from the receiver: saved, or kept with the reason.
    void TakeQso(const wsjtx::TLinkQso& qso, const QString& source);
    // The kept QSOs into the open log, in their order, as far as it takes them.
    void SavePending();
    // The status line and the notice's button again, in the language loaded now.
    void Retranslate();

    // Where the kept QSOs are: "WSJT-X-offen.txt" in the program folder.
    static QString PendingFileName();
    const std::vector<TDS>& Pending() const { return pending_; }

private:
    // The status line, made again when the language changes (the link starts before the
    // language file is loaded).
    void Show(std::function<QString()> text);
    void Keep(const TDS& ds, const QString& call, const QString& source, const QString& reason);
    // Writes the kept QSOs (or removes the file when none is left); false with `why`.
    bool WritePending(QString& why);
    // The notice, made again when the language changes as the status line is.
    void ShowNotice(std::function<QString()> text);

    TLogbook& book_;
    std::vector<TDS> pending_;
    std::function<QString()> status_, notice_;
};
