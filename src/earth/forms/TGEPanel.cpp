/*
 * Links the panel to a globe through a GlobeConnector, one timer tick at a time, and borrows the
 * globe's render window. LinkTick connects and checks the version, then polls until the globe is
 * initialised and online, reparents its render window into the panel and sets ready; FailedTick
 * counts connection failures and gives up on the fifth. The timer's interval marks the current
 * phase, and earthLink_, renderWindow_, embedded_ and the wait-cursor flag are shared by every
 * step. ReturnRenderWindow hands the render window back, and GrabView copies pixels out of it.
 */
#include "earth/forms/TGEPanel.h"

#include "earth/GlobeVersion.h"
#include "earth/forms/RenderedFrame.h"
#include "earth/forms/WindowSearch.h"
#include "i18n/forms/FormText.h"
#include "imaging/Bitmap.h"
#include "imaging/PixelConversion.h"
#include "platform/KorvathError.h"
#include "platform/forms/UiService.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QProcess>
#include <QTimer>

#include <algorithm>

namespace {

// Timer periods in milliseconds: idle, connecting, waiting for the globe, and retrying after an
// error in a tick that had a link.
constexpr int kIdleInterval = 2500;
constexpr int kConnectInterval = 500;
constexpr int kWaitInterval = 1500;
constexpr int kErrorInterval = 2500;
constexpr int kCaptionLimit = 127;

} // namespace

QString ProgramFilesFolder()
{
    // This platform has no registry: the look-up answers blank.
    return {};
}

TGEPanel::TGEPanel(std::shared_ptr<GlobeConnector> connector, QWidget* parent)
    : QWidget(parent), connector_(std::move(connector)), linkTimer_(new QTimer(this))
{
    QFont panelFont = font();
    panelFont.setPointSize(12);
    setFont(panelFont);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    linkTimer_->setInterval(kIdleInterval);
    connect(linkTimer_, &QTimer::timeout, this, &TGEPanel::LinkTick);
}

TGEPanel::~TGEPanel()
{
    // The timer stops first so no tick runs during teardown; the render window goes home before
    // the link is dropped, then the globe window is minimised and any wait cursor released.
    linkTimer_->stop();
    ReturnRenderWindow();
    earthLink_.reset();
    MinimiseGlobeWindow();
    RestoreCursor();
}

void TGEPanel::StartLink()
{
    // The flag keeps override cursors from stacking: Qt nests them, so a second set without it
    // would need a second restore.
    if (!waitCursor_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        waitCursor_ = true;
    }
    linkTimer_->setInterval(kConnectInterval);
    linkTimer_->start();
}

void TGEPanel::RestoreCursor()
{
    if (waitCursor_) {
        QApplication::restoreOverrideCursor();
        waitCursor_ = false;
    }
}

