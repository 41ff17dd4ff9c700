#pragma once
// The file-types window: the data files of the program folder (".csv", ".log", ".txt"), a
// change of a file's extension among these three, and opening a file: a log in the main
// window, any other with the program the shell associates with it.
#include <QDialog>
#include <functional>

class QAction;
class QEvent;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;

class TDateiformateForm : public QDialog {
    Q_OBJECT
public:
    // Fills the list from the program folder (FormCreate).
    explicit TDateiformateForm(QWidget* parent = nullptr);

    QListWidget* DateienListBox = nullptr;
    QPushButton* CsvBtn = nullptr;
    QPushButton* TxtBtn = nullptr;
    QPushButton* LogBtn = nullptr;
    QLabel* StaticText = nullptr;   // the help line of the hovered button
    QPushButton* OpenBtn = nullptr;
    QPushButton* CloseBtn = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* OpenMenu = nullptr;
    QAction* CsvMenu = nullptr;
    QAction* TxtMenu = nullptr;
    QAction* LogMenu = nullptr;

    // The main window's log-file command: opens the program folder's file named by the item's
    // caption as the current log. Set by the program when the windows are made.
    std::function<void(QAction* item)> LogFileMenuClick;

    void FormCreate();
    void FillDateien();
    // Sender: one of the three buttons or pop-up items; its caption is the new extension.
    void CsvBtnClick(QObject* sender);
    void CsvBtnMouseMove(QPushButton* sender);
    void FormMouseMove();
    void OpenBtnClick();
    void CloseBtnClick();

protected:
    QListWidgetItem* SelectedItem() const;  // the chosen file, or null
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TDateiformateForm* DateiformateForm;
