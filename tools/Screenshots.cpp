// The README's screenshots, taken on Qt's offscreen platform so that they follow the windows as
// they change: the main window, the map matrix with the sample matrix loaded, the joined result in
// the map viewer and the save dialog for it. scripts/screenshots.sh prepares the sample and the
// result and runs this.
//   korvath_screenshots SAMPLE_FOLDER RESULT_IMAGE OUT_FOLDER

#include "app/forms/TfSelection.h"
#include "app/forms/TfVarnNavigation.h"
#include "imaging/ImageFiles.h"
#include "matrix/forms/TfVarnMapMatrix.h"
#include "platform/forms/ErrorReport.h"
#include "platform/forms/ScriptedUiService.h"
#include "settings/SettingsLocation.h"
#include "settings/forms/ApplicationSettings.h"
#include "viewer/CalibrationPoints.h"
#include "viewer/forms/TfMapViewer.h"
#include "viewer/forms/TfVarnSave.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace {

void Settle(int ms = 300)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool Save(QWidget& window, const std::string& file)
{
    Settle();
    const bool saved = window.grab().save(QString::fromStdString(file));
    std::printf("%s %s\n", saved ? "wrote" : "could not write", file.c_str());
    return saved;
}

// Acts on the next modal window of class T once it shows.
template <class T>
void OnNextModal(std::function<void(T*)> action)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start();
}

void PressKey(QWidget* window, Qt::Key key)
{
    QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, key);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: korvath_screenshots SAMPLE_FOLDER RESULT_IMAGE OUT_FOLDER\n");
        return 2;
    }
    KorvathApplication app(argc, argv);
    const std::string sample = argv[1], resultFile = argv[2], out = std::string(argv[3]) + "/";
    bool ok = true;

    TfVarnNavigation mainWindow(SettingsFilePath(QApplication::applicationDirPath().toStdString()));
    mainWindow.show();
    ok &= Save(mainWindow, out + "main-window.png");

    ScriptedUiService ui;
    ScopedUiService scope(ui);
    {
        activeTask = kTaskMapMatrix;
        Settings.stitch.defaultRows = 3;
        Settings.stitch.defaultCols = 4;
        TfVarnMapMatrix matrix(&mainWindow);
        matrix.resize(900, 640);
        matrix.show();
        // "Load all maps": rows, then the A1 pattern, then the top left file.
        OnNextModal<TfSelection>([](TfSelection* sequence) {
            OnNextModal<TfSelection>([](TfSelection* order) { PressKey(order, Qt::Key_2); });
            PressKey(sequence, Qt::Key_1);
        });
        ui.Push(QString::fromStdString(sample + "/a0.jpg"));
        matrix.LoadAllMaps();
        ok &= Save(matrix, out + "map-matrix.png");
        matrix.hide();
    }

    std::unique_ptr<Bitmap> result;
    LoadMapImage(resultFile, result, false);
    // The sample's corners as the batch command was given them, so the viewer reads coordinates.
    const tCalibPoint corners[4] = {{47.5, 11.0, 0, 0, kCalibSet},
                                    {47.5, 11.2, result->width(), 0, kCalibSet},
                                    {47.4, 11.0, 0, result->height(), kCalibSet},
                                    {47.4, 11.2, result->width(), result->height(), kCalibSet}};
    tCalibPointSet calibration;
    for (int k = 1; k <= 4; ++k)
        calibration.points[static_cast<size_t>(k)] = corners[k - 1];
    calibration.available = true;
    Settings.stitch.MaximizeMapViewer = false;
    Settings.files.stitchedMapsDirectory = "/tmp";
    OnNextModal<TfMapViewer>([&](TfMapViewer* viewer) {
        viewer->resize(1000, 560);
        Settle();
        for (QRadioButton* item : viewer->findChildren<QRadioButton*>())
            if (item->text() == QLatin1String("fit"))
                item->click();
        ok &= Save(*viewer, out + "map-viewer.png");
        OnNextModal<TfVarnSave>([&ok, viewer, out](TfVarnSave* dialog) {
            ok &= Save(*dialog, out + "save-dialog.png");
            dialog->done(QDialog::Rejected);
            Settle(100);
            viewer->done(QDialog::Rejected);
        });
        for (QObject* child : viewer->findChildren<QObject*>())
            if (child->objectName() == QLatin1String("bSave"))
                QMetaObject::invokeMethod(child, "click", Qt::QueuedConnection);
    });
    ShowMapViewer(&mainWindow, std::move(*result), calibration);
    return ok ? 0 : 1;
}
