#pragma once
// Options "RST (+Nr) TX": the contest text appended to the report sent, and its automatic number.
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class TLogbook;

class TAutoNrTab : public QWidget {
    Q_OBJECT
public:
    explicit TAutoNrTab(TLogbook& book, QWidget* parent = nullptr);

    QLabel* Label12 = nullptr;
    QLineEdit* ErgRstTxTextEdit = nullptr;
    QCheckBox* ErgRstTxNummerCheckBox = nullptr;

    void ErgRstTxTextEditChange();
    void ErgRstTxNummerCheckBoxClick();
    // A QSO went out with the contest number: the next one follows.
    void NextNumber();

signals:
    // The mask shows the contest text in its report labels and memo.
    void ContestTextChanged(const QString& text);

private:
    TLogbook& book_;
};
