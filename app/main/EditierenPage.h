#pragma once
// The page "Editieren": one QSO of the open log, edited in place. It always shows the record
// selected in the log list; after saving it returns to the page that opened it, by the code
// in the save button's tag.
#include "app/logic/editpage.h"
#include "platform/opendialog.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
class TCheckDatePicker;
class TLogbook;

class TEditierenPage : public QWidget {
    Q_OBJECT
public:
    explicit TEditierenPage(TLogbook& book, QWidget* parent = nullptr);

    // ---- controls, in the order of the record's fields -------------------------------------
    QLabel *eNrLabel = nullptr, *eNumberLabel = nullptr;
    QLabel* eDateLabel = nullptr;
    QDateEdit* eDatePicker = nullptr;
    QLabel* eUtcLabel = nullptr;
    QTimeEdit* eUtcPicker = nullptr;
    QLabel* eBandLabel = nullptr;
    QComboBox* eBandComboBox = nullptr;
    QLabel* eModeLabel = nullptr;
    QComboBox* eModeComboBox = nullptr;
    QLabel* eCallLabel = nullptr;
    QLineEdit* eCallEdit = nullptr;
    QLabel* eRstTxLabel = nullptr;
    QLineEdit* eRstTxEdit = nullptr;
    QLabel* eRstRxLabel = nullptr;
    QLineEdit* eRstRxEdit = nullptr;
    QLabel* eDokLabel = nullptr;
    QLineEdit* eDokEdit = nullptr;
    QLabel* eNameLabel = nullptr;
    QLineEdit* eNameEdit = nullptr;
    QLabel* eQthLabel = nullptr;
    QLineEdit* eQthEdit = nullptr;
    QLabel* eLocatorLabel = nullptr;
    QLineEdit* eLocatorEdit = nullptr;
    QLabel* eTxPwrLabel = nullptr;
    QLineEdit* eTxPwrEdit = nullptr;
    QLabel* eCommentsLabel = nullptr;
    QPlainTextEdit* eCommentsMemo = nullptr;
    QPushButton* eCommentsBtn = nullptr;
    QLabel* eQslOutLabel = nullptr;
    TCheckDatePicker* eQslOutPicker = nullptr;
    QLabel* eQslInLabel = nullptr;
    TCheckDatePicker* eQslInPicker = nullptr;
    QPushButton* eQslInAddBtn = nullptr;
    QPushButton* eQslInShowBtn = nullptr;
    // Display only.
    QGroupBox* eDxccGroupBox = nullptr;
    QLabel* eDxccLabel = nullptr;
    QGroupBox* eDokGroupBox = nullptr;
    QLabel *eOvLabel = nullptr, *eDistriktLabel = nullptr;
    QGroupBox* GroupBox1 = nullptr;   // "Antennenrichtung/Entfernung"
    QLabel *eBearingLabel = nullptr, *eDistanceLabel = nullptr;
    QPushButton* eOkBtn = nullptr;

    // The return code after saving, kept in the save button's tag (EditReturnCode).
    int eOkBtnTag() const;
    void SetOkBtnTag(int code);

    // ---- the way in, for every caller ------------------------------------------------------
    // Selects record n in the log list (unless n is empty: the list's own selection counts),
    // sets the return code (unless empty), shows this page and records it in the history.
    void OpenQso(std::optional<int> n, std::optional<int> returnCode);

    // ---- handlers --------------------------------------------------------------------------
    void EditierenTSShow();
    void eChange(QObject* sender);
    // Key filters; true when the key was dealt with here.
    bool eCallEditKeyPress(QLineEdit* edit, QKeyEvent* key);
    bool eTxPwrEditKeyPress(QKeyEvent* key);
    void eOkBtnClick();
    // Opens the district's web page.
    void eDistriktLabelClick();
    void eCommentsBtnClick();
    // The DXCC information window for the edited call.
    void eDxccLabelClick();
    // True when a picture of the edited call lies in the QSL folder.
    bool eQslInFileExists() const;
    // Moves a chosen picture into the QSL folder under the call's next free name.
    void eQslInAddBtnClick();
    // Shows the call's pictures in the viewer.
    void eQslInShowBtnClick();
    // "QslPath" of the settings (the program folder when missing).
    QString QslFolder() const;

    // The open-picture dialog of the card pictures, with a preview.
    platform::TOpenDialog OpenPictureDialog;

    // The record the page holds (its position in the file), 0 for none.
    int LoadedRecord() const { return loadedRecord_; }
    // Another log is open: the record loaded from the last one is no record of it.
    void OpenLogChanged();
    EditValues Values() const;
    void SetValues(const EditValues& v);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void ConnectChanges();
    void SetLabelValid(QLabel* label, bool valid);
    void UpdatePictureButtons();

    TLogbook& book_;
    int loadedRecord_ = 0;
};
