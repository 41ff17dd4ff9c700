#pragma once
// Options "Links": the three links to programs on the air, each off until switched on: QSOs
// logged by WSJT-X and JTDX, the DX cluster and the rotator. The language file has no lines
// for them, so the tab follows the program's language itself.
#include "app/links/LinkSettings.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TLogbook;

class TLinksTab : public QWidget {
    Q_OBJECT
public:
    explicit TLinksTab(TLogbook& book, QWidget* parent = nullptr);

    QGroupBox* WsjtxGroupBox = nullptr;
    QCheckBox* WsjtxAktivChkBox = nullptr;
    QLabel* WsjtxAdresseLabel = nullptr;
    QLineEdit* WsjtxAdresseEdit = nullptr;
    QLabel* WsjtxPortLabel = nullptr;
    QSpinBox* WsjtxPortSpin = nullptr;
    QLabel* WsjtxAdifPortLabel = nullptr;
    QSpinBox* WsjtxAdifPortSpin = nullptr;
    QLabel* WsjtxSchnittstelleLabel = nullptr;
    QLineEdit* WsjtxSchnittstelleEdit = nullptr;  // a multicast group's interface; empty: loopback
    QLabel* WsjtxHintLabel = nullptr;
    QLabel* WsjtxSendersLabel = nullptr;  // who can send QSOs to the log

    QGroupBox* ClusterGroupBox = nullptr;
    QCheckBox* ClusterAktivChkBox = nullptr;
    QLabel* ClusterHostLabel = nullptr;
    QLineEdit* ClusterHostEdit = nullptr;
    QLabel* ClusterPortLabel = nullptr;
    QSpinBox* ClusterPortSpin = nullptr;

    QGroupBox* RotorGroupBox = nullptr;
    QCheckBox* RotorAktivChkBox = nullptr;
    QLabel* RotorHostLabel = nullptr;
    QLineEdit* RotorHostEdit = nullptr;
    QLabel* RotorPortLabel = nullptr;
    QSpinBox* RotorPortSpin = nullptr;

    // Settings pass: the controls from the three sections.
    void ReadSettings();
    // The controls' values written to their section and the file saved (not during the pass).
    void WsjtxChange();
    void ClusterChange();
    void RotorChange();
    // The captions in the program's language (German, or English when that is loaded).
    void ShowTexts();

signals:
    // After a section was written: "WSJTX", "DXCluster" or "Rotor"; the link concerned
    // restarts with its new settings.
    void LinkSettingsChanged(const QString& section);

protected:
    void changeEvent(QEvent* event) override;

private:
    TLogbook& book_;
    bool reading_ = false;
};
