#pragma once
// The page "Eingabe": the entry mask, the memo beside it and the list under it.
#include <QWidget>

class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TLogGrid;
class TMainForm;

class TEingabePage : public QWidget {
    Q_OBJECT
public:
    explicit TEingabePage(TMainForm& form, QWidget* parent = nullptr);

    QFrame* EingabePanel = nullptr;
    // Caption labels and value labels of the mask, in the order of the record's fields.
    QLabel *Label1 = nullptr, *NumberLabel = nullptr;
    QLabel *Label3 = nullptr, *DateLabel = nullptr;
    QLabel *Label7 = nullptr, *UtcLabel = nullptr;
    QLabel *Label9 = nullptr, *BandLabel = nullptr;
    QLabel *Label13 = nullptr, *ModeLabel = nullptr;
    QLabel* CallLabel = nullptr;
    QLineEdit* CallEdit = nullptr;
    QLabel* RstTxLabel = nullptr;
    QLineEdit* RstTxEdit = nullptr;
    QLabel* RstRxLabel = nullptr;
    QLineEdit* RstRxEdit = nullptr;
    QLabel* DokLabel = nullptr;
    QLineEdit* DokEdit = nullptr;
    QLabel* NameLabel = nullptr;
    QLineEdit* NameEdit = nullptr;
    QLabel* QthLabel = nullptr;
    QLineEdit* QthEdit = nullptr;
    QLabel* LocatorLabel = nullptr;
    QLineEdit* LocatorEdit = nullptr;
    QLabel *Label2 = nullptr, *TxPwrLabel = nullptr;
    QLabel* CommentsLabel = nullptr;
    QPlainTextEdit* CommentsMemo = nullptr;
    QLabel* QslOutLabel = nullptr;
    QDateEdit* QslOutPicker = nullptr;
    QLabel* QslInLabel = nullptr;
    QDateEdit* QslInPicker = nullptr;
    // Display-only companions of the fields.
    QLabel *DxccLabel = nullptr, *DxccValueLabel = nullptr;
    QLabel *OvLabel = nullptr, *OvValueLabel = nullptr, *DistriktLabel = nullptr, *DistriktValueLabel = nullptr;
    QLabel *BearingLabel = nullptr, *BearingValueLabel = nullptr, *DistanceLabel = nullptr, *DistanceValueLabel = nullptr;
    QLabel* CallbookLabel = nullptr;
    QLabel* ShortCutLabel = nullptr;

    QPlainTextEdit* UserMemo = nullptr;
    TLogGrid* Liste2StringGrid = nullptr;

    // Line i (from 0) of the memo beside the mask; empty past its end.
    QString UserMemoLine(int i) const;
    void SetUserMemoLine(int i, const QString& text);
    int UserMemoLineCount() const;

    // The focus entered the page: the lower list takes the upper list's column widths.
    void EingabeTSEnter();
    // A row of the lower list was selected: the upper list selects the same row.
    void Liste2StringGridSelectCell(int col, int row);

private:
    TMainForm& form_;
};
