#pragma once
// The slide show of all QSL-card pictures, on the whole screen.
#include <QDialog>

class TQslPresentationForm : public QDialog {
    Q_OBJECT
public:
    explicit TQslPresentationForm(QWidget* parent = nullptr);
};

extern TQslPresentationForm* QslPresentationForm;
