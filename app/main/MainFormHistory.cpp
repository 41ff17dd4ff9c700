// The page history of the main window: Back and Next through the pages visited in its three
// page controls.
#include "AuswertungenPage.h"
#include "MainForm.h"
#include "OptionenPage.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

namespace {
QToolButton* MakeSpeedButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setEnabled(false);
    return b;
}
}  // namespace

void TMainForm::BuildPageHistory() {
    BackSpeedButton = MakeSpeedButton(ButtonPanel, "BackSpeedButton", QStyle::SP_ArrowBack,
                                      QString::fromUtf8("eine Seite zur\u00fcck"));
    NextSpeedButton = MakeSpeedButton(ButtonPanel, "NextSpeedButton", QStyle::SP_ArrowForward,
                                      QString::fromUtf8("eine Seite weiter"));
    if (auto* row = qobject_cast<QBoxLayout*>(ButtonPanel->layout())) {
        row->insertWidget(0, BackSpeedButton);
        row->insertWidget(1, NextSpeedButton);
    }
    connect(BackSpeedButton, &QToolButton::clicked, this, [this] { BackSpeedButtonClick(); });
    connect(NextSpeedButton, &QToolButton::clicked, this, [this] { NextSpeedButtonClick(); });
    // A Qt page control reports every change of its page, by the operator or by program, so
    // every way of showing a page lands in the history.
    for (QTabWidget* pc : {MainPageControl, AuswertungenTS->AuswertungenPageControl, OptionenTS->OptionenPageControl})
        connect(pc, &QTabWidget::currentChanged, this, [this] { SetHistory(); });
}

void TMainForm::SetHistory() {
    const PageEntry shown{MainPageControl->currentIndex(), AuswertungenTS->AuswertungenPageControl->currentIndex(),
                          OptionenTS->OptionenPageControl->currentIndex()};
    // The handlers that show a page call this after the page control has recorded the change
    // already; the same pages once more are no new entry.
    if (Logbook->PageHistory.Current() == shown) return;
    Logbook->PageHistory.Record(shown);
    BackSpeedButton->setEnabled(Logbook->PageHistory.BackEnabled());
    NextSpeedButton->setEnabled(Logbook->PageHistory.NextEnabled());
}

namespace {
void ShowEntry(TMainForm& f, const PageEntry* e) {
    if (!e) return;
    TPageHistory::Restoring restoring(f.Logbook->PageHistory);
    f.MainPageControl->setCurrentIndex(e->main);
    f.AuswertungenTS->AuswertungenPageControl->setCurrentIndex(e->evaluations);
    f.OptionenTS->OptionenPageControl->setCurrentIndex(e->options);
}
}  // namespace

void TMainForm::BackSpeedButtonClick() {
    ShowEntry(*this, Logbook->PageHistory.Back());
    BackSpeedButton->setEnabled(Logbook->PageHistory.BackEnabled());
    NextSpeedButton->setEnabled(Logbook->PageHistory.NextEnabled());
}

void TMainForm::NextSpeedButtonClick() {
    ShowEntry(*this, Logbook->PageHistory.Next());
    BackSpeedButton->setEnabled(Logbook->PageHistory.BackEnabled());
    NextSpeedButton->setEnabled(Logbook->PageHistory.NextEnabled());
}