void TGEPanel::LinkTick()
{
    if (!earthLink_) {
        embedded_ = false;
        linkTimer_->stop();
        // The timer is off while connecting; each branch below either restarts it with the
        // interval of the next phase or leaves it off.
        try {
            earthLink_ = connector_->Connect();
            versionMajor_ = earthLink_->VersionMajor();
            versionMinor_ = earthLink_->VersionMinor();
            versionBuild_ = earthLink_->VersionBuild();
            // A failure reading only the edition is tolerated; the edition from an earlier link,
            // or 0 at first, is kept.
            try {
                appType_ = earthLink_->VersionAppType();
            } catch (const std::exception&) {
                // The edition stays as it was.
            }
        } catch (const std::exception&) {
            earthLink_.reset();
            FailedTick();
            return;
        }
        if (IsCompatibleGlobeVersion({versionMajor_, versionMinor_, versionBuild_, appType_})) {
            linkTimer_->setInterval(kWaitInterval);
            linkTimer_->start();
            return;
        }
        RestoreCursor();
        const auto number = [](int n) { return std::to_string(n); };
        Ui().ShowMessage(this, Tr("Your Application: %s - version (%d.%d.%d) is not compatible.",
                                  {std::string(EditionName(appType_)), number(versionMajor_), number(versionMinor_), number(versionBuild_)}) +
                                   QLatin1Char('\n') +
                                   Tr("At_least version %d.%d.%d needed!",
                                      {number(kLeastGlobeVersion.major), number(kLeastGlobeVersion.minor), number(kLeastGlobeVersion.build)}) +
                                   QLatin1Char('\n') + Tr("Please use break_button"));
        // The timer stays off here, so the link ends until StartLink runs again.
        failed_ = true;
        earthLink_.reset();
        return;
    }
    try {
        if (earthLink_->GetMainHwnd() == 0) {
            // The globe was closed: link again on the next tick.
            linkTimer_->stop();
            renderWindow_ = 0;
            earthLink_.reset();
            embedded_ = false;
            linkTimer_->setInterval(kWaitInterval);
            linkTimer_->start();
            return;
        }
        // Until both are positive, the timer keeps running at the waiting interval and the next
        // tick asks again.
        if (earthLink_->IsInitialized() > 0 && earthLink_->IsOnline() > 0) {
            linkTimer_->stop();
            if (!embedded_) {
                mainWindow_ = earthLink_->GetMainHwnd();
                // The title is read while the render window still sits in the main window;
                // MinimiseGlobeWindow later finds that window by it.
                const QWidget* main = WidgetOfHandle(mainWindow_);
                mainWindowTitle_ = main ? main->windowTitle().left(kCaptionLimit) : QString();
                EmbedRenderWindow();
            }
            // A render handle of 0 means the globe offers none yet: the timer runs on and the next
            // tick tries EmbedRenderWindow again.
            if (renderWindow_ == 0) {
                linkTimer_->start();
            } else {
                ready_ = true;
                RestoreCursor();
            }
        }
    } catch (const std::exception&) {
        // Any failure while linked reconnects at once: success polls again after 2500 ms, failure
        // counts towards the limit.
        linkTimer_->stop();
        try {
            earthLink_ = connector_->Connect();
            linkTimer_->setInterval(kErrorInterval);
            linkTimer_->start();
        } catch (const std::exception&) {
            earthLink_.reset();
            FailedTick();
        }
    }
}

void TGEPanel::FailedTick()
{
    // failureCount_ is never reset in this class, so failures add up over the panel's life.
    ++failureCount_;
    // On the fourth failure, when the globe program is found under ProgramFilesFolder and the user
    // agrees, it is started with /RegServer; the timer restarts either way.
    if (failureCount_ == 4) {
        linkTimer_->stop();
        const QString folder = ProgramFilesFolder();
        if (!folder.isEmpty()) {
            const QString program = folder + QStringLiteral("/Google/Google Earth/googleearth.exe");
            if (QFileInfo::exists(program) &&
                Ui().Confirm(this, Tr((Tr("A connection with Google Earth could_not be_established.") + QLatin1Char('\n') +
                                       Tr("Shall_be_tempted to_register Google Earth application_interface (API) automatically"))
                                          .toStdString()
                                          .c_str())))
                QProcess::startDetached(program, {QStringLiteral("/RegServer")});
        }
        linkTimer_->start();
    } else if (failureCount_ == 5) {
        // The fifth failure leaves the timer off and the cursor restored; the host then sees
        // failed().
        linkTimer_->stop();
        RestoreCursor();
        Ui().ShowMessage(this, Tr("A connection with Google Earth could_not be_established.") + QLatin1Char('\n') +
                                   Tr("Try_yourself to_register Google Earth application_interface (API)") + QLatin1Char('\n') +
                                   Tr("Please, take_a_look_at the_documentation"));
        failed_ = true;
    } else {
        linkTimer_->start();
    }
}

void TGEPanel::EmbedRenderWindow()
{
    if (renderWindow_ != 0)
        return;
    // The centre frame is found before the render window moves, so ReturnRenderWindow can put it
    // back there.
    centerPanelFrame_ = WindowHandleOf(FindDescendantWindow(WidgetOfHandle(mainWindow_), QStringLiteral("QWidget"),
                                                            QStringLiteral("CenterPanelFrame")));
    renderWindow_ = earthLink_->GetRenderHwnd();
    QWidget* render = WidgetOfHandle(renderWindow_);
    if (!render)
        return;
    // The render window becomes a child filling the panel; the event filter lets clicks on it mark
    // user activity.
    render->setParent(this);
    render->setGeometry(0, 0, width(), height());
    render->installEventFilter(this);
    render->show();
    embedded_ = true;
}

