#pragma once
// Options "Allgemein": own call and locator, the UTC offset, the QSL folder.
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TLogbook;

class TAllgemeinTab : public QWidget {
    Q_OBJECT
public:
    explicit TAllgemeinTab(TLogbook& book, QWidget* parent = nullptr);

    QLabel* Label5 = nullptr;
    QLineEdit* EigCallEdit = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* EigLocatorEdit = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* UtcDiffEdit = nullptr;
    QCheckBox* UtcDiffAutoCheckBox = nullptr;
    QLabel* QslPathLabel = nullptr;
    QLineEdit* QslPathEdit = nullptr;
    QPushButton* QslPathBtn = nullptr;

    // The sun's zenith for sunrise and sunset.
    QGroupBox* SunGroupBox = nullptr;
    QLabel* SunLabel = nullptr;
    QLineEdit* SunEdit = nullptr;
    QPushButton *Sun90Btn = nullptr, *Sun96Btn = nullptr, *Sun102Btn = nullptr, *Sun108Btn = nullptr;

    // A manual UTC offset beyond a day is none: the clock would run off the calendar.
    static constexpr double kUtcDiffLimit = 24;
    static bool UtcDiffInRange(double hours) { return hours >= -kUtcDiffLimit && hours <= kUtcDiffLimit; }
    // The message for such an offset: typed (fromFile false), or read from Kivo.ini and replaced
    // by the default.
    static QString UtcDiffRangeText(const QString& value, bool fromFile, bool english);

    // Any of the four fields changed: store them and save (not during the settings pass).
    void EigEditChange();
    void UtcDiffAutoCheckBoxClick();
    // The UTC field from the system's time zone; left as it is when the zone is unknown.
    void FillUtcDiffEdit();
    void QslPathBtnClick();
    // Stores the zenith in memory only; the next save writes it.
    void SunEditChange();
    // The four zenith buttons, told apart by their tag.
    void Sun90BtnClick(int tag);

protected:
    // SunEditKeyPress and EigCallEditKeyPress: the key filters of the three fields.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TLogbook& book_;
};
