#include "FileDialogs.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>

namespace {

// Icons and types by kind and name: a folder, a file, its extension. The
// style's standard icons are drawn, not read from the files.
class NameOnlyIconProvider : public QAbstractFileIconProvider
{
public:
    QIcon icon(IconType type) const override { return m_standard.icon(type); }
    QIcon icon(const QFileInfo &info) const override
    {
        if (info.isRoot())
            return m_standard.icon(Drive);
        return m_standard.icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo &info) const override
    {
        if (info.isDir())
            return QStringLiteral("Cartella");
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("File") : QStringLiteral("File %1").arg(suffix.toUpper());
    }

private:
    QFileIconProvider m_standard;
};

// One for the whole run, never destroyed: a dialog's file model may still
// hold it while the program ends.
NameOnlyIconProvider *nameOnlyIcons()
{
    static NameOnlyIconProvider *const provider = new NameOnlyIconProvider;
    return provider;
}

// The file model of a dialog, once it is built (a dialog makes its model
// first, then its widgets).
QFileSystemModel *modelOf(QFileDialog *dialog)
{
    return dialog->findChild<QFileSystemModel *>(QString(), Qt::FindDirectChildrenOnly);
}

class FileDialogGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A dialog is given its widgets while it is built, after its model
        // and before its folder: from the first one on, the model names the
        // entries by their names alone. Polish, before the first show,
        // catches a provider set after that.
        if (event->type() == QEvent::ChildAdded) {
            if (auto *dialog = qobject_cast<QFileDialog *>(watched))
                if (QFileSystemModel *model = modelOf(dialog))
                    if (model->iconProvider() != nameOnlyIcons())
                        model->setIconProvider(nameOnlyIcons());
        } else if (event->type() == QEvent::Polish) {
            if (auto *dialog = qobject_cast<QFileDialog *>(watched))
                if (dialog->iconProvider() != nameOnlyIcons())
                    dialog->setIconProvider(nameOnlyIcons());
        }
        return false;
    }
};

} // namespace

void installFileDialogGuard()
{
    static FileDialogGuard *guard = nullptr;
    if (guard)
        return;
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    guard = new FileDialogGuard(qApp);
    qApp->installEventFilter(guard);
}

void makeFileDialogSafe(QFileDialog &dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(nameOnlyIcons());
}

QString chooseFileToOpen(QWidget *parent, const QString &caption, const QString &dir, const QString &filters,
                         QString *selectedFilter)
{
    QFileDialog dialog(parent, caption);
    makeFileDialogSafe(dialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(filters);
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    dialog.setDirectory(dir);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}
