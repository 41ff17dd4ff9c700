#pragma once
// The Cabrillo header of a contest: the operator sets the tags and the exchange, and the dialog
// shows the header and the first QSO lines as they will be written. Its texts follow the
// toolkit's language (German, English when English is loaded).
#include "formats/CabrilloFormat.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

class TCabrilloDialog : public QDialog {
    Q_OBJECT
public:
    // firstQsos: the QSOs the preview shows after the header.
    TCabrilloDialog(const cabrillo::TSettings& settings, const QString& claimedScore, const QString& createdBy,
                    std::vector<TDS> firstQsos, QWidget* parent = nullptr);

    cabrillo::TSettings Settings() const;
    // The text the preview shows now.
    QString Preview() const;

    QLineEdit *ContestEdit, *CallsignEdit, *LocationEdit, *NameEdit, *OperatorsEdit, *FieldsEdit, *SentEdit;
    QComboBox *OperatorCombo, *BandCombo, *ModeCombo, *PowerCombo, *AssistedCombo, *TransmitterCombo, *ExchangeCombo;
    QPlainTextEdit *AddressEdit, *SoapboxEdit, *PreviewEdit;

private:
    void UpdatePreview();
    QString score_, createdBy_;
    std::vector<TDS> qsos_;
};
