/*
 * Adds two commands to a menu: uploading the log's QSOs to LoTW through TQSL, and reading a LoTW
 * or eQSL confirmation report into the open log. The upload reads the station location and the
 * last upload date from the "LoTW" section of the ini file and asks for the range. It writes the
 * chosen QSOs as ADIF to a temporary file, runs TQSL on it behind a cancellable progress dialog,
 * and records today as the last upload when TQSL reports success. The confirmation command matches
 * and applies the report inside Session.Rewrite, then shows the outcome in a read-only text dialog
 * that can save it. AddTo has to run before the menu actions exist; Retranslate only sets the text
 * of actions it already made.
 */
#include "LotwCommands.h"

#include "Logbook.h"
#include "SettingsKeys.h"

#include "app/links/TqslLink.h"
#include "app/logic/confirmations.h"
#include "app/logic/tqsl.h"
#include "formats/AdifFormat.h"
#include "converter/HomePage.h"
#include "platform/application.h"
#include "platform/bilingual.h"
#include "platform/codec.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/opendialog.h"
#include "platform/sysutils.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace platform;

namespace {


const char* const kSection = "LoTW";

// This text is stored as LastUpload and later parsed back through DateOf, so its format must stay
// one that TryStrToDate accepts.
QString Today() { return FormatDateTime("dd.mm.yyyy", Now()); }

// The cursor is restored by the destructor, so a throw inside the scope does not leave the wait
// cursor behind.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// A date typed as the program reads dates; EConvertError naming it otherwise.
TDateTime DateOf(const QString& text) {
    // The text is trimmed before parsing, and the trimmed text is what the error names.
    TDateTime d;
    if (!TryStrToDate(text.trimmed(), d))
        throw EConvertError(Tr(u"'%1' ist kein g\u00fcltiges Datum", u"'%1' is not a valid date").arg(text.trimmed()));
    return d;
}

}  // namespace

