/*
 * Lists the data files of the program folder and lets the operator change a selected file's
 * extension or open it. FillDateien rebuilds the list from the folder, keeping only names that
 * kivo::IsDataFileName accepts; CsvBtnClick and OpenBtnClick act on the one selected entry. A
 * rename refills the list and puts the current row back by its number. The three extension buttons
 * and the three matching pop-up items share one handler, and the sender's caption names the new
 * extension. The event filter tracks mouse moves over those buttons, and mouseMoveEvent clears the
 * help line for moves over the dialog's free area.
 */
#include "Dateiformate.h"

#include "app/language/UiText.h"
#include "app/logic/filetypes.h"
#include "logfile/vru.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TDateiformateForm* DateiformateForm = nullptr;

namespace {
// The sender's caption becomes the new extension; a sender that is neither a button nor an action
// gives an empty string.
QString CaptionOf(QObject* sender) {
    if (auto* b = qobject_cast<QPushButton*>(sender)) return b->text();
    if (auto* a = qobject_cast<QAction*>(sender)) return a->text();
    return QString();
}

// Only this button's palette changes, so the other buttons keep their colours.
void SetTextColour(QPushButton* b, const QColor& colour) {
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, colour);
    b->setPalette(p);
}
}  // namespace

TDateiformateForm::TDateiformateForm(QWidget* parent) : QDialog(parent) {
    setObjectName("DateiformateForm");
    setWindowTitle(QString::fromUtf8("Dateiformate"));
    // Sizeable, with only the system menu (the close box) in the title bar.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(243, 296);
    setMouseTracking(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->setSpacing(6);
    DateienListBox = new QListWidget(this);
    DateienListBox->setObjectName("DateienListBox");
    DateienListBox->setSortingEnabled(false);
    DateienListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(DateienListBox, 1);

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    // Each extension button tracks the mouse and reports its moves to the dialog's event filter,
    // which is how hovering reaches CsvBtnMouseMove; a click passes the button itself, so its
    // caption picks the extension.
    auto extButton = [this, row](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(name);
        b->setMouseTracking(true);
        b->installEventFilter(this);
        b->setMinimumWidth(60);   // three in a row fit the window's 243 pixels
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, b] { CsvBtnClick(b); });
        return b;
    };
    CsvBtn = extButton("CsvBtn", "CSV");
    TxtBtn = extButton("TxtBtn", "TXT");
    LogBtn = extButton("LogBtn", "LOG");
    layout->addLayout(row);

    StaticText = new QLabel(this);
    StaticText->setObjectName("StaticText");
    StaticText->setTextFormat(Qt::PlainText);
    // The fixed height keeps the list above from resizing when the help text changes length or is
    // cleared.
    StaticText->setFixedHeight(52);
    StaticText->setMinimumWidth(229);
    StaticText->setWordWrap(true);
    StaticText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StaticText->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    QPalette red = StaticText->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    StaticText->setPalette(red);
    layout->addWidget(StaticText);

    auto* bottom = new QHBoxLayout;
    OpenBtn = new QPushButton(QString::fromUtf8("Datei \u00f6ffnen"), this);
    OpenBtn->setObjectName("OpenBtn");
    CloseBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), "Beenden", this);
    CloseBtn->setObjectName("CloseBtn");
    bottom->addWidget(OpenBtn);
    bottom->addWidget(CloseBtn);
    layout->addLayout(bottom);
    connect(OpenBtn, &QPushButton::clicked, this, [this] { OpenBtnClick(); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });
    // A double-click takes the same path as the Open button, including its check for exactly one
    // selected item.
    connect(DateienListBox, &QListWidget::itemDoubleClicked, this, [this] { OpenBtnClick(); });

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName("PopupMenu");
    auto item = [this](const char* name, const QString& caption) {
        auto* a = PopupMenu->addAction(caption);
        a->setObjectName(name);
        return a;
    };
    OpenMenu = item("OpenMenu", QString::fromUtf8("Datei \u00f6ffnen"));
    PopupMenu->setDefaultAction(OpenMenu);
    CsvMenu = item("CsvMenu", "CSV");
    TxtMenu = item("TxtMenu", "TXT");
    LogMenu = item("LogMenu", "LOG");
    connect(OpenMenu, &QAction::triggered, this, [this] { OpenBtnClick(); });
    // The menu items pass their own action as sender, and their captions match the buttons', so
    // both routes rename alike.
    for (QAction* a : {CsvMenu, TxtMenu, LogMenu})
        connect(a, &QAction::triggered, this, [this, a] { CsvBtnClick(a); });
    // The request gives its position in the viewport's coordinates, so it is mapped from the
    // viewport, not from the list widget.
    connect(DateienListBox, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu->popup(DateienListBox->viewport()->mapToGlobal(at)); });

    // Only the window's free area clears the help line: a move over a control stays there.
    for (QWidget* w : std::initializer_list<QWidget*>{DateienListBox, CsvBtn, TxtBtn, LogBtn, StaticText, OpenBtn, CloseBtn})
        w->setAttribute(Qt::WA_NoMousePropagation);
    FormCreate();
}

