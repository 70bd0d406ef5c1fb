/*
 * Lets a long loop on the GUI thread handle every waiting event once, then return to its next
 * step.
 */
#include "platform/forms/Events.h"

#include <QCoreApplication>

void ProcessPendingEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
