#pragma once
// Options "Vorgaben Eingabe": the defaults that the entry mask takes when it is cleared.
#include <QStringList>
#include <QWidget>

class QTableWidget;
class TLogbook;

class TVorgabenEingabeTab : public QWidget {
    Q_OBJECT
public:
    explicit TVorgabenEingabeTab(TLogbook& book, QWidget* parent = nullptr);

    // Two columns "Feld" and "Vorgabe"; the field names are not editable.
    QTableWidget* PreValueListEditor = nullptr;

    // The rows of the editor and the keys of section `Vorgaben` they go to, in order.
    static const QStringList& Fields();
    static const QStringList& Keys();

    // Empties the editor and gives it the eight rows with these values.
    void SetValues(const QStringList& values);
    QString Value(const QString& field) const;

    // The editor lost the focus: its values go to the settings in memory.
    void PreValueListEditorExit();

private:
    TLogbook& book_;
};
