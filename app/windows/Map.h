#pragma once
// The world map: the own station and a chosen position, with bearing and distance.
#include <QWidget>

class TMapForm : public QWidget {
    Q_OBJECT
public:
    explicit TMapForm(QWidget* parent = nullptr);
};

extern TMapForm* MapForm;
