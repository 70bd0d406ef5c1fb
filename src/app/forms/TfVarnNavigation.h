#pragma once
// The main window: loads the settings, asks for the language on the first start, and opens the
// three ways of making a map and the auxiliary commands. Closing it saves the settings and ends
// the program.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;
class ShortcutFilter;

class TfVarnNavigation : public QWidget {
    Q_OBJECT
public:
    explicit TfVarnNavigation(std::string settingsPath, QWidget* parent = nullptr);
    ~TfVarnNavigation() override;

    // The commands, each storing its number in activeTask first.
    void MapMatrix();
    void PlacemarkGrid();
    void GoogleEarth();
    void Placemarks();
    void OpenSettings();
    void OpenWebSite();
    void About();

    // Maps to show in the viewer once the window is up (and the language asked for), one by one.
    void OpenAtStart(std::vector<std::string> files) { filesToOpen_ = std::move(files); }

    ShortcutFilter* shortcuts() const { return shortcuts_; }
    bool languageWasMissing() const { return languageMissing_; }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildLayout();
    void SetTitleAndLayout();
    void ScheduleFirstActivation();
    void FirstActivation();
    // Runs a command that opens a window: the key hook is off while it shows and on again after.
    void RunWindowCommand(uint8_t task, const std::function<void()>& openWindow);

    std::string settingsPath_;
    std::vector<std::string> filesToOpen_;
    bool languageMissing_ = false;
    bool activatedOnce_ = false;
    bool commandRunning_ = false;
    ShortcutFilter* shortcuts_;

    QLabel* title_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QPushButton* aboutButton_ = nullptr;
    QWidget* rightPanel_ = nullptr;
    QPushButton* settingsButton_ = nullptr;
    QPushButton* webButton_ = nullptr;
    QPushButton* placemarksButton_ = nullptr;
    QGroupBox* stitchGroup_ = nullptr;
    QPushButton* mapMatrixButton_ = nullptr;
    QPushButton* placemarkGridButton_ = nullptr;
    QPushButton* googleEarthButton_ = nullptr;
};
