#pragma once
// The slide show of all QSL-card pictures, on the whole screen: one card every 5 seconds with
// the own call, the card's DXCC entity and its number, from the first again after the last,
// until a key that types a character is pressed. The screen saver shows the same window.
#include "platform/background.h"

#include <QDialog>
#include <QImage>
#include <QStringList>
#include <exception>
#include <memory>

class QLabel;
class QTimer;

class TQslPresentationForm : public QDialog {
    Q_OBJECT
public:
    explicit TQslPresentationForm(QWidget* parent = nullptr);
    ~TQslPresentationForm() override;

    QLabel* TopLabel = nullptr;
    QLabel* CallLabel = nullptr;
    QLabel* TitleLabel = nullptr;
    QLabel* Image1 = nullptr;  // the emblem
    QLabel* Image = nullptr;   // the card
    QLabel* InfoLabel = nullptr;
    QLabel* BottomLabel = nullptr;
    QLabel* DxccLabel = nullptr;
    QLabel* NumberLabel = nullptr;
    QTimer* Timer = nullptr;

    QStringList Files;      // full paths, in show order
    QStringList Countries;  // the entity of each picture
    int Index = 0;
    // Shown inside a window it was given (the screen saver of the desktop): the cards are laid
    // out for that window rather than for the screen.
    bool Embedded = false;

    // Steps 1 to 3 of filling the show, for the logbook and the screen saver alike: the own
    // call on the top band, every "*.jpg" of the folder with the entity of its call.
    void FillLists(const QString& ownCall, const QString& qslFolder);

    // Step 4: shows the window modally over the whole screen when there is a card.
    void ShowModal();

    // Handlers.
    void FormShow();
    void FormHide();
    void TimerTimer();
    bool FormKeyPress(QKeyEvent* event);  // true when the key closed the show

    // The emblem on the top band, drawn here rather than shipped as a file.
    static QPixmap Emblem();

    // True while the next card is being decoded; it shows when the decode is done.
    bool Loading() const { return load_ != nullptr; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct TCardLoad;
    // Cards are decoded away from the window, so a key ends the show at once whatever the
    // file holds; a card still decoding then is cancelled.
    void StartLoad();
    void CancelLoad();
    void Loaded(const std::shared_ptr<TCardLoad>& load);
    void ShowPicture(const QImage& picture, QSize pictureSize, const QString& file);
    void ShowUnreadable(const QString& file);
    void PlaceBands();

    std::shared_ptr<TCardLoad> load_;
    platform::TBackgroundJob loader_;
};

extern TQslPresentationForm* QslPresentationForm;
