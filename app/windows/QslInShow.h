#pragma once
// The QSL viewer: the pictures of one call sign's cards.
#include <QDialog>

class TQslInShowForm : public QDialog {
    Q_OBJECT
public:
    explicit TQslInShowForm(QWidget* parent = nullptr);
};

extern TQslInShowForm* QslInShowForm;
