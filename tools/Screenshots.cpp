// The README's screenshots, taken on Qt's offscreen platform so that they follow the windows as
// they change: the main window, the map matrix with the sample matrix loaded, the joined result in
// the map viewer and the save dialog for it; then the calibration window, the corner coordinates,
// a selection dialog, the settings' "Plus" page and the placemark grid generator. The language is
// the settings file's. scripts/screenshots.sh prepares the sample and the
// result and runs this.
//   korvath_screenshots SAMPLE_FOLDER RESULT_IMAGE OUT_FOLDER

#include "app/forms/TfSelection.h"
#include "app/forms/TfTimerMsg.h"
#include "app/forms/TfVarnSettings.h"
#include "i18n/forms/FormText.h"
#include "placemarks/forms/TfPlacemarkGrid.h"
#include "viewer/forms/TGeoMap.h"
#include "viewer/forms/TfCornerCoordinates.h"
#include "viewer/forms/TfGeoMap.h"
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

// Pumps the event loop in 20 ms slices until ms milliseconds have passed, so layouts, paints and
// queued calls run before a grab; the default 300 gives at least 15 passes.
void Settle(int ms = 300)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Waits for the window to settle, then writes its current pixels to file, with the format picked
// from the extension; it prints one status line and returns the result so main can fold it into
// ok.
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
    // Polls every 50 ms because the modal only appears once the caller has entered a blocking
    // call; the timer stops and is queued for deletion before action runs, so an action that
    // installs the next watcher is not fired again by this one, while a T that never shows leaves
    // it polling.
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
    // Falls back to the window itself when no child has focus.
    QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, key);
}

} // namespace

int main(int argc, char** argv)
{
    // Exit codes: 2 for wrong arguments, 1 if any screenshot failed to write, 0 otherwise.
    if (argc != 4) {
        std::fprintf(stderr, "usage: korvath_screenshots SAMPLE_FOLDER RESULT_IMAGE OUT_FOLDER\n");
        return 2;
    }
    KorvathApplication app(argc, argv);
    // out always gets a trailing slash, so "shots" becomes "shots/" and the first image is written
    // as "shots/main-window.png".
    const std::string sample = argv[1], resultFile = argv[2], out = std::string(argv[3]) + "/";
    bool ok = true;

    // The settings file, and with it the language, is looked up from the executable's own
    // directory.
    TfVarnNavigation mainWindow(SettingsFilePath(QApplication::applicationDirPath().toStdString()));
    mainWindow.show();
    ok &= Save(mainWindow, out + "main-window.png");

    // While scope lives, ui answers the prompts the forms raise; the Push at the load queues the
    // file that "Load all maps" asks for.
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
        // Joined edge to edge: every finished join is marked in its cell.
        OnNextModal<TfSelection>([&](TfSelection* algorithm) {
            OnNextModal<TfTimerMsg>([](TfTimerMsg* message) { message->accept(); });
            OnNextModal<TfMapViewer>([&](TfMapViewer* viewer) {
                ok &= Save(matrix, out + "map-matrix-joined.png");
                viewer->done(QDialog::Rejected);
            });
            PressKey(algorithm, Qt::Key_6);
        });
        matrix.Execute();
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
    // The set is filled from index 1 to 4, so corners[0] lands in points[1] and slot 0 is left as
    // it was.
    for (int k = 1; k <= 4; ++k)
        calibration.points[static_cast<size_t>(k)] = corners[k - 1];
    calibration.available = true;
    // An unmaximized viewer keeps the 1000 x 560 size set in the watcher.
    Settings.stitch.MaximizeMapViewer = false;
    Settings.files.stitchedMapsDirectory = "/tmp";
    // Armed before ShowMapViewer, which blocks until the viewer closes; the save watcher is armed
    // before the save button is clicked.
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
            // Lets the rejected save dialog finish closing before the viewer is closed.
            Settle(100);
            viewer->done(QDialog::Rejected);
        });
        // The click is queued so it runs after this timer slot returns, and the save dialog's own
        // modal loop does not nest inside the callback.
        for (QObject* child : viewer->findChildren<QObject*>())
            if (child->objectName() == QLatin1String("bSave"))
                QMetaObject::invokeMethod(child, "click", Qt::QueuedConnection);
    });
    // A second copy of the result, because the first one is moved into ShowMapViewer.
    std::unique_ptr<Bitmap> shown;
    LoadMapImage(resultFile, shown, false);
    ShowMapViewer(&mainWindow, std::move(*result), calibration);

    {
        // Each remaining window lives in its own block, so it is destroyed after its grab and does
        // not cover the next.
        TfGeoMap geo(&mainWindow, calibration);
        geo.gmMap()->SetMapImage(std::move(*shown));
        for (int k = 1; k <= 4; ++k)
            geo.gmMap()->AddCalibPoint(corners[k - 1].pixelX, corners[k - 1].pixelY, corners[k - 1].latitude,
                                       corners[k - 1].longitude);
        // The same four corners are added as calibration points, so the window shows them at the
        // image's corners.
        geo.show();
        ok &= Save(geo, out + "calibration-window.png");
    }
    {
        TfCornerCoordinates typed(&mainWindow);
        typed.show();
        ok &= Save(typed, out + "corner-coordinates.png");
    }
    {
        TfSelection selection(&mainWindow);
        selection.Prepare(Tr("Order of map_files"),
                          Tr("   A1 means letter+digit(hex)           example of 3 x 3 maps      a1.bmp+a2.bmp+a3.bmp    "
                             "b1.bmp+b2.bmp+b3.bmp  c1.bmp+c2.bmp+c3.bmp"),
                          {Tr("alphabetical order"), Tr("A1 pattern"), Tr("1A pattern"), Tr("11 pattern"), Tr("AA pattern")},
                          2, QPoint(), 8);
        selection.show();
        ok &= Save(selection, out + "selection.png");
    }
    {
        TfVarnSettings settings(&mainWindow);
        settings.ShowPage(TfVarnSettings::pgPlus);
        settings.show();
        ok &= Save(settings, out + "settings-plus.png");
    }
    {
        TfPlacemarkGrid grid(&mainWindow);
        grid.show();
        ok &= Save(grid, out + "placemark-grid.png");
        // A two-placemark file is written into the output folder, loaded into the grid and deleted
        // before the grab; if the file cannot be created, the loaded shot is skipped without
        // touching ok.
        const std::string kml = out + "corners.kml";
        if (std::FILE* file = std::fopen(kml.c_str(), "w")) {
            std::fputs("<kml><Document><name>alps</name><Placemark><LookAt><range>9000</range></LookAt><Point><coordinates>"
                       "11.0,47.5,0</coordinates></Point></Placemark><Placemark><Point><coordinates>11.2,47.4,0"
                       "</coordinates></Point></Placemark></Document></kml>",
                       file);
            std::fclose(file);
            grid.LoadPlacemarks(QString::fromStdString(kml));
            std::remove(kml.c_str());
            ok &= Save(grid, out + "placemark-grid-loaded.png");
        }
    }
    // ok is only false if some Save call reported a failed write.
    return ok ? 0 : 1;
}
