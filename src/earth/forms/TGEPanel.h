#pragma once
// The embedded globe view: a panel that links the program to a globe through the globe contract,
// takes the globe's render window into itself, and copies the view's pixels into bitmaps. A timer of
// its own drives the link; the host calls StartLink once and then waits for `ready` or `failed`.
//
// Link states: idle (timer off, 2500 ms) -> StartLink -> connecting (500 ms; failures repeat at the
// same pace, the 5th ends in failed) -> compatible version: waiting for the globe (1500 ms, 2500 ms
// after an error in a tick with a link) -> render window known: ready (timer off). An incompatible
// version ends in failed at once. A globe that closes while waiting is linked again; after ready the
// panel does not re-link by itself.

#include "earth/GlobeContract.h"

#include <QString>
#include <QWidget>

#include <memory>

class Bitmap;
class QTimer;

class TGEPanel : public QWidget {
    Q_OBJECT
public:
    explicit TGEPanel(std::shared_ptr<GlobeConnector> connector, QWidget* parent = nullptr);
    ~TGEPanel() override;

    void StartLink();
    // One tick of the link; the timer calls it.
    void LinkTick();

    bool ready() const { return ready_; }
    bool failed() const { return failed_; }
    bool userActivated() const { return userActivated_; }
    void clearUserActivated() { userActivated_ = false; }
    bool embedded() const { return embedded_; }
    int failureCount() const { return failureCount_; }
    QTimer* linkTimer() const { return linkTimer_; }
    tWindowHandle renderWindow() const { return renderWindow_; }
    const QString& mainWindowTitle() const { return mainWindowTitle_; }

    tCameraInfo GetCamera() const;
    void SetCamera(const tCameraInfo& camera);
    tViewExtents GetViewExtents() const;
    // The link, for the operations a host calls directly (streaming progress, point on terrain,
    // features). Null while not linked.
    GlobeApplication* ApplicationInterface() const { return earthLink_.get(); }

    // Copies the view (the panel's width x height pixels) into the bitmap's top-left corner; the
    // bitmap must be at least the panel's size.
    void GrabView(Bitmap& bitmap);
    void ReturnRenderWindow();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EmbedRenderWindow();
    void FailedTick();
    void RestoreCursor();
    void MinimiseGlobeWindow();

    std::shared_ptr<GlobeConnector> connector_;
    std::shared_ptr<GlobeApplication> earthLink_;
    QTimer* linkTimer_;
    int failureCount_ = 0;
    int versionMajor_ = 0, versionMinor_ = 0, versionBuild_ = 0;
    std::uint8_t appType_ = 0;
    QString mainWindowTitle_;
    tWindowHandle centerPanelFrame_ = 0;
    tWindowHandle renderWindow_ = 0;
    tWindowHandle mainWindow_ = 0;
    bool embedded_ = false;
    bool ready_ = false;
    bool failed_ = false;
    bool userActivated_ = false;
    bool waitCursor_ = false;
};

// The program files folder of the platform's registry; blank where there is no registry.
QString ProgramFilesFolder();
