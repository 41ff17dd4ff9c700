#pragma once
// The screen saver's settings dialog: the QSL folder and the own call, kept in "QSL.ini".
#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class TConfigForm : public QDialog {
    Q_OBJECT
public:
    explicit TConfigForm(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* PathLabel = nullptr;
    QLineEdit* PathEdit = nullptr;
    QPushButton* PathBtn = nullptr;
    QLabel* DxccLabel = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* CallEdit = nullptr;
    QFrame* Bevel2 = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    void FormShow();
    void PathBtnClick();
    // Writes "QSL.ini" and closes; a file that cannot be written raises EInOutError, the
    // dialog then staying open.
    void OkBtnClick();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
};
