#pragma once
// The tab "Contest" of the evaluations page: the rule table with its file commands, the
// evaluation into the result table with its totals, and the export to the spreadsheet.
#include "app/logic/contest.h"
#include "formats/CabrilloFormat.h"

#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class TLogbook;
class TRuleTableModel;
class TErgTableModel;
class TCabrilloDialog;

class TContestTab : public QWidget {
    Q_OBJECT
public:
    explicit TContestTab(TLogbook& book, QWidget* parent = nullptr);

    QTabWidget* tstMainPageControl = nullptr;
    QWidget* tstRegelnTS = nullptr;
    QWidget* tstErgTS = nullptr;
    QTableView* tstRulesStringGrid = nullptr;
    QPushButton* tstNewRule = nullptr;
    QPushButton* tstDeleteRule = nullptr;
    QPushButton* tstLoadBtn = nullptr;
    QPushButton* tstSaveBtn = nullptr;
    QPushButton* tstErgBtn = nullptr;
    QTableView* tstErgStringGrid = nullptr;
    QLabel* tstPktLabel = nullptr;
    QLabel* tstMltLabel = nullptr;
    QLabel* tstErgLabel = nullptr;
    QPushButton* tstExcelBtn = nullptr;
    QPushButton* tstCabrilloBtn = nullptr;

    // The DXCC entity and the distance of a QSO; the program's own lookups unless a test sets others.
    TContestLookups Lookups;

    // ---- handlers --------------------------------------------------------------------------
    void TabSheet5Show();
    void tstNewRuleClick();
    void tstDeleteRuleClick();
    void tstLoadBtnClick();
    void tstSaveBtnClick();
    void tstErgBtnClick();
    void tstErgStringGridMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void tstExcelBtnClick();
    // Another log is open: the result table and its totals are emptied; the rules stay.
    void OpenLogChanged();
    // "Cabrillo ...": evaluates the log by the rules, lets the operator set the header of the
    // rule file's contest and writes the QSOs as a Cabrillo log.
    void tstCabrilloBtnClick();

    // The Cabrillo header kept with the rules (the section of the rule file).
    cabrillo::TSettings Cabrillo;
    // Shows the header dialog modally; true when the operator confirmed. Tests replace it.
    std::function<bool(TCabrilloDialog&)> ExecCabrilloDialog;

    // The tables as the grids number them: row 0 the headings.
    int RuleRowCount() const;
    QString RuleCell(int col, int row) const;
    void SetRuleCell(int col, int row, const QString& text);
    int ErgRowCount() const;
    QString ErgCell(int col, int row) const;
    const std::vector<TRuleRow>& Rules() const { return rules_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();

    TLogbook& book_;
    std::vector<TRuleRow> rules_;
    TErgTable erg_;
    int qsoRows_ = 0;  // rows of the last evaluation that hold a QSO
    TRuleTableModel* ruleModel_ = nullptr;
    TErgTableModel* ergModel_ = nullptr;
};
