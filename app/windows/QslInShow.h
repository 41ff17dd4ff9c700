#pragma once
// The QSL viewer: the pictures of one call sign's cards, one at a time, the window sized to
// the picture. Its menu (Back, Next, Close) is there only for more than one picture; a click
// on the picture goes on to the next one and closes the viewer after the last.
#include <QDialog>
#include <QStringList>

class QAction;
class QLabel;
class QMenuBar;

class TQslInShowForm : public QDialog {
    Q_OBJECT
public:
    explicit TQslInShowForm(QWidget* parent = nullptr);

    QMenuBar* MainMenu = nullptr;
    QAction* BackMenu = nullptr;
    QAction* NextMenu = nullptr;
    QAction* CloseMenu = nullptr;
    QLabel* Image = nullptr;

    QStringList FileList;  // full picture paths, filled before the viewer is shown
    int Index = 0;

    // Shows the viewer modally; with an empty list it does not open at all.
    void ShowModal();

    void FormShow();
    void BackMenuClick();
    void NextMenuClick();
    void CloseMenuClick();
    void ImageClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowPicture();
};

extern TQslInShowForm* QslInShowForm;
