#include "QslPresentation.h"

TQslPresentationForm* QslPresentationForm = nullptr;

TQslPresentationForm::TQslPresentationForm(QWidget* parent) : QDialog(parent) {
    setObjectName("QslPresentationForm");
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QString::fromUtf8("QSL-Collection"));
}
