#include "earth/forms/TGEPanel.h"

#include "earth/forms/WindowSearch.h"
#include "platform/KorvathError.h"
#include "platform/forms/ScriptedUiService.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>
#include <memory>

namespace {

// A globe that answers as the test says: its windows are real widgets, so the panel can embed them.
class PanelTestGlobe final : public GlobeApplication {
public:
    PanelTestGlobe()
    {
        main = std::make_unique<QWidget>();
        main->setWindowTitle(QStringLiteral("Scripted globe"));
        frame = new QWidget(main.get());
        frame->setObjectName(QStringLiteral("CenterPanelFrame"));
        frame->resize(300, 200);
        render = new QWidget(frame);
        main->show();
    }
    int VersionMajor() const override { return major; }
    int VersionMinor() const override { return minor; }
    int VersionBuild() const override { return build; }
    std::uint8_t VersionAppType() const override
    {
        if (appTypeFails)
            throw KorvathError("no edition");
        return appType;
    }
    int IsInitialized() const override { return initialized; }
    int IsOnline() const override { return online; }
    tWindowHandle GetMainHwnd() const override
    {
        if (mainFails)
            throw KorvathError("gone");
        return closed ? 0 : WindowHandleOf(main.get());
    }
    tWindowHandle GetRenderHwnd() const override { return WindowHandleOf(render); }
    tCameraInfo GetCamera(int) const override { return camera; }
    void SetCamera(const tCameraInfo& c, double) override { camera = c; }
    tViewExtents ViewExtents() const override { return {}; }
    int StreamingProgressPercentage() const override { return 100; }
    tPointOnTerrain GetPointOnTerrainFromScreenCoords(double, double) const override { return {}; }
    std::shared_ptr<GlobeFeature> GetFeatureByName(const std::string&) override { return nullptr; }

    int major = 5, minor = 0, build = 100;
    std::uint8_t appType = 1;
    bool appTypeFails = false;
    int initialized = 1, online = 1;
    bool closed = false, mainFails = false;
    tCameraInfo camera;
    std::unique_ptr<QWidget> main;
    QWidget* frame;
    QWidget* render;
};

// Connects to the scripted globe, or fails while `failing` is set.
class ScriptedConnector final : public GlobeConnector {
public:
    std::shared_ptr<GlobeApplication> Connect() override
    {
        ++connects;
        if (failing)
            throw KorvathError("no globe");
        return globe;
    }
    std::shared_ptr<PanelTestGlobe> globe = std::make_shared<PanelTestGlobe>();
    bool failing = false;
    int connects = 0;
};

struct PanelFixture {
    ScriptedUiService ui;
    ScopedUiService scopedUi{ui};
    std::shared_ptr<ScriptedConnector> connector = std::make_shared<ScriptedConnector>();
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    TGEPanel* panel = new TGEPanel(connector, host.get());
    PanelFixture()
    {
        panel->resize(400, 300);
        host->show();
    }
};

} // namespace

// Failures repeat at the connecting pace; the 4th asks nothing (no registry here), the 5th ends the
// linking with a message.
TEST(TGEPanel, FiveFailuresEndTheLinking)
{
    PanelFixture f;
    f.connector->failing = true;
    EXPECT_FALSE(f.panel->linkTimer()->isActive());
    EXPECT_EQ(f.panel->linkTimer()->interval(), 2500);
    f.panel->StartLink();
    EXPECT_EQ(f.panel->linkTimer()->interval(), 500);
    for (int tick = 1; tick <= 4; ++tick) {
        f.panel->LinkTick();
        EXPECT_EQ(f.panel->failureCount(), tick);
        EXPECT_TRUE(f.panel->linkTimer()->isActive()) << tick;
        EXPECT_EQ(f.panel->linkTimer()->interval(), 500);
        EXPECT_TRUE(f.ui.asked().isEmpty()) << tick;
        EXPECT_FALSE(f.panel->failed());
    }
    f.panel->LinkTick();
    EXPECT_TRUE(f.panel->failed());
    EXPECT_FALSE(f.panel->ready());
    EXPECT_FALSE(f.panel->linkTimer()->isActive());
    ASSERT_EQ(f.ui.asked().size(), 1);
    EXPECT_TRUE(f.ui.asked()[0].contains(QStringLiteral("could not be established"))) << f.ui.asked()[0].toStdString();
    EXPECT_TRUE(f.ui.asked()[0].contains(QStringLiteral("Try yourself to register")));
}

