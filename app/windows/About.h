#pragma once
// The about box: name and version, one of six side pictures chosen at random, a slowly
// scrolling text with the versions of the program's modules and its credits, and two links.
// It takes no line of the language file; its text shows UiText 0, the language in use.
#include <QDialog>
#include <array>
#include <vector>

class QEvent;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// The addresses of the two links, settings of the program.
extern const char* const kAboutWebAddress;
extern const char* const kAboutMailAddress;
extern const char* const kAboutMailSubject;

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);

    static constexpr int kTextLines = 95;
    static constexpr int kTextTop = 150;      // where the text starts, below the viewport
    static constexpr int kTextHeight = 1297;

    std::array<QLabel*, 6> Images{};   // Image1 to Image6
    QLabel* IconImage = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* VersionLabel = nullptr;
    QFrame* Panel1 = nullptr;          // the viewport of the scrolling text
    QPlainTextEdit* Memo = nullptr;
    QFrame* Shape1 = nullptr;
    QLabel* Label6 = nullptr;          // the web link
    QLabel* Label7 = nullptr;          // the mail link
    QPushButton* OKButton = nullptr;
    QTimer* Timer = nullptr;

    void FormCreate();
    void FormShow();
    void FormHide();
    void TimerTimer();
    void Panel1MouseMove();   // over the text: pauses
    void FormMouseMove();     // over the free area, the viewport or the picture: resumes
    void Label6MouseEnter(QLabel* sender);
    void Label6MouseLeave(QLabel* sender);
    void Label6Click();
    void Label7Click();
    void MemoDblClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QObject*> quiet_;   // controls whose mouse moves do nothing
};

extern TAboutForm* AboutForm;
