#pragma once
// The stand-in globe's own main window ("Korvath globe"): a map source chooser, the camera's place,
// and the frame "CenterPanelFrame" that holds the render window (which a capture window borrows and
// gives back). The chosen source and the camera are kept in section "globe" of the settings file.
//
// Deliberately without Q_OBJECT: a globe's main window and its centre frame are found by the class
// name "QWidget", as a capture window looks for them.

#include "earth/MapSources.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

class GlobeEngine;
class GlobeRenderWidget;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

class TfGlobe : public QWidget {
public:
    explicit TfGlobe(std::string settingsPath, QWidget* parent = nullptr);
    ~TfGlobe() override;

    const std::shared_ptr<GlobeEngine>& engine() const { return engine_; }
    // Null while a capture window holds it and that window has been destroyed with it.
    GlobeRenderWidget* renderWidget() const;
    QWidget* centerPanelFrame() const { return centerPanelFrame_; }

    // Opens the source and shows it. A source that cannot be opened leaves the current one in force
    // and shows the reason, naming the file, in the window; returns false then.
    bool ChooseSource(tGlobeSourceKind kind, const std::string& path);
    tGlobeSourceKind sourceKind() const { return sourceKind_; }
    QString messageText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void SourceChosenInList(int index);
    void ShowCameraPlace();
    void SaveGlobeSettings() const;

    std::string settingsPath_;
    std::shared_ptr<GlobeEngine> engine_;
    tGlobeSourceKind sourceKind_ = tGlobeSourceKind::BuiltIn;
    std::string sourcePath_;

    QComboBox* cbSource_ = nullptr;
    QPushButton* sbOpen_ = nullptr;
    QLabel* lSource_ = nullptr;
    QLabel* lMessage_ = nullptr;
    QLabel* lCamera_ = nullptr;
    QWidget* centerPanelFrame_ = nullptr;
    QPointer<GlobeRenderWidget> renderWidget_;
    QTimer* cameraTimer_ = nullptr;
};