TEST(TGEPanel, IncompatibleVersionFailsAtOnce)
{
    struct Row {
        int major, minor, build;
        std::uint8_t appType;
        const char* shown;
    };
    for (const Row& r : {Row{4, 0, 2415, 5, "Google Earth - version (4.0.2415)"}, Row{7, 3, 0, 6, "UNKNOWN - version (7.3.0)"}}) {
        PanelFixture f;
        f.connector->globe->major = r.major;
        f.connector->globe->minor = r.minor;
        f.connector->globe->build = r.build;
        f.connector->globe->appType = r.appType;
        f.panel->StartLink();
        f.panel->LinkTick();
        EXPECT_TRUE(f.panel->failed());
        EXPECT_FALSE(f.panel->linkTimer()->isActive());
        ASSERT_EQ(f.ui.asked().size(), 1);
        const QString& text = f.ui.asked()[0];
        EXPECT_TRUE(text.contains(QString::fromLatin1(r.shown))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("At least version 4.0.2416 needed!"))) << text.toStdString();
        EXPECT_EQ(f.panel->ApplicationInterface(), nullptr);
    }
}

// Compatible: wait for the globe, embed its render window, ready; the globe closing before that is
// linked again; after ready the panel does not re-link by itself.
TEST(TGEPanel, LinksWaitsEmbedsAndStaysReady)
{
    PanelFixture f;
    PanelTestGlobe& globe = *f.connector->globe;
    globe.appTypeFails = true; // ignored: the edition stays 0
    globe.initialized = 0;
    f.panel->StartLink();
    f.panel->LinkTick();
    EXPECT_EQ(f.panel->linkTimer()->interval(), 1500);
    EXPECT_TRUE(f.panel->linkTimer()->isActive());

    f.panel->LinkTick(); // not initialised yet: the timer simply fires again
    EXPECT_FALSE(f.panel->ready());
    EXPECT_TRUE(f.panel->linkTimer()->isActive());

    globe.closed = true; // the globe closes while the panel waits
    f.panel->LinkTick();
    EXPECT_EQ(f.panel->ApplicationInterface(), nullptr);
    EXPECT_EQ(f.panel->linkTimer()->interval(), 1500);
    globe.closed = false;
    f.panel->LinkTick(); // connects again
    EXPECT_EQ(f.connector->connects, 2);

    globe.mainFails = true; // an error in a tick with a link: connect again, 2500 ms
    f.panel->LinkTick();
    EXPECT_EQ(f.connector->connects, 3);
    EXPECT_EQ(f.panel->linkTimer()->interval(), 2500);
    EXPECT_TRUE(f.panel->linkTimer()->isActive());
    globe.mainFails = false;

    globe.initialized = 1;
    f.panel->LinkTick();
    EXPECT_TRUE(f.panel->ready());
    EXPECT_TRUE(f.panel->embedded());
    EXPECT_FALSE(f.panel->linkTimer()->isActive());
    EXPECT_EQ(globe.render->parentWidget(), f.panel);
    EXPECT_EQ(globe.render->size(), f.panel->size());
    EXPECT_EQ(f.panel->mainWindowTitle(), QStringLiteral("Scripted globe"));
    EXPECT_TRUE(f.ui.asked().isEmpty());

    f.panel->resize(320, 240);
    EXPECT_EQ(globe.render->size(), QSize(320, 240));

    globe.closed = true; // after ready nothing re-links: the timer is off
    EXPECT_FALSE(f.panel->linkTimer()->isActive());
    EXPECT_TRUE(f.panel->ready());
    globe.closed = false;

    // Destroying the panel gives the render window back and minimises the globe's main window.
    delete f.panel;
    EXPECT_EQ(globe.render->parentWidget(), globe.frame);
    EXPECT_EQ(globe.render->geometry(), globe.frame->rect());
    EXPECT_EQ(globe.render->windowTitle(), QStringLiteral("Render"));
    EXPECT_TRUE(globe.main->isMinimized());
}

TEST(TGEPanel, ReturnRenderWindowClearsReadyAndClicksMarkUserActivation)
{
    PanelFixture f;
    f.panel->StartLink();
    f.panel->LinkTick();
    f.panel->LinkTick();
    ASSERT_TRUE(f.panel->ready());
    QWidget* render = f.connector->globe->render;

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(render, &press);
    EXPECT_TRUE(f.panel->userActivated());
    f.panel->clearUserActivated();

    f.panel->ReturnRenderWindow();
    EXPECT_FALSE(f.panel->ready());
    EXPECT_FALSE(f.panel->embedded());
    EXPECT_EQ(render->parentWidget(), f.connector->globe->frame);
    QApplication::sendEvent(render, &press);
    EXPECT_FALSE(f.panel->userActivated()); // no longer the panel's
}

// A globe that closed while its view was embedded: the view has no home left and goes with the panel.
TEST(TGEPanel, ViewOfAClosedGlobeGoesWithThePanel)
{
    PanelFixture f;
    f.panel->StartLink();
    f.panel->LinkTick();
    f.panel->LinkTick();
    ASSERT_TRUE(f.panel->embedded());
    const tWindowHandle render = f.panel->renderWindow();
    f.connector->globe->main.reset(); // the globe's window closes, its frame with it
    delete f.panel;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WidgetOfHandle(render), nullptr);
}
