/*
 * A modal plain-text editor with a menu to load and save text files and to switch word wrap. Both
 * file commands ask through AskFile, which uses a test hook when one is set and a file dialog
 * otherwise. Loading turns the file's bytes into text through FromAnsi, with line ends made \n.
 * Saving writes each line back with \r\n through WriteFileAtomic.
 */
#include "Text.h"

#include "platform/codec.h"
#include "platform/fileio.h"
#include "platform/opendialog.h"

#include <QFileDialog>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace platform;

TTextForm* TextForm = nullptr;

namespace {
// Created on first use and empty until a test sets it, so the real dialog is used by default.
TTextForm::FileDialogHook& FileHook() {
    static TTextForm::FileDialogHook hook;
    return hook;
}

// Pairs of description and pattern, divided by "|", which QtFilter turns into Qt's form.
const char* const kFilter = "Textdateien (*.txt)|*.txt|Alle Dateien (*.*)|*.*";

QString AskFile(QWidget* parent, const TTextForm::FileRequest& r) {
    if (FileHook()) return FileHook()(r);
    QFileDialog dialog(parent, r.title);
    platform::PrepareFileDialog(dialog);
    dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(r.defaultSuffix);
    dialog.setNameFilter(QtFilter(r.filter));
    // The save dialog asks before it overwrites an existing file (Qt's default).
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}
}  // namespace

// An empty hook brings the real dialog back.
void TTextForm::SetFileDialogHookForTesting(FileDialogHook hook) { FileHook() = std::move(hook); }

TTextForm::TTextForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TextForm");
    setWindowTitle(QString::fromUtf8("Texteditor"));
    resize(480, 360);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName("MainMenu");
    layout->setMenuBar(MainMenu);
    ext1 = MainMenu->addMenu("Text");
    ext1->setObjectName("ext1");
    Laden1 = ext1->addAction("Laden...");
    Laden1->setObjectName("Laden1");
    Speichern1 = ext1->addAction("Speichern...");
    Speichern1->setObjectName("Speichern1");
    Format1 = MainMenu->addMenu("Format");
    Format1->setObjectName("Format1");
    Zeilenumbruch1 = Format1->addAction("Zeilenumbruch");
    Zeilenumbruch1->setObjectName("Zeilenumbruch1");
    Zeilenumbruch1->setCheckable(true);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName("Memo");
    // Starts without wrap, matching the unchecked menu item.
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo);
    connect(Laden1, &QAction::triggered, this, [this] { Laden1Click(); });
    connect(Speichern1, &QAction::triggered, this, [this] { Speichern1Click(); });
    // The check mark is set by the handler, not by the click itself.
    connect(Zeilenumbruch1, &QAction::triggered, this, [this] { Zeilenumbruch1Click(); });
}

void TTextForm::Laden1Click() {
    const QString path = AskFile(this, {false, QString::fromUtf8("Text laden ..."), "txt", kFilter});
    if (path.isEmpty()) return;
    QString text = FromAnsi(ReadWholeFile(path));
    // \r\n is replaced first, then lone \r; in the other order each \r\n would become two line
    // ends. "a\r\nb\rc" gives "a\nb\nc".
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    // A last line end closes the last line; it is no empty line of its own.
    if (text.endsWith('\n')) text.chop(1);
    Memo->setPlainText(text);
}

void TTextForm::Speichern1Click() {
    const QString path = AskFile(this, {true, QString::fromUtf8("Text speichern ..."), "txt", kFilter});
    if (path.isEmpty()) return;
    // Every line, the last one too, gets \r\n, so "a\r\nb\r\n" loads as "a\nb" and saves with the
    // same line ends again; an empty text saves one \r\n.
    const QStringList lines = Memo->toPlainText().split('\n');
    QByteArray data;
    for (const QString& line : lines) {
        AppendAnsi(data, line);
        data += "\r\n";
    }
    WriteFileAtomic(path, data);
}

void TTextForm::Zeilenumbruch1Click() {
    // Toggles: wrap turns on when the mode was NoWrap.
    const bool wrap = Memo->lineWrapMode() == QPlainTextEdit::NoWrap;
    Memo->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // Wrapped lines fit the width, so the horizontal bar is turned off.
    Memo->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    Zeilenumbruch1->setChecked(wrap);
}
