#pragma once
// A progress bar with a Cancel button over a window, for long work that runs on the GUI thread. It
// shows only once the work has taken a moment, and every step processes pending events, so the
// window repaints and Cancel is heard.

#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

class WorkProgress {
public:
    WorkProgress(QWidget* parent, const QString& label, int steps);
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    // `done` of the steps are done; false once the user has cancelled.
    bool Step(int done);
    bool cancelled() const;

    // Milliseconds of work before the bar shows (tests set 0).
    static int& ShowDelay();

private:
    std::unique_ptr<QProgressDialog> dialog_;
};
