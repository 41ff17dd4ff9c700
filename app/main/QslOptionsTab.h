#pragma once
// Options "QSL": which QSOs get a card.

#include <QWidget>

class QCheckBox;
class QLabel;
class QRadioButton;
class TLogbook;
namespace platform { class TMemIniFile; }

class TQslOptionsTab : public QWidget {
    Q_OBJECT
public:
    TQslOptionsTab(TLogbook& book, QWidget* tabPage);

    QLabel* Label91 = nullptr;
    QRadioButton* qslQsoRadioBtn = nullptr;
    QRadioButton* qslFirstQsoRadioBtn = nullptr;
    QCheckBox* qslBandChkBox = nullptr;
    QCheckBox* qslModeChkBox = nullptr;
    QCheckBox* qslDayChkBox = nullptr;
    QCheckBox* qslYearChkBox = nullptr;

    // Any of the six controls clicked: stores the options and enables the boxes.
    void qslQsoRadioBtnClick();
    // Settings pass: the controls from section "QSL".
    void ShowOptions(const platform::TMemIniFile& ini);

private:
    TLogbook& book_;
};

