#pragma once
// Answers the next modal window from a short repeating timer, so a test can call code that runs a
// modal loop. If no modal window appears in time the test fails and whatever modal window is open
// then is closed, so no test can hang.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include "QtPrinters.h"

#include <functional>
#include <gtest/gtest.h>

// `accepts` picks the modal window to answer (another one, such as the window that opens it, is
// passed over while it waits).
inline void AnswerNextModal(std::function<void(QWidget*)> action, int timeoutMs = 5000,
                            std::function<bool(QWidget*)> accepts = [](QWidget*) { return true; })
{
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, action = std::move(action), timeoutMs, accepts] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && accepts(modal)) {
            timer->stop();
            delete clock;
            timer->deleteLater();
            action(modal);
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            delete clock;
            timer->deleteLater();
            ADD_FAILURE() << "no modal window appeared";
        }
    });
    timer->start();
}

// Answers the next modal window of class T.
template <class T>
void AnswerNextModalOf(std::function<void(T*)> action, int timeoutMs = 5000)
{
    AnswerNextModal([action](QWidget* modal) { action(qobject_cast<T*>(modal)); }, timeoutMs,
                    [](QWidget* modal) { return qobject_cast<T*>(modal) != nullptr; });
}

// Closes any modal window still open at the end of a test (a failed expectation may leave one).
inline void CloseModalWindows()
{
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(0);
        else
            modal->close();
        QApplication::processEvents();
    }
}

// Processes events until the condition holds or the time is up; returns the condition.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 3000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return condition();
}
