#pragma once
// The log converter wizard: import, export, repair and append of logs. The window only moves
// between its steps and hands file names to the converter's tasks (ConverterOps.h).
#include "formats/HtmlFormat.h"

#include <QAbstractTableModel>
#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableView;

// A combo box whose list always shows under its edit line: pick an entry or type a new name.
class TSimpleComboBox : public QWidget {
    Q_OBJECT
public:
    explicit TSimpleComboBox(QWidget* parent = nullptr);
    QString text() const;
    void setText(const QString& text);
    void clear();  // the edit line and the list
    void addItem(const QString& item);
    QStringList items() const;
    QLineEdit* Edit() const { return edit_; }
    QListWidget* List() const { return list_; }

private:
    QLineEdit* edit_;
    QListWidget* list_;
};

// The mapping grid: row 0 holds each column's field entry, rows 1.. the table as read.
class TStringGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetTable(converter::HtmlTable table);  // the mapping row from the headings
    const converter::HtmlTable& Table() const { return table_; }
    QString Mapping(int column) const;
    void SetMapping(int column, const QString& entry);
    std::vector<int> MappingFields() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    converter::HtmlTable table_;
    QStringList mapping_{"00 - none"};
};

class TLogConverterForm : public QWidget {
    Q_OBJECT
public:
    explicit TLogConverterForm(QWidget* parent = nullptr);

    // Event handlers.
    void FormCreate();
    void FormShow();
    void NextBtnClick();
    void BackBtnClick();
    void CancelBtnClick();
    void CloseBtnClick();
    void GotoStartBtnClick();
    bool FormCloseQuery();  // true: the window may close
    void Import1BrowseBtnClick();
    void ExportBrowseBtnClick();
    void StringGridClick();
    void StringGridComboBoxChange();
    void ImportStartZeileEditChange();

    // Tasks on the chosen logs and files.
    void Repair();
    void Verbinden();
    bool AtLeastOneChecked(QListWidget* listBox) const;
    bool ImportAdif();  // false: the source held no QSO, which it has said
    bool ImportCabrillo();  // the same for a Cabrillo log
    void ExportAdif();
    void LoadHtml();
    void ImportStringGrid();
    void ExportHtml();
    void ExportTxtFest();

    bool Unfinished = true;

    QFrame* StatusPanel;
    QLabel* StatusLabel;
    QFrame* ButtonPanel;
    QPushButton* CancelBtn;
    QPushButton* BackBtn;
    QPushButton* NextBtn;

    QWidget* StartPanel;
    QRadioButton* ImportRadioBtn;
    QLabel* ImportLabel;
    QRadioButton* ExportRadioBtn;
    QLabel* ExportLabel;
    QRadioButton* RepairRadioBtn;
    QLabel* RepairLabel;
    QRadioButton* VerbindenRadioBtn;
    QLabel* VerbindenLabel;

    QWidget* ImportPanel;
    QRadioButton* ImpAdifRadioBtn;
    QRadioButton* ImpCabrilloRadioBtn;
    QRadioButton* ImpHtmlRadioBtn;
    QRadioButton* ImpTxtFestRadioBtn;
    QRadioButton* TrennenRadioBtn;  // a text-import choice that no step offers; kept for the language file
    QLineEdit* Import1Edit;
    QPushButton* Import1BrowseBtn;

    QWidget* ImpLogFilePanel;
    TSimpleComboBox* ImpLogFileComboBox;

    QWidget* ExpLogFilePanel;
    QListWidget* ExpLogFileListBox;

    QWidget* ExportPanel;
    QRadioButton* ExpAdifRadioBtn;
    QRadioButton* ExpHtmlRadioBtn;
    QRadioButton* ExpTxtFestRadioBtn;
    QLineEdit* ExportEdit;
    QPushButton* ExportBrowseBtn;

    QWidget* StringGridPanel;
    QLabel* Label1;
    QComboBox* StringGridComboBox;
    QLabel* Label2;
    QLineEdit* ImportStartZeileEdit;
    QTableView* StringGrid;
    TStringGridModel* StringGridModel;

    QWidget* FertigPanel;
    QPushButton* GotoStartBtn;
    QPushButton* CloseBtn;

    // Entry i of ConverterText takes a new text (the language loader's); a step whose caption
    // is that entry shows the new text, so the buttons still know the step.
    void SetConverterText(int i, const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // "< Zurück" and "Weiter >" are enabled only where they lead somewhere.
    void UpdateStepButtons();
    void FillLogLists();
    bool AtStep(int text) const;
    void Step(QWidget* hide, QWidget* show, int text);
    QString LogPath(const QString& entry) const;
    QStringList SelectedLogs() const;
};

// The converter window of the running program, made with the other side windows.
extern TLogConverterForm* LogConverterForm;
