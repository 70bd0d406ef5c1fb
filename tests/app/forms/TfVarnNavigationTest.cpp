/*
 * Tests the main window TfVarnNavigation, which reads and writes an ini file kept in a temporary
 * folder. The tests cover the language prompt on first start and the stored answer, function keys
 * that start commands only while the shortcut filter is armed, the placemark button, and saving
 * the placement on close. The global Settings is reset before and after each test. TearDown also
 * closes leftover modal windows and refills the dictionary, since tests switch the language.
 * Windows the main window opens modally are answered through AnswerNextModal, armed before the
 * action that opens them.
 */
#include "settings/forms/ApplicationSettings.h"
#include "app/forms/TfSelection.h"
#include "app/forms/TfVarnNavigation.h"
#include "i18n/Translator.h"
#include "placemarks/forms/TfPlacemarkGrid.h"
#include "platform/IniFile.h"
#include "earth/forms/StandInGlobe.h"
#include "earth/forms/TfGlobe.h"
#include "earth/forms/TGEPanel.h"
#include "earth/forms/TfVarnGE.h"
#include "platform/forms/ScriptedUiService.h"
#include "platform/forms/ShortcutFilter.h"

#include "ModalDriver.h"
#include "TempFolder.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    // Settings is global, so a language or placement set by an earlier test would otherwise carry
    // over.
    void SetUp() override { Settings = tSettings{}; }
    void TearDown() override
    {
        CloseModalWindows();
        Settings = tSettings{};
        FillDictionary();
    }

    QString ButtonText(const TfVarnNavigation& window, const char* name)
    {
        const auto* button = window.findChild<QPushButton*>(QLatin1String(name));
        // A missing button gives a readable marker text rather than a null dereference, so the
        // comparison fails with the button's name shown.
        return button ? button->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
    }

    TempFolder folder;
};

} // namespace

TEST_F(MainWindowTest, FirstStartAsksForTheLanguageOnceAndTheFileRemembersIt)
{
    // File only builds the path and no file exists there yet, so the window starts with no stored
    // language and with the default placement.
    const std::string file = folder.File("korvath.ini");
    {
        TfVarnNavigation window(file);
        EXPECT_TRUE(window.languageWasMissing());
        EXPECT_EQ(window.width(), 620) << "the minimum width applies on top of the stored 525";
        EXPECT_EQ(window.height(), 620);
        bool prompted = false;
        // Armed before show, because the prompt opens modally after the window appears. Key 2
        // picks the second entry, deutsch.
        AnswerNextModal([&](QWidget* modal) {
            auto* prompt = qobject_cast<TfSelection*>(modal);
            ASSERT_NE(prompt, nullptr);
            prompted = true;
            EXPECT_EQ(prompt->windowTitle(), QStringLiteral("Language/Sprache"));
            EXPECT_EQ(prompt->focusWidget(), prompt->breakButton());
            QTest::keyClick(prompt->focusWidget(), Qt::Key_2);
        });
        window.show();
        // Waits because the prompt and the retranslation happen after show returns. The German
        // button text is the sign that the choice was applied.
        ASSERT_TRUE(WaitUntil([&] { return ButtonText(window, "bMapMatrix") == QStringLiteral("Kartenmatrix [F3]"); }))
            << ButtonText(window, "bMapMatrix").toStdString();
        EXPECT_TRUE(prompted);
        EXPECT_EQ(Settings.application.language, kGerman);
        EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lTitle"))->text(), QStringLiteral("Korvath 2.53"));
        EXPECT_EQ(ButtonText(window, "bClose"), QStringLiteral("Schließen"));
        window.close();
    }
    // The prompt's answer 2 is stored as language 1. The file is read only after the window's
    // scope has ended.
    EXPECT_EQ(IniFile(file).ReadInteger("application", "language", -1), 1);

    Settings = tSettings{};
    TfVarnNavigation again(file);
    EXPECT_FALSE(again.languageWasMissing());
    again.show();
    // With a language already stored, no modal window may appear within 500 ms of showing.
    EXPECT_FALSE(WaitUntil([] { return QApplication::activeModalWidget() != nullptr; }, 500)) << "asked twice";
    EXPECT_EQ(ButtonText(again, "bMapMatrix"), QStringLiteral("Kartenmatrix [F3]"));
    again.close();
}

TEST_F(MainWindowTest, PresentButInvalidLanguageMeansEnglishWithoutPrompt)
{
    // A language entry that is present but not valid counts as English, and it is not treated as
    // missing.
    const std::string file = folder.Write("korvath.ini", "[application]\nlanguage=5\n");
    TfVarnNavigation window(file);
    EXPECT_FALSE(window.languageWasMissing());
    window.show();
    EXPECT_FALSE(WaitUntil([] { return QApplication::activeModalWidget() != nullptr; }, 500));
    EXPECT_EQ(ButtonText(window, "bMapMatrix"), QStringLiteral("Map matrix [F3]"));
    EXPECT_EQ(ButtonText(window, "bPlacemarks"), QStringLiteral("Placemarks"));
    EXPECT_EQ(window.findChild<QPushButton*>(QStringLiteral("bPlacemarks"))->toolTip(),
              QStringLiteral("Create placemark grid from kml file"));
    window.close();
}

