/*
 * Implements the UI service with Qt's own dialogs and holds the process-wide pointer to the
 * service in force, which Ui() dereferences and ScopedUiService swaps and restores. Every dialog
 * method returns an empty optional when the user cancels.
 */
#include "platform/forms/QtUiService.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace {

const QString kProgramName = QStringLiteral("Korvath");

QtUiService& QtService()
{
    static QtUiService service;
    return service;
}

UiService*& CurrentService()
{
    // Starts at the Qt service, so Ui() works without any setup; both statics are built on first
    // use.
    static UiService* current = &QtService();
    return current;
}

} // namespace

UiService& Ui()
{
    return *CurrentService();
}

// The previous pointer is saved before the new one goes in, so nested scopes restore in reverse
// order.
ScopedUiService::ScopedUiService(UiService& service) : previous_(CurrentService())
{
    CurrentService() = &service;
}

ScopedUiService::~ScopedUiService()
{
    CurrentService() = previous_;
}

QString FilterText(const tFileFilter& filter)
{
    return filter.name + QStringLiteral(" (") + filter.patterns + QLatin1Char(')');
}

void QtUiService::ShowMessage(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, kProgramName, text);
}

bool QtUiService::Confirm(QWidget* parent, const QString& text)
{
    return QMessageBox::question(parent, kProgramName, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}

std::optional<tOpenFileAnswer> QtUiService::OpenFile(QWidget* parent, const tOpenFileRequest& request)
{
    QFileDialog dialog(parent, request.title, request.folder);
    // Qt's own dialog rather than the platform's, so the options set below apply as given.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(request.forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // mustExist only matters when opening; a save dialog always accepts a new name.
    dialog.setFileMode(request.mustExist && !request.forSaving ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (request.forSaving && !request.proposedName.isEmpty())
        dialog.selectFile(request.proposedName);
    QStringList filters;
    for (const tFileFilter& filter : request.filters)
        filters << FilterText(filter);
    dialog.setNameFilters(filters);
    // An out-of-range filterIndex is ignored, and the dialog keeps its default filter.
    if (request.filterIndex >= 0 && request.filterIndex < filters.size())
        dialog.selectNameFilter(filters[request.filterIndex]);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The answer's filter index is found by matching the selected filter text back in the list,
    // giving -1 if no entry matches.
    return tOpenFileAnswer{dialog.selectedFiles().first(),
                           static_cast<int>(filters.indexOf(dialog.selectedNameFilter()))};
}

std::optional<QString> QtUiService::SelectFolder(QWidget* parent, const QString& title, const QString& start)
{
    const QString folder = QFileDialog::getExistingDirectory(parent, title, start,
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // getExistingDirectory returns an empty string when cancelled.
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<QColor> QtUiService::SelectColor(QWidget* parent, const QColor& initial)
{
    const QColor color = QColorDialog::getColor(initial, parent, QString(), QColorDialog::DontUseNativeDialog);
    // getColor returns an invalid colour when cancelled.
    if (!color.isValid())
        return std::nullopt;
    return color;
}
