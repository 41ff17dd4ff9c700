#pragma once
// The log converter wizard: import, export, repair and append of logs.
#include <QWidget>

class TLogConverterForm : public QWidget {
    Q_OBJECT
public:
    explicit TLogConverterForm(QWidget* parent = nullptr);
};
