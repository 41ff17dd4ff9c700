#include "QslInShow.h"

TQslInShowForm* QslInShowForm = nullptr;

TQslInShowForm::TQslInShowForm(QWidget* parent) : QDialog(parent) {
    setObjectName("QslInShowForm");
    setWindowTitle(QString::fromUtf8("QSL"));
}
