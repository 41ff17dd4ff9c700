#pragma once
// The page "PLE": earlier QSOs typed from a paper log as short tokens.
#include <QWidget>

class TLogbook;

class TPlePage : public QWidget {
    Q_OBJECT
public:
    explicit TPlePage(TLogbook& book, QWidget* parent = nullptr);

private:
    TLogbook& book_;
};
