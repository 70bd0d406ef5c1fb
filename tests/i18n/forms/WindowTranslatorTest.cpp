/*
 * Checks that TranslateWindow puts a window's captions, hints, group items, tab titles and menus
 * into German and back, while edit fields and controls tagged -1 keep their text. Each run first
 * fills the global dictionary, which starts an empty cache. The first translation of a window
 * records its English texts under the window's number. Every later switch works from those
 * recorded texts, not from what the controls show at that moment. The last test checks that
 * ApplyQtTranslations switches the texts of Qt's own buttons with the program's language.
 */
#include "i18n/TranslationCache.h"
#include "i18n/Translator.h"
#include "i18n/forms/WindowTranslator.h"
#include "platform/forms/ControlTags.h"
#include "platform/forms/LabeledEdit.h"
#include "platform/forms/RadioGroup.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include "i18n/forms/QtTranslations.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// A window with one control of each translated kind, using words whose German is fixed.
struct SampleWindow {
    // Every control is a child of window, which owns and deletes it. The raw pointers below only
    // point at them. The window number 99 is part of the cache key.
    SampleWindow()
    {
        SetWindowNumber(&window, 99);
        window.setWindowTitle(QStringLiteral("Settings"));
        auto* layout = new QVBoxLayout(&window);
        button = new QPushButton(QStringLiteral("Map_matrix [F3]"), &window);
        button->setToolTip(QStringLiteral("rows"));
        fixed = new QLabel(QStringLiteral("Map_matrix"), &window);
        // Tag -1 must make TranslateWindow skip this label.
        SetTag(fixed, -1);
        group = new RadioGroup(QStringLiteral("Sequence_of_maps"), &window);
        group->SetItems({QStringLiteral("rows"), QStringLiteral("columns")});
        edit = new QLineEdit(QStringLiteral("rows"), &window);
        labeled = new LabeledEdit(QStringLiteral("columns"), &window);
        tabs = new QTabWidget(&window);
        // The check box lives on a tab page, not directly under window, so translation must reach
        // nested children.
        auto* page = new QWidget;
        tabs->addTab(page, QStringLiteral("Error"));
        pageCheck = new QCheckBox(QStringLiteral("Abort"), page);
        // The menu has window as its parent but is not in the layout.
        menu = new QMenu(QStringLiteral("Close"), &window);
        action = menu->addAction(QStringLiteral("Accept"));
        for (QWidget* w : std::initializer_list<QWidget*>{button, fixed, group, edit, labeled, tabs})
            layout->addWidget(w);
    }

    QWidget window;
    QPushButton* button;
    QLabel* fixed;
    RadioGroup* group;
    QLineEdit* edit;
    LabeledEdit* labeled;
    QTabWidget* tabs;
    QCheckBox* pageCheck;
    QMenu* menu;
    QAction* action;
};

} // namespace

TEST(TranslateWindow, SwitchesBetweenTheLanguagesFromTheFirstEnglishText)
{
    FillDictionary();
    SampleWindow s;
    // A second round shows that German to English to German works again from the recorded English,
    // not from the German the controls show.
    for (int round = 0; round < 2; ++round) {
        TranslateWindow(&s.window, kGerman);
        EXPECT_EQ(s.window.windowTitle(), QStringLiteral("Optionen"));
        EXPECT_EQ(s.button->text(), QStringLiteral("Kartenmatrix [F3]"));
        EXPECT_EQ(s.button->toolTip(), QStringLiteral("Reihen"));
        // The negative tag keeps the underscores, which translation would otherwise turn into
        // blanks.
        EXPECT_EQ(s.fixed->text(), QStringLiteral("Map_matrix")) << "negative tag";
        EXPECT_EQ(s.group->title(), QStringLiteral("Kartenausrichtung"));
        EXPECT_EQ(s.group->Items(), QStringList({QStringLiteral("Reihen"), QStringLiteral("Spalten")}));
        EXPECT_EQ(s.edit->text(), QStringLiteral("rows")) << "edit fields keep their text";
        EXPECT_EQ(s.labeled->label()->text(), QStringLiteral("Spalten"));
        EXPECT_EQ(s.tabs->tabText(0), QStringLiteral("Fehler"));
        EXPECT_EQ(s.pageCheck->text(), QStringLiteral("Abbrechen"));
        EXPECT_EQ(s.menu->title(), QString::fromUtf8("Schließen"));
        EXPECT_EQ(s.action->text(), QString::fromUtf8("Übernehmen"));

        TranslateWindow(&s.window, kEnglish);
        EXPECT_EQ(s.button->text(), QStringLiteral("Map matrix [F3]"));
        EXPECT_EQ(s.group->title(), QStringLiteral("Sequence of maps"));
        EXPECT_EQ(s.tabs->tabText(0), QStringLiteral("Error"));
        EXPECT_EQ(s.menu->title(), QStringLiteral("Close"));
        EXPECT_EQ(s.fixed->text(), QStringLiteral("Map_matrix"));
    }
}

TEST(TranslateWindow, TextsSetAfterTheFirstTranslationGiveWayToTheCachedOnes)
{
    FillDictionary();
    SampleWindow s;
    TranslateWindow(&s.window, kEnglish);
    // The first translation has already recorded "Map_matrix [F3]" for this button, so this
    // run-time text is replaced on the next switch.
    s.button->setText(QStringLiteral("changed at run time"));
    TranslateWindow(&s.window, kGerman);
    EXPECT_EQ(s.button->text(), QStringLiteral("Kartenmatrix [F3]"));

    // Another window with its own number keeps a cache of its own.
    SampleWindow other;
    // The new number replaces the 99 set in the constructor, so this window's first translation
    // records "rows" under its own key.
    SetWindowNumber(&other.window, 98);
    other.button->setText(QStringLiteral("rows"));
    TranslateWindow(&other.window, kGerman);
    EXPECT_EQ(other.button->text(), QStringLiteral("Reihen"));
}

TEST(QtTranslations, QtsOwnButtonsSpeakTheProgramsLanguage)
{
    // ASSERT stops the test, since the checks below mean nothing without the catalogue.
    ASSERT_TRUE(ApplyQtTranslations(kGerman)) << "Qt's German catalogue (qt6-translations-l10n) is missing";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    // Applying the same language again still reports success.
    EXPECT_TRUE(ApplyQtTranslations(kGerman)) << "a second time changes nothing";
    // English takes the German catalogue out again, so the source strings come back.
    EXPECT_TRUE(ApplyQtTranslations(kEnglish));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
}