TEST_F(MainWindowTest, FunctionKeysRunTheirCommandsOnlyWhileArmed)
{
    ScriptedUiService ui; // F4's file dialog is cancelled
    ScopedUiService scopedUi(ui);
    const std::string file = folder.Write("korvath.ini", "[application]\nlanguage=0\n");
    TfVarnNavigation window(file);
    window.show();
    window.activateWindow();
    // Keys reach their commands only once the filter is armed, and arming follows activation,
    // hence the wait.
    ASSERT_TRUE(WaitUntil([&] { return window.shortcuts()->IsArmed(); }));

    struct Case {
        Qt::Key key;
        uint8_t task;
    };
    // F2 and F3 open dialogs that are closed with done(0). F5 opens a TfVarnGE capture window and
    // gets 20 s, since its handler itself waits up to 15 s for the globe. F4's file dialog is
    // cancelled by the scripted service.
    for (const Case c : {Case{Qt::Key_F3, kTaskMapMatrix}, Case{Qt::Key_F4, kTaskPlacemarkGridStitch},
                         Case{Qt::Key_F5, kTaskGoogleEarth}, Case{Qt::Key_F2, kTaskSettings}}) {
        // activeTask is a global that the command sets. Clearing it lets each key's result be
        // checked on its own.
        activeTask = 0;
        if (c.key == Qt::Key_F2 || c.key == Qt::Key_F3)
            AnswerNextModal([&](QWidget* modal) {
                EXPECT_FALSE(window.shortcuts()->IsArmed()) << "disarmed while the command's window shows";
                // The cast is static because this driver accepts any modal window.
                static_cast<QDialog*>(modal)->done(0);
            });
        if (c.key == Qt::Key_F5)
            AnswerNextModalOf<TfVarnGE>([&](TfVarnGE* capture) {
                EXPECT_FALSE(window.shortcuts()->IsArmed()) << "disarmed while the capture window shows";
                EXPECT_TRUE(WaitUntil([&] { return capture->ge()->ready(); }, 15000)) << "the capture linked to the globe";
                capture->done(0);
            }, 20000);
        QTest::keyClick(&window, c.key);
        EXPECT_TRUE(WaitUntil([&] { return activeTask == c.task; })) << "key " << c.key;
        // Checked after every command, because a filter left disarmed would swallow the next key
        // in the loop.
        EXPECT_TRUE(window.shortcuts()->IsArmed()) << "re-armed after the command";
    }
    ASSERT_NE(GlobeWindow(), nullptr); // F5's capture window opened the globe beside the main window
    EXPECT_TRUE(GlobeWindow()->isVisible());

    // "Placemarks" opens the placemark grid generator.
    activeTask = 0;
    bool generatorShown = false;
    // AnswerNextModalOf passes over other modal windows and waits for a TfPlacemarkGrid.
    AnswerNextModalOf<TfPlacemarkGrid>([&](TfPlacemarkGrid* generator) {
        generatorShown = true;
        generator->reject();
    });
    window.findChild<QPushButton*>(QStringLiteral("bPlacemarks"))->click();
    // Checked right after click with no wait. The generator was therefore shown and rejected
    // inside click, so it runs modally.
    EXPECT_TRUE(generatorShown);
    EXPECT_EQ(activeTask, kTaskPlacemarkGridGenerator);

    // Disarmed by hand. F3 must then leave activeTask at 0 for 200 ms.
    window.shortcuts()->Disarm(); // as while a window opened from the main window shows
    activeTask = 0;
    QTest::keyClick(&window, Qt::Key_F3);
    EXPECT_FALSE(WaitUntil([] { return activeTask != 0; }, 200));
    window.close();
    EXPECT_EQ(GlobeWindow(), nullptr) << "the globe closes with the main window";
}

TEST_F(MainWindowTest, ClosingSavesThePlacementAndEscapeCloses)
{
    // The stored size of 700 × 650 exceeds the 620 minimum, so show keeps it exactly.
    const std::string file = folder.Write("korvath.ini", "[application]\nlanguage=0\nleft=30\ntop=40\nwidth=700\nheight=650\n");
    TfVarnNavigation window(file);
    window.show();
    EXPECT_EQ(window.size(), QSize(700, 650));
    window.resize(800, 600);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(activeTask, kTaskClose);
    const IniFile saved(file);
    EXPECT_EQ(saved.ReadInteger("application", "width", 0), 800);
    EXPECT_EQ(saved.ReadInteger("application", "height", 0), 600);
    // Closing also writes settings beyond the placement, such as quadraticallyPixels in the plus
    // section.
    EXPECT_TRUE(saved.ValueExists("plus", "quadraticallyPixels"));
}
