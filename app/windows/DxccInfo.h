#pragma once
// The DXCC information window: what is known about a call sign's entity, its sun times and
// local time, and its map picture from the folder "Maps".
#include "platform/sysutils.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TRotatorClient;
class QScrollArea;
class QStatusBar;
class QWidget;
struct TDxccInfo;
namespace platform { class TMemIniFile; }

namespace dxccinfo {

// What the window reads besides the entity: EigenerLocator, SunZenith, and the moment in UTC.
struct Inputs {
    QString ownLocator = "II00AA";
    double sunZenith = 90.8333;
    platform::TDateTime utc = 0;
    int year = 0;  // of the PC's date: the year the rules are evaluated for
    // The rotator link of section [Rotor]: off unless switched on.
    bool rotorActive = false;
    QString rotorHost;
    int rotorPort = 0;
};
// The settings' locator and zenith, and UTC as the PC's local time plus the UTC offset.
Inputs InputsNow(const platform::TMemIniFile& ini, double utcOffsetDays);

// The memo's lines for the entity, TAB separating label and value. A daylight-saving rule
// that does not read raises EConvertError.
QStringList MemoLines(const TDxccInfo& info, const Inputs& in);

// The sunrise and sunset lines for Sun's results (fractions of a day, -1 and -2 when the sun
// does not rise or set). A sunset without a time where the sunrise has one shows "--:--".
QStringList SunLines(double sunrise, double sunset);

}  // namespace dxccinfo

class TDxccInfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TDxccInfoForm(QWidget* parent = nullptr);

    QScrollArea* ScrollBox = nullptr;
    QWidget* ScrollContents = nullptr;  // the scroll box's area that the memo and picture lie on
    QPlainTextEdit* Memo = nullptr;
    QLabel* Image = nullptr;
    QStatusBar* StatusBar = nullptr;
    // The rotator row, shown while the rotator link is on: the antenna to the short path's
    // and the long path's bearing, and its azimuth while it turns.
    QWidget* RotorPanel = nullptr;
    QPushButton* ShortPathButton = nullptr;
    QPushButton* LongPathButton = nullptr;
    QLabel* AzimuthLabel = nullptr;
    TRotatorClient* Rotor = nullptr;

    // Fills the window for the entity of `call` and sizes the memo and the picture. An
    // unreadable daylight-saving rule raises EConvertError; the window is then not to be shown.
    void Fill(const QString& call, const dxccinfo::Inputs& in);

    // The picture's file: the folder "Maps" of the program folder and the main prefix's name.
    static QString MapPath(const QString& mainPrefix);

    // The bearings the buttons turn to; nothing when the own locator does not read.
    std::optional<double> ShortPath() const { return shortPath_; }
    std::optional<double> LongPath() const { return longPath_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void FillRotor(const TDxccInfo& info, const dxccinfo::Inputs& in);
    void RetranslateRotor();
    void TurnTo(std::optional<double> bearing);
    void ShowAzimuth();
    std::optional<double> shortPath_, longPath_;
    std::optional<double> target_;
    QString rotorError_;
};

extern TDxccInfoForm* DxccInfoForm;

// The main window's DxccInfo: fills the window for the call and shows it modally; an unreadable
// rule lets EConvertError through instead, for the default error box.
void ShowDxccInfo(const QString& call, const platform::TMemIniFile& ini, double utcOffsetDays);
