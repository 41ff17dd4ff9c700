#pragma once
// Options "Ordnung Eingabe": the Enter order of the mask, the key of each bindable field and the
// plain fields shown at start.
#include <QWidget>

#include "app/logic/functionkeys.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TLogbook;

class TOrdnungEingabeTab : public QWidget {
    Q_OBJECT
public:
    explicit TOrdnungEingabeTab(TLogbook& book, QWidget* parent = nullptr);

    QLabel *Label40 = nullptr, *Label41 = nullptr, *Label4 = nullptr;  // the column headings
    QComboBox *DateComboBox = nullptr, *UtcComboBox = nullptr, *BandComboBox = nullptr, *ModeComboBox = nullptr,
              *TxPwrComboBox = nullptr, *DokComboBox = nullptr, *LocatorComboBox = nullptr,
              *QthComboBox = nullptr, *NameComboBox = nullptr, *CommentsComboBox = nullptr,
              *QslOutComboBox = nullptr, *QslInComboBox = nullptr;
    QCheckBox *DokCheckBox = nullptr, *LocatorCheckBox = nullptr, *QthCheckBox = nullptr, *NameCheckBox = nullptr,
              *CommentsCheckBox = nullptr, *QslOutCheckBox = nullptr, *QslInCheckBox = nullptr;

    // The key chooser and the start-up box of field letter 0..11 ("a".."l"); no box for editors.
    QComboBox* KeyChooser(int letter) const { return choosers_[size_t(letter)]; }
    QCheckBox* StartUpBox(int letter) const { return startUp_[size_t(letter)]; }

    // Settings pass: the start-up boxes, then the choosers from BF1..BF12.
    void ShowStartUpFlags(const kivo::StartUpFlags& flags);
    void ShowKeys(const std::array<QString, kivo::kFunctionKeys>& keys);

    // Any chooser or box changed: the bindings and the flags are stored and the captions rebuilt.
    void DateComboBoxChange();

signals:
    // The key bindings changed: the function-key buttons take their new captions.
    void KeysChanged();

private:
    kivo::KeyChoices Choices() const;
    void ShowChoices(const kivo::KeyChoices& choices);

    TLogbook& book_;
    std::array<QComboBox*, kivo::kFieldLetters> choosers_{};
    std::array<QCheckBox*, kivo::kFieldLetters> startUp_{};
};
