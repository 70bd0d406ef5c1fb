/*
 * Builds the main window and runs the program's top-level commands. The constructor lays out the
 * widgets, loads the settings file into the global Settings, places and translates the window and
 * binds F2 to F5 to commands; the first activation, or a timer after showing, then asks for the
 * language if the file had none and opens any maps queued by OpenAtStart. Each command that opens
 * a window goes through RunWindowCommand, which records the task number and disarms the shortcut
 * filter around it. Closing saves the settings with the window geometry, deletes the globe window
 * and releases the dictionary.
 */
#include "app/forms/TfVarnNavigation.h"

#include "app/ProductInfo.h"
#include "settings/forms/ApplicationSettings.h"
#include "settings/SettingsFile.h"
#include "app/forms/TfAbout.h"
#include "app/forms/TfSelection.h"
#include "app/forms/TfVarnSettings.h"
#include "earth/forms/StandInGlobe.h"
#include "earth/forms/TfGlobe.h"
#include "earth/forms/TfVarnGE.h"
#include "i18n/Translator.h"
#include "i18n/forms/QtTranslations.h"
#include "i18n/forms/WindowTranslator.h"
#include "matrix/forms/TfVarnMapMatrix.h"
#include "placemarks/forms/GridStitchCommand.h"
#include "placemarks/forms/TfPlacemarkGrid.h"
#include "platform/forms/ControlTags.h"
#include "platform/forms/Cursors.h"
#include "platform/forms/ErrorReport.h"
#include "platform/forms/ShortcutFilter.h"
#include "platform/forms/UiService.h"
#include "platform/forms/WindowPlacement.h"
#include "viewer/forms/OpenMapFiles.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kWindowNumber = 17;
constexpr int kTitlePanelHeight = 126;
constexpr int kRightPanelWidth = 226;
// Tops of the settings, web and placemarks buttons in that order; with height 75 each gap between
// them is 60 pixels.
constexpr int kRightButtonTops[] = {10, 145, 280};
constexpr int kRightButtonHeight = 75;
constexpr int kMinimumWidth = 620;
constexpr int kMinimumHeight = 525;

// Handed to SetMessageTranslator; it reads Settings.application.language on every call, so later
// language changes apply without registering again.
std::string TranslateInCurrentLanguage(std::string_view text)
{
    return TranslateText(text, Settings.application.language);
}

