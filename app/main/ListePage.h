#pragma once
// The page "Liste": the log list.
#include <QWidget>

class TLogGrid;
class TLogbook;

class TListePage : public QWidget {
    Q_OBJECT
public:
    explicit TListePage(TLogbook& book, QWidget* parent = nullptr);

    TLogGrid* ListeStringGrid = nullptr;

    // Opens the selected QSO on the page "Editieren".
    void ListeStringGridDblClick();
    // Ctrl held over the heading row: every column fits its content.
    void ListeStringGridMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int row);

private:
    TLogbook& book_;
};
