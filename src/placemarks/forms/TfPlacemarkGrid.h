#pragma once
// The placemark grid generator: loads a KML file with two corner placemarks of one globe view, lets
// the user extend that root image by whole images each way with an overlap, and saves a grid KML file
// with one placemark per image (and four calibration placemarks) and the grid pattern file.

#include "placemarks/PlacemarkGrid.h"

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

class TfPlacemarkGrid : public QDialog {
    Q_OBJECT
public:
    explicit TfPlacemarkGrid(QWidget* parent = nullptr);

    // Reads a placemark file (the load button after its dialog); a message says why it is not usable.
    void LoadPlacemarks(const QString& path);
    // Writes the grid KML file to `path` and the pattern file (the save button after its dialog).
    void SaveGrid(const QString& path);
    bool loaded() const { return loaded_; }
    tGridReach reach() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildWindow();
    QWidget* BuildStep2();
    QWidget* BuildStep3();
    void LoadClick();
    void SaveClick();
    void ShowGridValues();

    std::string loadedText_;
    tKmlLayout layout_;
    bool loaded_ = false;
    std::string fileName_;
    int32_t eyeRange_ = 0;
    tRootImage root_;
    bool translated_ = false;

    QWidget* lower_ = nullptr; // steps 2 to 5, shown once a file is loaded
    QLabel* fileLabel_ = nullptr;
    QLineEdit* latTop_ = nullptr;
    QLineEdit* lonLeft_ = nullptr;
    QLineEdit* lonRight_ = nullptr;
    QLineEdit* latBottom_ = nullptr;
    QLineEdit* eyeAlt_ = nullptr;
    QLineEdit* imageWidth_ = nullptr;
    QLineEdit* imageHeight_ = nullptr;
    QSpinBox* topRows_ = nullptr;
    QSpinBox* leftCols_ = nullptr;
    QSpinBox* rightCols_ = nullptr;
    QSpinBox* bottomRows_ = nullptr;
    QSpinBox* overlap_ = nullptr;
    QLineEdit* numCols_ = nullptr;
    QLineEdit* gridWidth_ = nullptr;
    QLineEdit* numRows_ = nullptr;
    QLineEdit* gridHeight_ = nullptr;
    QLineEdit* numImages_ = nullptr;
    QLabel* hugeNumber_ = nullptr;
    QCheckBox* calibration_ = nullptr;
};