void TGEPanel::ReturnRenderWindow()
{
    if (!embedded_)
        return;
    QWidget* render = WidgetOfHandle(renderWindow_);
    if (render) {
        render->removeEventFilter(this);
        QWidget* frame = WidgetOfHandle(centerPanelFrame_);
        // Without the centre frame the render window goes back to the globe's main window; with
        // neither (the globe has closed) nothing owns it any more, and it goes.
        QWidget* home = frame ? frame : WidgetOfHandle(mainWindow_);
        if (home) {
            render->setParent(home);
            render->setGeometry(home->rect());
            render->setWindowTitle(QStringLiteral("Render"));
            render->show();
        } else {
            render->hide();
            render->setParent(nullptr);
            render->deleteLater();
        }
    }
    embedded_ = false;
    ready_ = false;
}

void TGEPanel::MinimiseGlobeWindow()
{
    if (mainWindowTitle_.isEmpty())
        return;
    // Minimises the first visible top-level widget of class QWidget whose caption matches the
    // recorded title, ignoring case, without activating it; with no recorded title nothing
    // happens.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && WindowClassName(window).compare(QStringLiteral("QWidget"), Qt::CaseInsensitive) == 0 &&
            WindowCaption(window).compare(mainWindowTitle_, Qt::CaseInsensitive) == 0) {
            window->setAttribute(Qt::WA_ShowWithoutActivating);
            window->showMinimized();
            return;
        }
}

tCameraInfo TGEPanel::GetCamera() const
{
    if (!earthLink_)
        throw KorvathError("The_globe_has_been_closed");
    return earthLink_->GetCamera(0);
}

void TGEPanel::SetCamera(const tCameraInfo& camera)
{
    if (!earthLink_)
        throw KorvathError("The_globe_has_been_closed");
    earthLink_->SetCamera(camera, 1.0);
}

tViewExtents TGEPanel::GetViewExtents() const
{
    if (!earthLink_)
        throw KorvathError("The_globe_has_been_closed");
    return earthLink_->ViewExtents();
}

void TGEPanel::GrabView(Bitmap& bitmap)
{
    // While linked the render handle is asked for again; without a link the last known handle is
    // used.
    if (earthLink_)
        renderWindow_ = earthLink_->GetRenderHwnd();
    QWidget* render = WidgetOfHandle(renderWindow_);
    if (!render)
        return;
    render->setFocus();
    // A RenderedFrame window copies straight from its frame, over the panel's size.
    if (const auto* frame = dynamic_cast<const RenderedFrame*>(render)) {
        frame->CopyFrameTo(bitmap, width(), height());
        return;
    }
    // Another render window: have it paint itself into an image (no screen grab).
    const QImage image = render->grab(QRect(0, 0, width(), height())).toImage().convertToFormat(QImage::Format_BGR888);
    const int w = std::min(bitmap.width(), image.width()), h = std::min(bitmap.height(), image.height());
    for (int y = 0; y < h; ++y)
        RowFromBgr24(image.constScanLine(y), bitmap.format(), bitmap.row(y), w);
}

void TGEPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only an embedded render window follows the panel's size; once returned it keeps its home's
    // geometry.
    if (embedded_)
        if (QWidget* render = WidgetOfHandle(renderWindow_))
            render->setGeometry(0, 0, width(), height());
}

void TGEPanel::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (ready_ && embedded_)
        if (QWidget* render = WidgetOfHandle(renderWindow_))
            render->setFocus();
}

bool TGEPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Only presses on the current render window after the link is ready count as user activation;
    // the base filter then lets the click through to the render window.
    if (event->type() == QEvent::MouseButtonPress && WindowHandleOf(qobject_cast<QWidget*>(watched)) == renderWindow_ &&
        ready_ && embedded_) {
        userActivated_ = true;
        static_cast<QWidget*>(watched)->setFocus();
    }
    return QWidget::eventFilter(watched, event);
}
