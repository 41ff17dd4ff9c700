/*
 * Pages through the pictures in FileList one at a time, in a modal dialog sized to each picture.
 * ShowModal runs the dialog only for a non-empty list. The show event then goes back to the first
 * picture, and ShowPicture decodes the file, sizes the label, menu bar and window to it, sets the
 * caption and centres the window. Back and Next step round the list in a circle, and a left click
 * on the picture goes on to the next one, or closes the dialog after the last.
 */
#include "QslInShow.h"

#include "QslPictures.h"
#include "platform/application.h"
#include "platform/jpeg.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>

TQslInShowForm* QslInShowForm = nullptr;

TQslInShowForm::TQslInShowForm(QWidget* parent) : QDialog(parent) {
    setObjectName("QslInShowForm");
    setWindowTitle(QString::fromUtf8("QSL"));
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName("MainMenu");
    // Kept inside the dialog, so ShowPicture can place it above the picture and count its height.
    MainMenu->setNativeMenuBar(false);
    // Adds one action to the bar and routes its triggered signal to the given member handler; the
    // handler pointer is captured by value, so each action keeps its own.
    auto item = [this](const char* name, const QString& caption, void (TQslInShowForm::*handler)()) {
        auto* a = MainMenu->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return a;
    };
    BackMenu = item("BackMenu", QString::fromUtf8("Zur\u00fcck"), &TQslInShowForm::BackMenuClick);
    NextMenu = item("NextMenu", "Weiter", &TQslInShowForm::NextMenuClick);
    CloseMenu = item("CloseMenu", QString::fromUtf8("Schlie\u00dfen"), &TQslInShowForm::CloseMenuClick);
    Image = new QLabel(this);
    Image->setObjectName("Image");
    Image->setCursor(Qt::PointingHandCursor);
    // QLabel has no click signal; eventFilter turns a left-button release on the label into
    // ImageClick.
    Image->installEventFilter(this);
}

void TQslInShowForm::ShowModal() {
    // Nothing to show (the call was changed after the button appeared): no empty window.
    if (FileList.isEmpty()) return;
    exec();
}

void TQslInShowForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TQslInShowForm::FormShow() {
    // Set before ShowPicture, which reserves the menu's height only while the bar is visible.
    MainMenu->setVisible(FileList.size() > 1);
    Index = 0;
    ShowPicture();
}

void TQslInShowForm::ShowPicture() {
    if (Index < 0 || Index >= FileList.size()) return;
    const QString file = FileList[Index];
    QImage picture;
    try {
        picture = platform::LoadJpeg(file);
    } catch (...) {
        // The picture shown before stays in the window.
        platform::TApplication::HandleCurrentException();
        return;
    }
    const int menu = MainMenu->isVisible() ? MainMenu->sizeHint().height() : 0;
    Image->setPixmap(QPixmap::fromImage(picture));
    Image->setGeometry(0, menu, picture.width(), picture.height());
    MainMenu->setGeometry(0, 0, std::max(picture.width(), MainMenu->sizeHint().width()), menu);
    setFixedSize(picture.width(), picture.height() + menu);
    setWindowTitle(QslViewerCaption(QFileInfo(file).fileName()));
    // Centred on the screen, for every picture: the window changes its size with each one.
    if (QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void TQslInShowForm::BackMenuClick() {
    Index = Index - 1;
    // Wraps round: with three files, Back from 0 gives -1 and then 2.
    if (Index < 0) Index = int(FileList.size()) - 1;
    ShowPicture();
}

void TQslInShowForm::NextMenuClick() {
    Index = Index + 1;
    if (Index > FileList.size() - 1) Index = 0;
    ShowPicture();
}

void TQslInShowForm::CloseMenuClick() { close(); }

void TQslInShowForm::ImageClick() {
    if (Index == FileList.size() - 1) close();
    else NextMenuClick();
}

bool TQslInShowForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && Image->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        ImageClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
