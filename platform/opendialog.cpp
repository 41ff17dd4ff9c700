/*
 * Runs the platform-style open and save dialogs on the toolkit's own QFileDialog. QtFilter
 * converts the '|'-separated filter, and PrepareFileDialog turns off the native dialog and
 * installs a proxy that writes dates in the program's locale. Each Execute first asks a hook set
 * for tests and, when one is set, returns its answer without showing anything. The open dialog can
 * add a JPEG preview that is refilled whenever the current file changes.
 */
#include "opendialog.h"

#include "jpeg.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

namespace platform {
namespace {
// Function-local statics, made on first use; an empty std::function means no hook is set.
OpenDialogHook& Hook() {
    static OpenDialogHook hook;
    return hook;
}
SaveDialogHook& SaveHook() {
    static SaveDialogHook hook;
    return hook;
}
// The file list as the dialog shows it, its dates written in the program's locale: the
// toolkit's model writes them in the system's.
class TDatesInLanguage : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // Column 3 is QFileSystemModel's modification date. The default-constructed QLocale follows
    // the program's default locale, not the system's.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole && index.column() == 3)
            if (auto* files = qobject_cast<QFileSystemModel*>(sourceModel())) {
                const QDateTime modified = files->lastModified(mapToSource(index));
                // An invalid date falls back to the source model's own text.
                if (modified.isValid()) return QLocale().toString(modified, QLocale::ShortFormat);
            }
        return QSortFilterProxyModel::data(index, role);
    }
};
}  // namespace

void PrepareFileDialog(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The dialog is the parent and owns the proxy; a proxy model takes effect only on the
    // non-native dialog set on the line before.
    dialog.setProxyModel(new TDatesInLanguage(&dialog));
}

QString QtFilter(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList out;
    // Parts go in description/pattern pairs, and a last unpaired part is ignored: "Text
    // (*.txt)|*.txt|All|*.*" gives "Text (*.txt);;All (*.*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i].trimmed();
        // A description such as "Desc (*.a)" loses its brackets so that only the patterns appended
        // next are read.
        desc.remove(QRegularExpression("\\s*\\([^()]*\\)$"));  // Qt reads the patterns from the last brackets
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        out << desc + " (" + patterns + ")";
    }
    return out.join(";;");
}

bool TOpenDialog::Execute() {
    if (Hook()) return Hook()(*this);
    QFileDialog dlg(QApplication::activeWindow(), Title, InitialDir, QtFilter(Filter));
    PrepareFileDialog(dlg);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dlg.setDefaultSuffix(DefaultExt);
    dlg.setSizeGripEnabled(true);
    if (!FileName.isEmpty()) dlg.selectFile(FileName);
    if (Preview) {
        auto* preview = new QLabel(&dlg);
        preview->setObjectName("Preview");
        preview->setFixedSize(200, 150);
        preview->setAlignment(Qt::AlignCenter);
        preview->setFrameShape(QFrame::StyledPanel);
        // The preview is placed in a new column right of row 1, and only when the dialog's layout
        // is a grid.
        if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout())) grid->addWidget(preview, 1, grid->columnCount(), 1, 1);
        QObject::connect(&dlg, &QFileDialog::currentChanged, preview, [preview](const QString& path) {
            preview->clear();
            // Folders and names that no longer lead to a file leave the preview empty.
            if (!QFileInfo(path).isFile()) return;
            try {
                const QImage picture = LoadJpeg(path);
                preview->setPixmap(QPixmap::fromImage(picture.scaled(preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
            } catch (const Exception&) {
                // No preview for what does not decode; the choice is still the operator's.
            }
        });
    }
    // FileName is left unchanged on cancel and when OK yields no selected file.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    FileName = dlg.selectedFiles().front();
    return true;
}

void SetOpenDialogHookForTesting(OpenDialogHook hook) { Hook() = std::move(hook); }

bool TSaveDialog::Execute() {
    if (SaveHook()) return SaveHook()(*this);
    QFileDialog dlg(QApplication::activeWindow(), Title, InitialDir, QtFilter(Filter));
    PrepareFileDialog(dlg);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix(DefaultExt);
    dlg.setSizeGripEnabled(true);  // Qt's save dialog asks before it overwrites
    if (!FileName.isEmpty()) dlg.selectFile(FileName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    FileName = dlg.selectedFiles().front();
    return true;
}

void SetSaveDialogHookForTesting(SaveDialogHook hook) { SaveHook() = std::move(hook); }

}  // namespace platform
