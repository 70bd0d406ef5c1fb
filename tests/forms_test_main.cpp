// GoogleTest main for the form tests: one QApplication for the whole run, on the offscreen
// platform unless the caller chose another, with a private runtime folder so Qt does not warn.

#include "platform/forms/ErrorReport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir runtimeDir;
    if (!std::getenv("XDG_RUNTIME_DIR") && runtimeDir.isValid()) {
        QFile::setPermissions(runtimeDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ::setenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit().constData(), 1);
    }
    KorvathApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);

    // A test that opens a modal window by mistake must fail, not hang: a modal window left alone
    // for this long is closed and the test fails.
    constexpr int kModalLimitMs = 15000;
    QTimer watchdog;
    QElapsedTimer modalSince;
    QWidget* watched = nullptr;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != watched) {
            watched = modal;
            modalSince.start();
            return;
        }
        if (modal && modalSince.elapsed() > kModalLimitMs) {
            ADD_FAILURE() << "a modal window stayed open unanswered: " << modal->metaObject()->className();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->done(0);
            else
                modal->close();
            watched = nullptr;
        }
    });
    watchdog.start(250);
    return RUN_ALL_TESTS();
}
