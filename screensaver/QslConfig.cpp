/*
 * Builds the screen saver's settings dialog with widgets at fixed pixel positions, loads the saved
 * call and QSL folder into its two edits each time the program shows it, and stores them back when
 * OK is pressed. The folder button only changes the edit; nothing is written until OK, and Cancel
 * or closing the dialog discards what was typed.
 */
#include "QslConfig.h"

#include "SaverSettings.h"
#include "logfile/vru.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>

namespace {
// Names and positions a new child widget and returns it with its own type, so callers keep a
// QLabel or QPushButton pointer for the members.
template <class W>
W* Place(W* w, const char* name, int x, int y, int width, int height) {
    w->setObjectName(name);
    w->setGeometry(x, y, width, height);
    return w;
}

// A sunken 2-pixel rule from x 8 to 336, leaving the same 8-pixel margin on both sides of the
// 344-pixel dialog.
QFrame* Bevel(QWidget* parent, const char* name, int y) {
    auto* f = Place(new QFrame(parent), name, 8, y, 328, 2);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}
}  // namespace

TConfigForm::TConfigForm(QWidget* parent) : QDialog(parent) {
    setObjectName("ConfigForm");
    setWindowTitle("QSL - Konfiguration");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The size is fixed because every child below is placed at absolute coordinates inside 344 by
    // 265.
    setFixedSize(344, 265);
    QFont font("Tahoma");
    font.setPixelSize(11);
    setFont(font);

    Label1 = Place(new QLabel("QSL Bildschirmschoner", this), "Label1", 0, 10, 344, 22);
    QFont big = font;
    big.setPixelSize(16);
    big.setBold(true);
    Label1->setFont(big);
    Label1->setAlignment(Qt::AlignCenter);
    Label2 = Place(new QLabel("- Kivo -", this), "Label2", 0, 34, 344, 16);
    Label2->setAlignment(Qt::AlignCenter);
    Bevel1 = Bevel(this, "Bevel1", 58);

    PathLabel = Place(new QLabel("Pfad der QSL-Karten:", this), "PathLabel", 8, 68, 328, 16);
    PathEdit = Place(new QLineEdit(this), "PathEdit", 8, 86, 298, 22);
    PathBtn = Place(new QPushButton("...", this), "PathBtn", 312, 86, 24, 22);
    DxccLabel = Place(new QLabel(QString::fromUtf8("Pfad der DXCC-Daten muss dem Pfad von QSL.scr entsprechen, damit die "
                                                  "DXCC-L\u00e4nder angezeigt werden k\u00f6nnen."),
                                 this),
                      "DxccLabel", 8, 112, 328, 42);  // two lines in Tahoma, room for a third in a wider face
    DxccLabel->setWordWrap(true);

    Label4 = Place(new QLabel("Rufzeichen:", this), "Label4", 8, 158, 328, 16);
    CallEdit = Place(new QLineEdit(this), "CallEdit", 8, 176, 150, 22);
    Bevel2 = Bevel(this, "Bevel2", 208);

    OkBtn = Place(new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "OK", this), "OkBtn", 172, 226, 78, 28);
    CancelBtn = Place(new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), "Abbrechen", this),
                      "CancelBtn", 258, 226, 78, 28);
    // Enter in either edit presses OK.
    OkBtn->setDefault(true);

    connect(PathBtn, &QPushButton::clicked, this, [this] { PathBtnClick(); });
    connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });

    // Decided here: the dialog opens in the middle of the screen.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TConfigForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only shows the program asks for reload the settings; a spontaneous show from the window
    // system, such as restoring the dialog, keeps what the operator has typed.
    if (!event->spontaneous()) FormShow();
}

void TConfigForm::FormShow() {
    const TSaverSettings settings = ReadSaverSettings();
    CallEdit->setText(settings.EigenesCall);
    PathEdit->setText(settings.QslPath);
}

void TConfigForm::PathBtnClick() {
    QString folder;
    // The label text serves as the prompt; the edit changes only when the browse reports a chosen
    // folder.
    if (BrowseForFolder(PathLabel->text(), folder)) PathEdit->setText(folder);
}

void TConfigForm::OkBtnClick() {
    WriteSaverSettings(CallEdit->text(), PathEdit->text());
    accept();
}

void TConfigForm::CancelBtnClick() { reject(); }
