#pragma once
// The text window: a larger editor for the comments of a QSO, and the about box's credits.
#include <QDialog>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QPlainTextEdit;

class TTextForm : public QDialog {
    Q_OBJECT
public:
    explicit TTextForm(QWidget* parent = nullptr);

    QMenuBar* MainMenu = nullptr;
    QMenu* ext1 = nullptr;      // "Text"
    QAction* Laden1 = nullptr;
    QAction* Speichern1 = nullptr;
    QMenu* Format1 = nullptr;   // "Format"
    QAction* Zeilenumbruch1 = nullptr;
    QPlainTextEdit* Memo = nullptr;

    void Laden1Click();
    void Speichern1Click();
    void Zeilenumbruch1Click();

    // The file dialogs: save false for "open", true for "save"; the chosen path, or empty when
    // cancelled. Tests answer them without a dialog.
    struct FileRequest {
        bool save = false;
        QString title;
        QString defaultSuffix;
        QString filter;
    };
    using FileDialogHook = std::function<QString(const FileRequest&)>;
    static void SetFileDialogHookForTesting(FileDialogHook hook);
};

extern TTextForm* TextForm;
