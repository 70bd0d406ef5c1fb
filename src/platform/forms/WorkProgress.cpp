/*
 * Wraps a window-modal progress dialog: Step reports the count done, lets events run, and tells
 * the loop whether to go on.
 */
#include "platform/forms/WorkProgress.h"

#include "platform/forms/ErrorReport.h"

#include <QCoreApplication>
#include <QProgressDialog>

WorkProgress::WorkProgress(QWidget* parent, const QString& label, int steps)
    : dialog_(std::make_unique<QProgressDialog>(label, QString::fromStdString(TranslateMessage("Cancel")), 0, steps, parent))
{
    dialog_->setObjectName(QStringLiteral("fWorkProgress"));
    dialog_->setWindowTitle(QCoreApplication::applicationName());
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(ShowDelay());
    // No auto close or reset, so reaching the maximum keeps the dialog open and wasCanceled stays
    // readable until this object is destroyed.
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setValue(0);
}

WorkProgress::~WorkProgress() = default;

bool WorkProgress::Step(int done)
{
    dialog_->setValue(done); // a modal progress dialog processes pending events here
    // Events are also processed explicitly, so Cancel and the window respond even when setValue
    // handles none.
    QCoreApplication::processEvents();
    return !dialog_->wasCanceled();
}

bool WorkProgress::cancelled() const
{
    return dialog_->wasCanceled();
}

int& WorkProgress::ShowDelay()
{
    // Milliseconds before the dialog appears; it is returned by reference, so callers can change
    // it for dialogs created afterwards.
    static int delay = 500;
    return delay;
}