void TDateiformateForm::FormCreate() { FillDateien(); }

void TDateiformateForm::FillDateien() {
    // Cleared first, because the list is filled again after every rename and would otherwise list
    // each file twice.
    DateienListBox->clear();
    // Every entry, folders and hidden ones too, in the file system's order.
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    // Only bare names go into the list; every use joins them directly to GetAppPath().
    for (const QString& name : QDir(GetAppPath()).entryList(all, QDir::Unsorted))
        if (kivo::IsDataFileName(name)) DateienListBox->addItem(name);
}

QListWidgetItem* TDateiformateForm::SelectedItem() const {
    // Only a selected item is a choice: the list's current row is set by the focus alone
    // (the first row when the list takes it) and stays when a selection is taken back.
    const QList<QListWidgetItem*> selected = DateienListBox->selectedItems();
    // Returns null when nothing is selected, so every command does nothing until one file is
    // chosen.
    return selected.size() == 1 ? selected.first() : nullptr;
}

void TDateiformateForm::CsvBtnClick(QObject* sender) {
    QListWidgetItem* item = SelectedItem();
    if (!item) return;
    // The row number is kept rather than the name: the refill drops the items, and the renamed
    // entry keeps no identity across it.
    const int position = DateienListBox->row(item);
    const QString oldName = item->text();
    const QString newName = kivo::WithExtension(oldName, CaptionOf(sender));
    // Both names stay plain names of the program folder. The move never replaces a file:
    // when the target exists it fails, silently, and the list shows what the folder holds.
    if (kivo::IsPlainFileName(oldName) && kivo::IsPlainFileName(newName) && newName != oldName)
        QFile::rename(GetAppPath() + oldName, GetAppPath() + newName);
    // Refilled even when no rename was tried or it failed, so the list always matches the folder.
    FillDateien();
    // If the list is now shorter, for example position 5 with 5 rows left, -1 leaves no row
    // current.
    DateienListBox->setCurrentRow(position < DateienListBox->count() ? position : -1);
}

// Captions other than the three known ones turn the button red but leave the help text as it was.
void TDateiformateForm::CsvBtnMouseMove(QPushButton* sender) {
    SetTextColour(sender, Qt::red);
    const QString caption = sender->text();
    if (caption == "CSV") StaticText->setText(UiText()[70]);
    else if (caption == "TXT") StaticText->setText(UiText()[71]);
    else if (caption == "LOG") StaticText->setText(UiText()[72]);
}

// The buttons go back to the application's WindowText colour, which undoes the red set by
// CsvBtnMouseMove.
void TDateiformateForm::FormMouseMove() {
    StaticText->clear();
    const QColor text = QApplication::palette().color(QPalette::WindowText);
    for (QPushButton* b : {CsvBtn, TxtBtn, LogBtn}) SetTextColour(b, text);
}

void TDateiformateForm::OpenBtnClick() {
    QListWidgetItem* item = SelectedItem();
    if (!item) return;
    const QString name = item->text();
    // Lower-cased, so "LOG", "Log" and "log" all take the same path.
    const QString ext = kivo::FileExtOf(name).toLower();
    if (ext == "log") {
        // Opened exactly as when chosen in the log-file menu.
        QAction menuItem(name, nullptr);
        // The action lives only until this block ends, so the callback must not keep the pointer;
        // without a callback nothing opens, but the dialog still closes.
        if (LogFileMenuClick) LogFileMenuClick(&menuItem);
        close();
    } else if ((ext == "txt" || ext == "csv") && kivo::IsPlainFileName(name)) {
        // Any other extension, or a name that fails the plain-name check, does nothing.
        ShellOpen(GetAppPath() + name);
    }
}

void TDateiformateForm::CloseBtnClick() { close(); }

// This handler sees only moves over the dialog's own area, because its child controls stop mouse
// moves from reaching the parent.
void TDateiformateForm::mouseMoveEvent(QMouseEvent* event) {
    FormMouseMove();
    QDialog::mouseMoveEvent(event);
}

// The event is handed to the base filter rather than consumed, so the button still gets its own
// move.
bool TDateiformateForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        if (auto* b = qobject_cast<QPushButton*>(watched); b && (b == CsvBtn || b == TxtBtn || b == LogBtn))
            CsvBtnMouseMove(b);
    }
    return QDialog::eventFilter(watched, event);
}
