#pragma once
// Options "Referenz-Logs": the standard or the extended function and the four reference logs.
#include <QWidget>
#include <array>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TLogbook;

class TReferenzLogsTab : public QWidget {
    Q_OBJECT
public:
    explicit TReferenzLogsTab(TLogbook& book, QWidget* parent = nullptr);

    QRadioButton* rStandartRadioBtn = nullptr;
    QRadioButton* rLuxusRadioBtn = nullptr;
    QLabel* Label71 = nullptr;                 // "Referenz-Logs:"
    std::array<QLabel*, 4> rLogLabel{};        // "1." .. "4."
    std::array<QLineEdit*, 4> rLogEdit{};      // rLog1Edit .. rLog4Edit
    std::array<QPushButton*, 4> rLogBtn{};     // rLog1Btn .. rLog4Btn
    QPlainTextEdit* Memo6 = nullptr;

    // Settings pass: the function chooses its radio button, Log1 .. Log4 fill the fields.
    void ShowSettings();
    void rLuxusRadioBtnClick();
    void rLogEditChange();
    // The "..." button of row i (0..3).
    void rLog1BtnClick(int i);

private:
    void WritePaths();
    TLogbook& book_;
};
