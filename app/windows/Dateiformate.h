#pragma once
// The file-types window: the data files of the program folder, their extensions, opening one.
#include <QDialog>

class TDateiformateForm : public QDialog {
    Q_OBJECT
public:
    explicit TDateiformateForm(QWidget* parent = nullptr);
};

extern TDateiformateForm* DateiformateForm;