QPushButton* CommandButton(const QString& caption, QStyle::StandardPixmap glyph, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setIconSize(QSize(24, 24));
    // Tab focus only, so a click on a command button does not move the keyboard focus.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

TfVarnNavigation::TfVarnNavigation(std::string settingsPath, QWidget* parent)
    : QWidget(parent), settingsPath_(std::move(settingsPath)), shortcuts_(new ShortcutFilter(this))
{
    SetWindowNumber(this, kWindowNumber);
    setObjectName(QStringLiteral("fVarnNavigation"));
    setWindowTitle(QLatin1String(kProductName));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    BuildLayout();

    // The dictionary is filled and the message translator registered before the settings are
    // loaded; the path is also copied into the global settingsFilePath.
    FillDictionary();
    SetMessageTranslator(&TranslateInCurrentLanguage);
    settingsFilePath = settingsPath_;
    const tLoadedSettings loaded = LoadSettings(settingsPath_);
    Settings = loaded.settings;
    // A settings file without a language entry makes FirstActivation ask for one.
    languageMissing_ = !loaded.languagePresent;
    PlaceOnScreen(this, loaded.mainWindow.left, loaded.mainWindow.top, loaded.mainWindow.width, loaded.mainWindow.height);

    RegisterCursor(crCrosshairs, MakeCrosshairCursor());
    // The widgets already exist here; the title and right-panel geometry are set, then every
    // caption is translated into the loaded language.
    SetTitleAndLayout();
    TranslateWindow(this, Settings.application.language);
    ApplyQtTranslations(Settings.application.language);

    // The function keys run the same commands as the buttons; the filter is armed in
    // FirstActivation and on later activations.
    shortcuts_->SetCommand(Qt::Key_F2, [this] { OpenSettings(); });
    shortcuts_->SetCommand(Qt::Key_F3, [this] { MapMatrix(); });
    shortcuts_->SetCommand(Qt::Key_F4, [this] { PlacemarkGrid(); });
    shortcuts_->SetCommand(Qt::Key_F5, [this] { GoogleEarth(); });
}

TfVarnNavigation::~TfVarnNavigation() = default;

void TfVarnNavigation::BuildLayout()
{
    auto* titlePanel = new QFrame(this);
    titlePanel->setObjectName(QStringLiteral("pTitle"));
    titlePanel->setFixedHeight(kTitlePanelHeight);
    titlePanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    title_ = new QLabel(titlePanel);
    title_->setObjectName(QStringLiteral("lTitle"));
    SetTag(title_, -1);
    closeButton_ = CommandButton(QStringLiteral("Close"), QStyle::SP_DialogCloseButton, titlePanel);
    closeButton_->setObjectName(QStringLiteral("bClose"));
    aboutButton_ = CommandButton(QStringLiteral("About"), QStyle::SP_MessageBoxInformation, titlePanel);
    aboutButton_->setObjectName(QStringLiteral("bAbout"));
    auto* titleLayout = new QHBoxLayout(titlePanel);
    titleLayout->setContentsMargins(20, 10, 16, 10);
    titleLayout->addWidget(title_, 1);
    auto* titleButtons = new QVBoxLayout;
    titleButtons->addStretch();
    titleButtons->addWidget(closeButton_);
    titleButtons->addWidget(aboutButton_);
    titleButtons->addStretch();
    titleLayout->addLayout(titleButtons);

    stitchGroup_ = new QGroupBox(QStringLiteral("Stitch_images_from"), this);
    stitchGroup_->setObjectName(QStringLiteral("gbStitch"));
    mapMatrixButton_ = CommandButton(QStringLiteral("Map_matrix [F3]"), QStyle::SP_FileDialogListView, stitchGroup_);
    mapMatrixButton_->setObjectName(QStringLiteral("bMapMatrix"));
    placemarkGridButton_ = CommandButton(QStringLiteral("Placemark_grid [F4]"), QStyle::SP_FileDialogDetailedView, stitchGroup_);
    placemarkGridButton_->setObjectName(QStringLiteral("bPlacemarkGrid"));
    googleEarthButton_ = CommandButton(QStringLiteral("Google Earth [F5]"), QStyle::SP_ComputerIcon, stitchGroup_);
    googleEarthButton_->setObjectName(QStringLiteral("bGoogleEarth"));
    auto* stitchLayout = new QVBoxLayout(stitchGroup_);
    stitchLayout->setContentsMargins(20, 20, 20, 20);
    stitchLayout->setSpacing(16);
    // The three stitching buttons share a 14-point bold font and large icons, and expand to fill
    // the group box.
    for (QPushButton* button : {mapMatrixButton_, placemarkGridButton_, googleEarthButton_}) {
        QFont font = button->font();
        font.setPointSize(14);
        font.setBold(true);
        button->setFont(font);
        button->setIconSize(QSize(32, 32));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        stitchLayout->addWidget(button);
    }

    // The right panel places its buttons at fixed tops, not by layout.
    rightPanel_ = new QWidget(this);
    rightPanel_->setObjectName(QStringLiteral("pRight"));
    rightPanel_->setFixedWidth(kRightPanelWidth);
    settingsButton_ = CommandButton(QStringLiteral("Settings [F2]"), QStyle::SP_FileDialogContentsView, rightPanel_);
    settingsButton_->setObjectName(QStringLiteral("bSettings"));
    webButton_ = CommandButton(QLatin1String(kWebAddress), QStyle::SP_DriveNetIcon, rightPanel_);
    webButton_->setObjectName(QStringLiteral("bWebSite"));
    SetTag(webButton_, -1); // an address is no text to translate
    placemarksButton_ = CommandButton(QStringLiteral("Placemarks"), QStyle::SP_FileDialogNewFolder, rightPanel_);
    placemarksButton_->setObjectName(QStringLiteral("bPlacemarks"));
    placemarksButton_->setToolTip(QStringLiteral("Create placemark grid from kml file"));

    auto* body = new QHBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    body->addWidget(stitchGroup_, 1);
    body->addWidget(rightPanel_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(titlePanel);
    layout->addLayout(body, 1);

    // The close button and a bare Esc both record kTaskClose before closing the window.
    connect(closeButton_, &QPushButton::clicked, this, [this] {
        activeTask = kTaskClose;
        close();
    });
    connect(aboutButton_, &QPushButton::clicked, this, &TfVarnNavigation::About);
    connect(settingsButton_, &QPushButton::clicked, this, &TfVarnNavigation::OpenSettings);
    connect(webButton_, &QPushButton::clicked, this, &TfVarnNavigation::OpenWebSite);
    connect(placemarksButton_, &QPushButton::clicked, this, &TfVarnNavigation::Placemarks);
    connect(mapMatrixButton_, &QPushButton::clicked, this, &TfVarnNavigation::MapMatrix);
    connect(placemarkGridButton_, &QPushButton::clicked, this, &TfVarnNavigation::PlacemarkGrid);
    connect(googleEarthButton_, &QPushButton::clicked, this, &TfVarnNavigation::GoogleEarth);
}

// Sets the title text, font and colour and the fixed geometry of the three right-panel buttons;
// OpenSettings calls it again after the settings dialog.
void TfVarnNavigation::SetTitleAndLayout()
{
    title_->setText(QString::asprintf("%s %d.%d", kProductName, kVersionMajor, kVersionMinor));
    title_->setFont(QFont(QStringLiteral("DejaVu Serif"), 36, QFont::Bold, true));
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 128, 0));
    title_->setPalette(palette);

    int i = 0;
    for (QPushButton* button : {settingsButton_, webButton_, placemarksButton_})
        button->setGeometry(10, kRightButtonTops[i++], kRightPanelWidth - 20, kRightButtonHeight);
}

