#pragma once
// The page "PLE": earlier QSOs typed from a paper log as short tokens, and one column of
// several QSOs set at once.
#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TLogGrid;
class TLogbook;

class TPlePage : public QWidget {
    Q_OBJECT
public:
    explicit TPlePage(TLogbook& book, QWidget* parent = nullptr);

    QLabel* pleCaptionPanel = nullptr;
    TLogGrid* pleStringGrid = nullptr;
    QLineEdit* pleEdit = nullptr;
    QPlainTextEdit* pleMemo = nullptr;
    QLabel *pleRstTxLabel = nullptr, *pleRstRxLabel = nullptr;
    QLineEdit *pleRstTx = nullptr, *pleRstRx = nullptr;
    QLineEdit* pleRangeSetEdit = nullptr;
    QPushButton* pleRangeSetBtn = nullptr;
    QPlainTextEdit* pleFormatMemo = nullptr;

    void PleTSShow();
    void PleTSHide();
    // Enter in the token field; true when the key is swallowed.
    bool pleEditKeyPress();
    void pleCheckRangeSet();
    void pleRangeSetBtnClick();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Commit();
    void ShowMemo();
    // The selection of the grid as grid columns and rows; false when nothing is selected.
    bool Selection(int& left, int& right, int& top, int& bottom) const;

    TLogbook& book_;
    QStringList memo_;
    bool shown_ = false;
};
