#pragma once
// The Tools menu's LoTW commands: the upload of the chosen QSOs through TQSL and the reading of
// a LoTW report or an eQSL inbox into the open log's "QSL in". Texts follow the toolkit's
// language (German, English when English is loaded). Settings in "Kivo.ini", section LoTW:
// StationLocation (TQSL's station location), LastUpload (dd.mm.yyyy), Tqsl (the program,
// "tqsl" on the search path unless set).
#include <QDialog>
#include <QObject>
#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class TLogbook;

class TLotwUploadDialog : public QDialog {
    Q_OBJECT
public:
    TLotwUploadDialog(const QString& location, const QString& lastUpload, QWidget* parent = nullptr);
    QLineEdit* LocationEdit;
    QRadioButton* SinceRadio;
    QRadioButton* RangeRadio;
    QLineEdit* FromEdit;
    QLineEdit* ToEdit;
};

class TLotwResultDialog : public QDialog {
    Q_OBJECT
public:
    TLotwResultDialog(const QString& text, QWidget* parent = nullptr);
    QPlainTextEdit* ResultEdit;
    void SaveClick();
};

class TLotwCommands : public QObject {
    Q_OBJECT
public:
    TLotwCommands(TLogbook& book, QWidget* window);
    void AddTo(QMenu* menu);
    // The captions in the toolkit's language.
    void Retranslate();

    void LotwUploadClick();
    void ConfirmationsClick();

    QAction* LotwUploadMenu = nullptr;
    QAction* ConfirmationsMenu = nullptr;
    // Modal dialogs; tests replace them.
    std::function<bool(TLotwUploadDialog&)> ExecUploadDialog;
    std::function<void(TLotwResultDialog&)> ExecResultDialog;

private:
    TLogbook& book_;
    QWidget* window_;
};
