/*
 * Connects the WSJT-X receiver to the logbook: each logged QSO from the receiver goes through
 * TakeQso into the open log, and one whose save throws is kept in pending_ and mirrored to the
 * pending file, which the constructor reads back at start. Status lines and the notice are stored
 * as functions in status_ and notice_, so Retranslate can compose them again in the language
 * loaded later. The notice's button runs SavePending, which takes kept QSOs from the front of
 * pending_ as far as the log accepts them and rewrites the file with the rest.
 */
#include "WsjtxLink.h"

#include "Logbook.h"
#include "app/links/WsjtxQso.h"
#include "app/links/WsjtxReceiver.h"
#include "logfile/vru.h"
#include "platform/application.h"
#include "platform/bilingual.h"
#include "platform/fileio.h"

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTextDocument>
#include <cstdio>

using platform::Tr;

TWsjtxLink::TWsjtxLink(TLogbook& book, QObject* parent) : QObject(parent), book_(book) {
    setObjectName("WsjtxLink");
    Receiver = new links::TWsjtxReceiver(this);
    Receiver->setObjectName("WsjtxReceiver");
    // The lambda reads book_ each time it is called, so the receiver gets the current offset, not
    // the one at construction.
    Receiver->UtcOffsetDays = [this] { return book_.UtcOffsetDays; };
    // Without a status bar no label is made; Show then only stores the text function.
    if (book_.StatusBar) {
        WsjtxStatusLabel = new QLabel(book_.StatusBar);
        WsjtxStatusLabel->setObjectName("WsjtxStatusLabel");
        // A sender's id, a call and a reason come from the datagram: drawn as they are.
        WsjtxStatusLabel->setTextFormat(Qt::PlainText);
        book_.StatusBar->addPermanentWidget(WsjtxStatusLabel);
        WsjtxStatusLabel->hide();
    }
    connect(Receiver, &links::TWsjtxReceiver::QsoLogged, this,
            [this](const wsjtx::TLinkQso& q, const QString& source) { TakeQso(q, source); });
    connect(Receiver, &links::TWsjtxReceiver::Ignored, this, [this](const QString& reason, const QString& from) {
        const auto line = [reason, from] {
            return Tr("WSJT-X-Link: Datagramm von %1 verworfen: %2", "WSJT-X link: datagram from %1 ignored: %2").arg(from, reason);
        };
        // Each dropped datagram is also printed to stderr, in the language loaded at that moment.
        std::fprintf(stderr, "%s\n", line().toLocal8Bit().constData());
        Show(line);
    });
    connect(Receiver, &links::TWsjtxReceiver::SenderClosed, this, [this](const QString& id) {
        Show([id] { return Tr("%1 wurde beendet.", "%1 has closed.").arg(id); });
    });

    // What a run before could not save.
    if (platform::FileExists(PendingFileName())) {
        // Records read before a read error stay in pending_; the error is only printed.
        try {
            TLogFile kept(PendingFileName());
            kept.OpenForRead();
            TDS ds;
            while (kept.ReadNext(ds)) pending_.push_back(ds);
            kept.CloseFile();
        } catch (const platform::Exception& e) {
            std::fprintf(stderr, "%s\n", e.Message().toLocal8Bit().constData());
        }
    }
}

QString TWsjtxLink::PendingFileName() { return GetAppPath() + "WSJT-X-offen.txt"; }

void TWsjtxLink::ApplySettings() {
    // Without settings loaded nothing changes: the receiver keeps its current state.
    if (!book_.Ini) return;
    const links::TWsjtxSettings s = links::ReadWsjtxSettings(*book_.Ini);
    if (!s.Aktiv) {
        Receiver->Stop();
        if (WsjtxStatusLabel) WsjtxStatusLabel->hide();
        return;
    }
    if (!Receiver->Start(s)) {
        // The error text is captured now, so a later retranslation repeats this failure rather
        // than asking the receiver again.
        const auto line = [error = Receiver->Error()] {
            return Tr("WSJT-X-Link nicht gestartet: %1", "WSJT-X link not started: %1").arg(error);
        };
        std::fprintf(stderr, "%s\n", line().toLocal8Bit().constData());
        Show(line);
        return;
    }
    QString where = s.Adresse + ":" + QString::number(Receiver->Port());
    if (Receiver->AdifPort()) where += ", ADIF " + QString::number(Receiver->AdifPort());
    Show([where] { return Tr("WSJT-X-Link h\u00f6rt auf %1", "WSJT-X link listening on %1").arg(where); });
    if (!pending_.empty())
        ShowNotice([waiting = pending_.size()] {
            return Tr("QSOs von WSJT-X warten in \"%2\": %1", "QSOs from WSJT-X waiting in \"%2\": %1").arg(waiting).arg(PendingFileName());
        });
}

