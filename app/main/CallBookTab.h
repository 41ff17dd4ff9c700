#pragma once
// Options "RAC": the call-book file and which answers the lookup takes over.
#include "app/logic/callbooklookup.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TLogbook;

class TCallBookTab : public QWidget {
    Q_OBJECT
public:
    explicit TCallBookTab(TLogbook& book, QWidget* parent = nullptr);

    QLabel* Label14 = nullptr;
    QLineEdit* CallBookEdit = nullptr;
    QPushButton* CallBookBtn = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QCheckBox* NameCallBookChkBox = nullptr;
    QCheckBox* VornameCallBookChkBox = nullptr;
    QCheckBox* AdresseCallBookChkBox = nullptr;
    QCheckBox* LicenceCallBookChkBox = nullptr;
    QCheckBox* CommentCallBookChkBox = nullptr;
    QCheckBox* FaxNrCallBookChkBox = nullptr;
    QCheckBox* EmailCallBookChkBox = nullptr;

    // The boxes as they are ticked now.
    kivo::TCallBookChoice Choice() const;
    // Settings pass: the file field, the call-book object when the file exists, the boxes.
    void ReadSettings();

    void CallBookEditChange();
    void CallBookBtnClick();
    // The click handler of all seven boxes: stores them all (not during the settings pass).
    void NameCallBookChkBoxClick();

private:
    std::array<QCheckBox*, 7> Boxes() const;

    TLogbook& book_;
};