// While commandRunning_ is set, changeEvent does not re-arm the shortcuts; a std::exception from
// the command is reported, and after it or a normal return the flag is cleared and the shortcuts
// armed again.
void TfVarnNavigation::RunWindowCommand(uint8_t task, const std::function<void()>& openWindow)
{
    activeTask = task;
    commandRunning_ = true;
    shortcuts_->Disarm();
    try {
        openWindow();
    } catch (const std::exception& error) {
        ReportError(error, this);
    }
    commandRunning_ = false;
    shortcuts_->Arm();
}

void TfVarnNavigation::MapMatrix()
{
    // The dialog lives on the stack for its exec, so it is destroyed when the command returns.
    RunWindowCommand(kTaskMapMatrix, [this] {
        TfVarnMapMatrix matrix(this);
        matrix.exec();
    });
}

void TfVarnNavigation::PlacemarkGrid()
{
    RunWindowCommand(kTaskPlacemarkGridStitch, [this] { RunGridStitch(this); });
}

void TfVarnNavigation::GoogleEarth()
{
    // The capture window links to the globe, whose own window opens beside the main window.
    RunWindowCommand(kTaskGoogleEarth, [this] { RunGlobeCapture(this, std::make_shared<StandInGlobeConnector>(settingsPath_)); });
}

void TfVarnNavigation::Placemarks()
{
    RunWindowCommand(kTaskPlacemarkGridGenerator, [this] {
        TfPlacemarkGrid generator(this);
        generator.exec();
    });
}