void TWsjtxLink::Show(std::function<QString()> text) {
    // The function is kept rather than the string, so Retranslate can call it again for a new
    // language.
    status_ = std::move(text);
    if (!WsjtxStatusLabel) return;
    const QString line = status_();
    WsjtxStatusLabel->setText(line);
    WsjtxStatusLabel->setToolTip(Qt::convertFromPlainText(line));  // a tool tip guesses markup
    WsjtxStatusLabel->show();
}

void TWsjtxLink::Retranslate() {
    // Only a visible status line is redrawn; a hidden label stays hidden.
    if (status_ && WsjtxStatusLabel && !WsjtxStatusLabel->isHidden()) Show(status_);
    if (PendingSaveBtn) PendingSaveBtn->setText(Tr("Jetzt ins Log speichern", "Save into the log now"));
    // The notice text is renewed even when the box is closed, so it reads right when shown again.
    if (PendingNotice && notice_) PendingNotice->setText(notice_());
}

void TWsjtxLink::TakeQso(const wsjtx::TLinkQso& q, const QString& source) {
    const kivo::MaskValues v = links::MaskValuesOf(q);
    try {
        // A duplicate is still reported as logged, with a remark; only a thrown
        // platform::Exception sends the QSO to Keep.
        const bool duplicate = book_.Session.AppendLogged(v, book_.DupCheckMask);
        Show([call = v.call, source, duplicate] {
            QString text = Tr("QSO mit %1 von %2 ins Log \u00fcbernommen", "QSO with %1 from %2 logged").arg(call, source);
            if (duplicate) text += Tr(" (doppelt: schon im Log)", " (a duplicate: already in the log)");
            return text;
        });
    } catch (const platform::Exception& e) {
        // The kept record is built from the same mask values the failed save was given.
        TDS ds = kivo::BuildMaskRecord(v);
        Keep(ds, v.call, source, e.Message());
    }
}

void TWsjtxLink::Keep(const TDS& ds, const QString& call, const QString& source, const QString& reason) {
    // The QSO is held in memory first, so it stays until the program ends even if the file cannot
    // be written.
    pending_.push_back(ds);
    QString why;
    const bool kept = WritePending(why);
    // The write result and waiting count are taken now and frozen in the lambda; a retranslation
    // shows these values, not later ones.
    const auto text = [call, source, reason, kept, why, waiting = pending_.size()] {
        QString t = Tr("Das QSO mit %1 von %2 wurde nicht gespeichert: %3", "The QSO with %1 from %2 was not saved: %3")
                        .arg(call, source, reason);
        t += "\n\n";
        t += kept ? Tr("Es ist in \"%1\" aufbewahrt, bis das Log es aufnimmt (wartende QSOs: %2).", "It is kept in \"%1\" until the log takes it (QSOs waiting: %2).")
                        .arg(PendingFileName())
                        .arg(waiting)
                  : Tr("Es konnte auch nicht in \"%1\" aufbewahrt werden (%2): es bleibt bis zum Programmende erhalten.", "It could not be kept in \"%1\" either (%2): it is held until the program ends.")
                        .arg(PendingFileName(), why);
        return t;
    };
    std::fprintf(stderr, "%s\n", text().toLocal8Bit().constData());
    Show([call] { return Tr("QSO mit %1 nicht gespeichert: aufbewahrt", "QSO with %1 not saved: kept").arg(call); });
    ShowNotice(text);
}

