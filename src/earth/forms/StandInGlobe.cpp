/*
 * Answers the globe contract from the single globe window of this process. TheGlobeWindow keeps
 * that window in a function-local QPointer, which Qt nulls when the window is destroyed, so
 * ShowGlobeWindow opens a fresh one afterwards. Each StandInGlobe holds its own QPointer and
 * forwards calls to the window's engine, throwing KorvathError once the window is gone.
 */
#include "earth/forms/StandInGlobe.h"

#include "earth/GlobeEngine.h"
#include "earth/TerrainFeature.h"
#include "earth/forms/GlobeRenderWidget.h"
#include "earth/forms/TfGlobe.h"
#include "earth/forms/WindowSearch.h"
#include "platform/KorvathError.h"

#include <QApplication>

namespace {

QPointer<TfGlobe>& TheGlobeWindow()
{
    static QPointer<TfGlobe> window;
    return window;
}


} // namespace

TfGlobe* GlobeWindow() { return TheGlobeWindow(); }

TfGlobe* ShowGlobeWindow(const std::string& settingsPath)
{
    QPointer<TfGlobe>& window = TheGlobeWindow();
    if (!window)
        window = new TfGlobe(settingsPath);
    // A minimised window is brought back to normal size before show().
    if (window->isMinimized())
        window->showNormal();
    window->show();
    return window;
}

std::shared_ptr<GlobeApplication> StandInGlobeConnector::Connect()
{
    return std::make_shared<StandInGlobe>(ShowGlobeWindow(settingsPath_));
}

StandInGlobe::StandInGlobe(TfGlobe* window) : window_(window) {}

GlobeEngine& StandInGlobe::Engine() const
{
    if (!window_)
        throw KorvathError("The_globe_has_been_closed");
    return *window_->engine();
}

// These two checks answer 0 instead of throwing when the window is gone or hidden; online also
// needs a rendered frame, that is a serial above 0.
int StandInGlobe::IsInitialized() const { return window_ && window_->isVisible() ? 1 : 0; }

int StandInGlobe::IsOnline() const { return window_ && window_->isVisible() && Engine().FrameSerial() > 0 ? 1 : 0; }

tWindowHandle StandInGlobe::GetMainHwnd() const { return window_ && window_->isVisible() ? WindowHandleOf(window_) : 0; }

tWindowHandle StandInGlobe::GetRenderHwnd() const
{
    if (!window_)
        throw KorvathError("The_globe_has_been_closed");
    return WindowHandleOf(window_->renderWidget());
}

tCameraInfo StandInGlobe::GetCamera(int) const { return Engine().Camera(); }

void StandInGlobe::SetCamera(const tCameraInfo& camera, double speed) { Engine().FlyTo(camera, speed); }

tViewExtents StandInGlobe::ViewExtents() const { return Engine().Geometry().Extents(); }

int StandInGlobe::StreamingProgressPercentage() const { return Engine().StreamingPercent(); }

tPointOnTerrain StandInGlobe::GetPointOnTerrainFromScreenCoords(double x, double y) const
{
    return Engine().Geometry().ScreenToTerrain(x, y);
}

std::shared_ptr<GlobeFeature> StandInGlobe::GetFeatureByName(const std::string& name)
{
    if (name != "Terrain")
        return nullptr;
    // Called only for its check, so a closed window throws before any feature is made.
    Engine();
    return std::make_shared<TerrainFeature>(window_->engine());
}
