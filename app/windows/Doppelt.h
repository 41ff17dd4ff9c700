#pragma once
// The duplicate notice: the QSO already logged, and the three answers.
#include <QDialog>
#include <QString>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

class TDoppeltForm : public QDialog {
    Q_OBJECT
public:
    explicit TDoppeltForm(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QTableWidget* ValueListEditor = nullptr;  // "Feld" / "Wert", read-only
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr;

    // Replaces the lines of the value list.
    void SetValues(const std::vector<std::pair<QString, QString>>& lines);
    // The value of the line named `name`; empty when there is none.
    QString Value(const QString& name) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override {}  // no key cancels the notice
    void done(int result) override;

private:
    QPushButton* lastFocus_ = nullptr;  // the button focused when the notice last closed
};

extern TDoppeltForm* DoppeltForm;