bool TWsjtxLink::WritePending(QString& why) {
    try {
        // With nothing left the file is removed; a file already missing counts as written.
        if (pending_.empty()) {
            if (platform::FileExists(PendingFileName()) && !QFile::remove(PendingFileName()))
                throw platform::EInOutError(PendingFileName() + ": " + platform::LastSystemError());
            return true;
        }
        // Header plus one CRLF line per record, the form the constructor reads back through
        // TLogFile.
        QByteArray bytes = QByteArray(kLogHeader) + "\r\n";
        for (const TDS& ds : pending_) bytes += TLogFile::BuildLine(ds) + "\r\n";
        platform::WriteFileAtomic(PendingFileName(), bytes);
        return true;
    } catch (const platform::Exception& e) {
        why = e.Message();
        return false;
    }
}

void TWsjtxLink::ShowNotice(std::function<QString()> text) {
    notice_ = std::move(text);
    if (!PendingNotice) {
        // The box belongs to the top-level window of the parent widget, or to no window when the
        // parent is not a widget.
        auto* owner = qobject_cast<QWidget*>(parent());  // the main window
        PendingNotice = new QMessageBox(QMessageBox::Warning, "Kivo", QString(), QMessageBox::NoButton,
                                        owner ? owner->window() : nullptr);
        PendingNotice->setObjectName("WsjtxPendingNotice");
        // Plain text, since the call, source and reason come from outside the program.
        PendingNotice->setTextFormat(Qt::PlainText);
        PendingNotice->setModal(false);
        // Non-modal, so the main window stays usable while the notice is up.
        PendingNotice->setWindowModality(Qt::NonModal);
        PendingSaveBtn = PendingNotice->addButton(QString(), QMessageBox::AcceptRole);
        PendingSaveBtn->setObjectName("PendingSaveBtn");
        PendingNotice->addButton(QMessageBox::Close);
        // Connected only once, when the box is made; later calls only renew its texts.
        connect(PendingSaveBtn, &QPushButton::clicked, this, [this] { SavePending(); });
    }
    PendingSaveBtn->setText(Tr("Jetzt ins Log speichern", "Save into the log now"));
    // With nothing waiting the button is disabled, for instance after a save that emptied pending_
    // but could not remove the file.
    PendingSaveBtn->setEnabled(!pending_.empty());
    PendingNotice->setText(notice_());
    PendingNotice->show();
    PendingNotice->raise();
}

void TWsjtxLink::SavePending() {
    size_t saved = 0;
    QString failure;
    // Stops at the first failure so the kept order holds: saved counts accepted QSOs from the
    // front. With 5 kept and the third throwing, saved is 2 and three remain.
    for (; saved < pending_.size(); ++saved) {
        kivo::MaskValues v;
        const TDS& ds = pending_[saved];
        v.date = ds[dsDate];
        v.utc = ds[dsUtc];
        v.band = ds[dsBand];
        v.mode = ds[dsMode];
        v.call = ds[dsCall];
        v.rstTx = ds[dsRstTx];
        v.rstRx = ds[dsRstRx];
        v.dok = ds[dsDok];
        v.name = ds[dsName];
        v.qth = ds[dsQth];
        v.locator = ds[dsLocator];
        v.txPwr = ds[dsTxPwr];
        v.comments = ds[dsComments];
        try {
            // The duplicate result is ignored here; only an exception stops the loop.
            book_.Session.AppendLogged(v, book_.DupCheckMask);
        } catch (const platform::Exception& e) {
            failure = e.Message();
            break;
        }
    }
    // saved never exceeds the size, so the erase never passes the end.
    pending_.erase(pending_.begin(), pending_.begin() + qsizetype(saved));
    QString why;
    // The file is rewritten with what is left, or removed when nothing is.
    const bool written = WritePending(why);
    const auto first = [saved] { return Tr("Aufbewahrte QSOs ins Log gespeichert: %1", "Kept QSOs saved into the log: %1").arg(saved); };
    const auto text = [first, failure, written, why, waiting = pending_.size()] {
        QString t = first();
        if (!failure.isEmpty()) t += "\n\n" + Tr("Warten noch: %1 (%2)", "Still waiting: %1 (%2)").arg(waiting).arg(failure);
        if (!written) t += "\n\n" + why;
        return t;
    };
    Show(first);
    // The notice stays only when QSOs still wait or the file could not be written; otherwise an
    // open notice is hidden.
    if (!pending_.empty() || !written) ShowNotice(text);
    else if (PendingNotice) PendingNotice->hide();
}
