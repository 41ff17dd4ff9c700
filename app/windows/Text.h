#pragma once
// The text window: a larger editor for the comments of a QSO, and the about box's credits.
#include <QDialog>

class TTextForm : public QDialog {
    Q_OBJECT
public:
    explicit TTextForm(QWidget* parent = nullptr);
};

extern TTextForm* TextForm;
