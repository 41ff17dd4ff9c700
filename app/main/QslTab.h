#pragma once
// The tab "QSL" of the evaluations page: the cards still to be written, marked as sent with
// Enter, and the entry of a received card against its QSO.
#include "platform/sysutils.h"

#include <QWidget>
#include <vector>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TLogbook;
class TQslCardGrid;
class TStringGrid;

class TQslTab : public QWidget {
    Q_OBJECT
public:
    TQslTab(TLogbook& book, QWidget* tabPage);

    QGroupBox* QslOutGroupBox = nullptr;
    QLabel* Label92 = nullptr;
    QPushButton* qslCreateListBtn = nullptr;
    TQslCardGrid* qslStringGrid = nullptr;  // the cards to send
    QGroupBox* QslInGroupBox = nullptr;
    QLineEdit* qslCallEdit = nullptr;
    QLineEdit* qslDateEdit = nullptr;
    QLineEdit* qslUtcEdit = nullptr;
    QDateEdit* qslInDatePicker = nullptr;
    QPushButton* qslInBtn = nullptr;
    QWidget* qslSearchPanel = nullptr;
    TStringGrid* qslSearchStringGrid = nullptr;

    void qslCreateListBtnClick();
    void qslStringGridDblClick();
    // Enter marks the card as sent, "n" toggles the "no QSL" mark; true when the key was taken.
    bool qslStringGridKeyPress(QChar key);
    void qslInBtnClick();
    void qslSearchStringGridDblClick();
    // Another log is open: the card list and the list of several hits are emptied.
    void OpenLogChanged();

signals:
    // A QSO for a received card is open on the edit page: its QSL-in date, unless it has one.
    void QslInArrived(platform::TDateTime date);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ToggleSelected(bool noQsl);
    void OpenForCard(int n);

    TLogbook& book_;
    std::vector<int> searchHits_;  // the record position of each row of the several-hits list
};