void TfVarnNavigation::OpenSettings()
{
    // The dialog's result is ignored: title and captions are refreshed whether the user accepted
    // or aborted.
    RunWindowCommand(kTaskSettings, [this] {
        ShowSettingsDialog(this, TfVarnSettings::pgFiles);
        // The dialog may have changed the language; "Abort" translates into the old one again.
        SetTitleAndLayout();
        TranslateWindow(this, Settings.application.language);
        ApplyQtTranslations(Settings.application.language);
    });
}

void TfVarnNavigation::OpenWebSite()
{
    // This command does not go through RunWindowCommand, so the shortcuts stay as they are; a
    // failed openUrl shows the translated error text.
    activeTask = kTaskWebSite;
    if (!QDesktopServices::openUrl(QUrl(QLatin1String(kWebAddress))))
        Ui().ShowMessage(this, QString::fromStdString(TranslateText("Error!", Settings.application.language)));
}

void TfVarnNavigation::About()
{
    RunWindowCommand(kTaskAbout, [this] {
        TfAbout about(this);
        about.exec();
    });
}

void TfVarnNavigation::FirstActivation()
{
    // Language prompt: only the second entry, deutsch, sets German; english, break and Esc keep
    // the language as loaded.
    if (languageMissing_) {
        const QString statement = QString::fromUtf8("Choose your language   Wählen Sie Ihre Sprache");
        const QPoint centre = frameGeometry().center();
        // Passing activeTask keeps the current task number while still disarming the shortcuts
        // around the prompt.
        RunWindowCommand(activeTask, [&] {
            if (ShowSelection(QStringLiteral("Language/Sprache"), statement,
                              {QStringLiteral("english"), QStringLiteral("deutsch")}, 0, centre, 8, this)
                == 2)
                Settings.application.language = kGerman;
        });
    }
    // Translating again here applies a language just picked.
    TranslateWindow(this, Settings.application.language);
    ApplyQtTranslations(Settings.application.language);
    shortcuts_->Arm();
    // std::exchange empties filesToOpen_ before the files are opened, so they are opened at most
    // once.
    if (!filesToOpen_.empty())
        RunWindowCommand(activeTask, [this, files = std::exchange(filesToOpen_, {})] { OpenMapFiles(this, files); });
}

// Losing activation disarms the shortcuts; the first activation schedules FirstActivation instead
// of arming; later activations re-arm only when no command window is running.
void TfVarnNavigation::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (!isActiveWindow()) {
        shortcuts_->Disarm();
        return;
    }
    if (!activatedOnce_) {
        ScheduleFirstActivation();
        return;
    }
    if (!commandRunning_)
        shortcuts_->Arm();
}

// 200 ms after showing, FirstActivation is scheduled even if no activation arrived; activatedOnce_
// stops it being scheduled twice.
void TfVarnNavigation::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A desktop without a window manager never activates the window; the prompt must come all the same.
    QTimer::singleShot(200, this, [this] {
        if (!activatedOnce_ && isVisible())
            ScheduleFirstActivation();
    });
}

void TfVarnNavigation::ScheduleFirstActivation()
{
    // Set before the deferred call, so a second activation or the show timer cannot schedule it
    // again.
    activatedOnce_ = true;
    // After the activation has been handled: the prompt is a modal window of its own.
    QTimer::singleShot(0, this, &TfVarnNavigation::FirstActivation);
}

void TfVarnNavigation::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Esc closes the window; Esc with modifiers goes to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        activeTask = kTaskClose;
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfVarnNavigation::closeEvent(QCloseEvent* event)
{
    try {
        // The current position and size are saved with the settings; a save failure is reported
        // and the close still proceeds.
        SaveSettings(settingsPath_, Settings, tWindowPlacement{x(), y(), width(), height()});
    } catch (const std::exception& error) {
        ReportError(error, this);
    }
    // The globe window goes with the program (it keeps its own section of the settings file).
    delete GlobeWindow();
    shortcuts_->Disarm();
    // Released last, after the save and any error report it caused.
    ReleaseDictionary();
    event->accept();
}
