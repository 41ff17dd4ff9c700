#pragma once
// The radio link: a conversation with the radio program whose frequency and mode set the mask's
// band and mode and the comments' frequency line, and which the band and mode chosen in the
// mask tune. Its toggle sits beside the page tabs and in the Tools menu.
#include <QObject>
#include <QString>

namespace platform { class TDdeClientConv; class TDdeClientItem; }

class QAction;
class QMenu;
class QToolButton;
class QWidget;
class TEingabePage;
class TLogbook;

class TRadioLink : public QObject {
    Q_OBJECT
public:
    // Puts the toggle at the end of the row of buttonPanel and into tools ahead of `hiddenTool`
    // (and the separator before it).
    TRadioLink(TLogbook& book, TEingabePage& mask, QWidget* buttonPanel, QMenu* tools, QAction* hiddenTool,
               QObject* parent);

    QToolButton* HrdDdeSpeedButton = nullptr;
    QAction* HrdDdeMenu = nullptr;
    platform::TDdeClientConv* HrdDdeClientConv = nullptr;
    platform::TDdeClientItem* HrdHertzDdeClientItem = nullptr;
    platform::TDdeClientItem* HrdModeDdeClientItem = nullptr;

    // The toggle (button and menu item), the conversation's events, the radio's frequency and
    // mode, and the band and mode chosen in the mask.
    void HrdDdeSpeedButtonClick();
    void HrdDdeClientConvOpen();
    void HrdDdeClientConvClose();
    void HrdHertzDdeClientItemChange();
    void HrdModeDdeClientItemChange();
    void HrdDdeSendBand(const QString& band);
    void HrdDdeSendMode(const QString& mode);
    void HrdDdeSendMacro(const QString& text);

private:
    void ShowHrdState();
    // The line under UiText 89 that names the server: where it was looked for, or why it was
    // left.
    enum class Line { Tried, TooMuch, NoAnswer };
    QString ServerLine(Line line) const;

    TLogbook& book_;
    TEingabePage& mask_;
};