TLotwUploadDialog::TLotwUploadDialog(const QString& location, const QString& lastUpload, QWidget* parent) : QDialog(parent) {
    setObjectName("LotwUploadDialog");
    setWindowTitle(Tr(u"LoTW hochladen", u"Upload to LoTW"));
    auto* l = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    LocationEdit = new QLineEdit(location, this);
    LocationEdit->setObjectName("LocationEdit");
    form->addRow(Tr(u"TQSL-Standort (Station Location):", u"TQSL station location:"), LocationEdit);
    l->addLayout(form);
    // Sending what is new since the last upload is preselected; with no LastUpload stored, the
    // label says every QSO goes.
    SinceRadio = new QRadioButton(lastUpload.isEmpty() ? Tr(u"Alle QSOs (noch nie hochgeladen)", u"All QSOs (never uploaded)")
                                                       : Tr(u"Seit dem letzten Hochladen (%1)", u"Since the last upload (%1)").arg(lastUpload),
                                  this);
    SinceRadio->setObjectName("SinceRadio");
    SinceRadio->setChecked(true);
    RangeRadio = new QRadioButton(Tr(u"Zeitraum (Datum der QSOs):", u"Date range (date of the QSOs):"), this);
    RangeRadio->setObjectName("RangeRadio");
    l->addWidget(SinceRadio);
    l->addWidget(RangeRadio);
    auto* range = new QFormLayout;
    FromEdit = new QLineEdit(lastUpload, this);
    FromEdit->setObjectName("FromEdit");
    ToEdit = new QLineEdit(Today(), this);
    ToEdit->setObjectName("ToEdit");
    range->addRow(Tr(u"von:", u"from:"), FromEdit);
    range->addRow(Tr(u"bis:", u"to:"), ToEdit);
    l->addLayout(range);
    // The date fields can only be edited while the range is chosen; calling it once here sets
    // their state before any toggle.
    auto enable = [this] { FromEdit->setEnabled(RangeRadio->isChecked()); ToEdit->setEnabled(RangeRadio->isChecked()); };
    connect(RangeRadio, &QRadioButton::toggled, this, enable);
    enable();
    auto* note = new QLabel(Tr(u"TQSL signiert mit deinem eigenen Zertifikat; Kivo sieht es nie.",
                               u"TQSL signs with your own certificate; Kivo never sees it."), this);
    note->setWordWrap(true);
    l->addWidget(note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(Tr(u"Hochladen", u"Upload"));
    buttons->button(QDialogButtonBox::Cancel)->setText(Tr(u"Abbrechen", u"Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(buttons);
}

TLotwResultDialog::TLotwResultDialog(const QString& text, QWidget* parent) : QDialog(parent) {
    setObjectName("LotwResultDialog");
    setWindowTitle(Tr(u"Best\u00e4tigungen", u"Confirmations"));
    auto* l = new QVBoxLayout(this);
    ResultEdit = new QPlainTextEdit(this);
    ResultEdit->setObjectName("ResultEdit");
    ResultEdit->setReadOnly(true);
    ResultEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    ResultEdit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ResultEdit->setPlainText(text);
    // The dialog is at least as wide as 80 'M' characters of the fixed font and 400 pixels tall.
    ResultEdit->setMinimumSize(ResultEdit->fontMetrics().horizontalAdvance(QString(80, 'M')), 400);
    l->addWidget(ResultEdit);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* save = buttons->addButton(Tr(u"Als Text speichern ...", u"Save as text ..."), QDialogButtonBox::ActionRole);
    save->setObjectName("SaveBtn");
    QPushButton* close = buttons->addButton(Tr(u"Schlie\u00dfen", u"Close"), QDialogButtonBox::RejectRole);
    close->setObjectName("CloseBtn");
    connect(save, &QPushButton::clicked, this, &TLotwResultDialog::SaveClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(buttons);
}

void TLotwResultDialog::SaveClick() {
    TSaveDialog d;
    d.Title = Tr(u"Als Text speichern ...", u"Save as text ...");
    d.Filter = Tr("Textdateien (*.txt)|*.txt|Alle Dateien (*.*)|*.*", "Text files (*.txt)|*.txt|All files (*.*)|*.*");
    d.DefaultExt = "txt";
    if (!d.Execute()) return;
    // Lines are turned into CRLF and encoded with ToAnsi before the file is written in one step.
    WriteFileAtomic(d.FileName, ToAnsi(ResultEdit->toPlainText().replace('\n', "\r\n")));
}

TLotwCommands::TLotwCommands(TLogbook& book, QWidget* window) : QObject(window), book_(book), window_(window) {
    // The commands show their dialogs only through these two hooks, which by default run the
    // dialogs modally.
    ExecUploadDialog = [](TLotwUploadDialog& d) { return d.exec() == QDialog::Accepted; };
    ExecResultDialog = [](TLotwResultDialog& d) { d.exec(); };
}

void TLotwCommands::AddTo(QMenu* menu) {
    menu->addSeparator();
    LotwUploadMenu = menu->addAction(QString());
    LotwUploadMenu->setObjectName("LotwUploadMenu");
    ConfirmationsMenu = menu->addAction(QString());
    ConfirmationsMenu->setObjectName("ConfirmationsMenu");
    // The actions are made with empty text; the call to Retranslate below gives them their
    // captions.
    connect(LotwUploadMenu, &QAction::triggered, this, [this] { LotwUploadClick(); });
    connect(ConfirmationsMenu, &QAction::triggered, this, [this] { ConfirmationsClick(); });
    Retranslate();
}

void TLotwCommands::Retranslate() {
    if (LotwUploadMenu) LotwUploadMenu->setText(Tr(u"LoTW hochladen ...", u"Upload to LoTW ..."));
    if (ConfirmationsMenu) ConfirmationsMenu->setText(Tr(u"LoTW-/eQSL-Best\u00e4tigungen einlesen ...", u"Read LoTW/eQSL confirmations ..."));
}

void TLotwCommands::LotwUploadClick() {
    // Nothing happens without an open log or a loaded ini file.
    if (!book_.LogFile || !book_.Ini) return;
    const QString last = settings::ReadText(*book_.Ini, kSection, "LastUpload");
    TLotwUploadDialog dialog(settings::ReadText(*book_.Ini, kSection, "StationLocation"), last, window_);
    if (!ExecUploadDialog(dialog)) return;
    const QString location = dialog.LocationEdit->text().trimmed();
    if (location.isEmpty()) {
        MessageError(Tr(u"Bitte gib den Namen deines TQSL-Standorts (Station Location) an.", u"Please enter the name of your TQSL station location."));
        return;
    }
    // The location goes into the ini in memory before the dates are parsed, so it stays stored
    // even when DateOf throws; SaveSettings writes it out later.
    book_.Ini->WriteString(kSection, "StationLocation", location);
    // Choosing the range uses both typed dates. Choosing "since" with a stored upload date runs
    // from that date up to 1e7. Choosing "since" with no stored date leaves the export unbounded,
    // so every record is sent.
    bool bounded = !last.isEmpty();
    TDateTime from = 0, to = 0;
    if (dialog.RangeRadio->isChecked()) {
        from = DateOf(dialog.FromEdit->text());
        to = DateOf(dialog.ToEdit->text());
        bounded = true;
    } else if (bounded) {
        from = DateOf(last);
        to = 1e7;
    }

    // The chosen QSOs as the converter exports them, in a file of the operator's own.
    QByteArray adif = converter::AdifHeader(HomePageAddress());
    int count = 0;
    {
        WaitCursor wait;
        book_.LogFile->OpenForRead();
        TDS ds;
        try {
            while (book_.LogFile->ReadNext(ds)) {
                TDateTime d;
                // Only a bounded export skips records. Both ends are inclusive, and a record whose
                // date does not parse is left out.
                if (bounded && (!TryStrToDate(ds[dsDate], d) || d < from || d > to)) continue;
                converter::AppendAdifRecord(adif, ds);
                ++count;
            }
        } catch (...) {
            book_.LogFile->CloseFile();
            throw;
        }
        book_.LogFile->CloseFile();
    }
    if (count == 0) {
        MessageInformation(Tr(u"Im gew\u00e4hlten Zeitraum gibt es keine QSOs. Es wurde nichts hochgeladen.",
                              u"There are no QSOs in the chosen date range. Nothing was uploaded."));
        return;
    }
    // The process id keeps runs of separate instances apart. Remove deletes the file on every way
    // out of this method, whether it returns or throws.
    const QString file = PrivateTempFolder() + "/lotw-upload-" + QString::number(QCoreApplication::applicationPid()) + ".adi";
    struct Remove {
        QString f;
        ~Remove() { QFile::remove(f); }
    } remove{file};
    WriteFileAtomic(file, adif);

    tqsl::TRun run;
    {
        // A range of 0 to 0 makes the dialog a busy indicator, shown only after 500 ms. Run polls
        // wasCanceled, and the dialog closes at the end of this block, before any message appears.
        QProgressDialog progress(Tr(u"TQSL l\u00e4dt %1 QSOs hoch ...", u"TQSL is uploading %1 QSOs ...").arg(count),
                                 Tr(u"Abbrechen", u"Cancel"), 0, 0, window_);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        run = tqsl::Run(settings::ReadText(*book_.Ini, kSection, "Tqsl"), tqsl::UploadArguments(location, file),
                        [&progress] { return progress.wasCanceled(); });
    }
    // A missing TQSL is reported only as not installed, without interpreting any output.
    if (run.notFound) {
        MessageError(tqsl::NotInstalledMessage(EnglishLoaded()));
        return;
    }
    tqsl::TStatus status = tqsl::Interpret(run.exitCode, run.crashed, run.output);
    // A cancelled run counts as cancelled, whatever the exit code suggests.
    if (run.cancelled) status.outcome = tqsl::TOutcome::Cancelled;
    const QString text = tqsl::Message(status, run.output, EnglishLoaded());
    // Only a full upload, or one with some duplicates, moves LastUpload forward. Both branches
    // save the settings, so the station location is kept even when the upload fails.
    if (status.outcome == tqsl::TOutcome::Uploaded || status.outcome == tqsl::TOutcome::SomeDuplicates) {
        book_.Ini->WriteString(kSection, "LastUpload", Today());
        book_.SaveSettings();
        MessageInformation(text);
    } else {
        book_.SaveSettings();
        MessageError(text);
    }
}

void TLotwCommands::ConfirmationsClick() {
    if (!book_.LogFile) return;
    TOpenDialog d;
    d.Title = Tr(u"LoTW-Bericht oder eQSL-Eingang ...", u"LoTW report or eQSL inbox ...");
    d.Filter = Tr("ADIF-Dateien (*.adi)|*.adi|Alle Dateien (*.*)|*.*", "ADIF files (*.adi)|*.adi|All files (*.*)|*.*");
    d.DefaultExt = "adi";
    d.FileMustExist = true;
    if (!d.Execute()) return;
    const confirm::TReport report = confirm::ReadReport(ReadWholeFile(d.FileName), Today());
    // A report without a single confirmation stops here, before the log file is touched.
    if (report.confirmations.empty()) {
        MessageError(Tr(u"Die Datei \"%1\" enth\u00e4lt keine Best\u00e4tigung (LoTW: QSL_RCVD \"Y\", eQSL: QSL_SENT \"Y\"). "
                        u"Am Log wurde nichts ge\u00e4ndert.",
                        u"The file \"%1\" holds no confirmation (LoTW: QSL_RCVD \"Y\", eQSL: QSL_SENT \"Y\"). "
                        u"The log was not changed.")
                         .arg(d.FileName));
        return;
    }
    confirm::TMatchResult result;
    // The step returns true only when at least one QSO was confirmed now, so the rows are read
    // again only then; the result dialog is shown either way.
    book_.Session.Rewrite([&](TLogFile& log) {
        WaitCursor wait;
        result = confirm::MatchConfirmations(log, report);
        confirm::ApplyConfirmations(log.FileName(), report, result);
        return !result.confirmedNow.empty();
    });
    TLotwResultDialog dialog(confirm::ResultText(report, result, EnglishLoaded()), window_);
    ExecResultDialog(dialog);
}
