#pragma once
// The option page "CW": tone, speed, volume and output of the Morse output, the fields that the
// menu command "CW-Ausgabe" sends, and the test output. It also carries both Morse commands,
// which are disabled while a text plays.
#include "app/main/Logbook.h"

#include <QWidget>
#include <array>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
struct TDS;

class TCwTab : public QWidget {
    Q_OBJECT
public:
    TCwTab(TLogbook& book, QWidget* parent = nullptr);
    // A text still playing falls silent: the program does not wait for the rest of it.
    ~TCwTab() override;

    QGroupBox* cwGroupBox = nullptr;         // "CW-Ausgabe"
    QLabel* cwFrqLabel = nullptr;
    QLineEdit* cwFrqEdit = nullptr;
    QLabel* cwHzLabel = nullptr;
    QLabel* cwWpMLabel = nullptr;
    QLineEdit* cwWpMEdit = nullptr;
    QLabel* cwWpM2Label = nullptr;
    QLabel* cwVolumeLabel = nullptr;
    QSlider* cwVolumeTrackBar = nullptr;
    QLabel* cwOutputLabel = nullptr;
    QRadioButton* cwSoundkarteRadioBtn = nullptr;
    QRadioButton* cwPcSpeakerRadioBtn = nullptr;
    QLineEdit* cwTestEdit = nullptr;
    QPushButton* cwTestBtn = nullptr;
    QGroupBox* cwFelderGroupBox = nullptr;   // "Felder:"
    std::array<QCheckBox*, 16> cwFeldChkBox{};  // cwFeld1ChkBox .. cwFeld16ChkBox: field i of TDS
    QPushButton* cwOkBtn = nullptr;
    QPushButton* cwCancelBtn = nullptr;
    QPushButton* cwDefaultBtn = nullptr;

    // The menu item "CW-Ausgabe" of the Tools menu; the main window makes it and hands it here.
    void SetCwMenu(QAction* menu);
    QAction* CwMenu() const { return cwMenu_; }

    // The settings pass: the page from section CW, as Cancel loads it.
    void ReadSettings() { cwCancelBtnClick(); }

    void cwTestBtnClick();
    // Sends the chosen fields of the QSO of the page shown, with the saved settings.
    void CwMenuClick();
    void SendCwFields(const TDS& ds);
    void CwSendText(const QString& text);
    void cwThreadDone();
    void cwOkBtnClick();
    void cwCancelBtnClick();
    void cwDefaultBtnClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Disables both commands and starts one thread; the values are converted already.
    void StartThread(int speed, int frequency, const QString& text, int volume, bool useSpeaker);
    // The record the menu command sends; false when the page shown has none.
    bool RecordToSend(TDS& ds);

    TLogbook& book_;
    QAction* cwMenu_ = nullptr;
};
