#pragma once
// Options "Allgemein": own call and locator, the UTC offset, the QSL folder.
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TMainForm;

class TAllgemeinTab : public QWidget {
    Q_OBJECT
public:
    explicit TAllgemeinTab(TMainForm& form, QWidget* parent = nullptr);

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

    // Any of the four fields changed: store them and save (not during the settings pass).
    void EigEditChange();
    void UtcDiffAutoCheckBoxClick();
    // The UTC field from the system's time zone; left as it is when the zone is unknown.
    void FillUtcDiffEdit();
    void QslPathBtnClick();

private:
    TMainForm& form_;
};
