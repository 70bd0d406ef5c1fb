#pragma once
// The settings dialog: six pages that edit the Settings record. Controls are filled once when the
// dialog is created and copied back only on "Accept"; the folder and colour buttons change their
// settings at once. Nothing is written to the settings file here.

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QVBoxLayout;
class RadioGroup;

class TfVarnSettings : public QDialog {
    Q_OBJECT
public:
    enum tPage { pgFiles, pgDefaults, pgPreferences, pgValues, pgActions, pgPlus };

    explicit TfVarnSettings(QWidget* parent = nullptr);

    void ShowPage(tPage page);
    int dialogLanguage() const { return dialogLanguage_; }
    void SetDialogLanguage(int language); // as the language buttons and flags do

    void accept() override; // "Accept": copy the controls into Settings, then close

private:
    struct Binding {
        std::function<void()> load;
        std::function<void()> store;
    };

    QWidget* BuildFilesPage();
    QWidget* BuildDefaultsPage();
    QWidget* BuildPreferencesPage();
    QWidget* BuildValuesPage();
    QWidget* BuildActionsPage();
    QWidget* BuildPlusPage();

    QWidget* FolderRow(const QString& caption, const char* name, std::string* setting);
    QCheckBox* CheckBox(const QString& caption, const char* name, bool* setting, QVBoxLayout* into);
    RadioGroup* Radios(const QString& caption, const char* name, const QStringList& items, int columns);
    struct NumberRow {
        QString caption;
        QWidget* field;
        int32_t* setting;
    };
    QGroupBox* NumberPair(const QString& caption, const char* name, const NumberRow& first, const NumberRow& second);
    QLayout* QualityRows(QWidget* field, uint8_t* setting);
    void BindNumber(QWidget* field, int32_t* setting);
    void BindNumber(QWidget* field, uint8_t* setting);
    template <class T>
    void BindItems(RadioGroup* group, T* setting, int offset);

    void ChooseFolder(QLineEdit* field, std::string* setting);
    void ChooseColor();
    void ShowDisaccordColor();
    void ApplyPixelFormatRule();

    QTabWidget* pages_;
    QLineEdit* colorField_ = nullptr;
    QCheckBox* showSingleMaps_ = nullptr;
    QCheckBox* loadNotUntil_ = nullptr;
    QRadioButton* english_ = nullptr;
    QRadioButton* german_ = nullptr;
    RadioGroup* capturePixels_ = nullptr;
    RadioGroup* captureFormat_ = nullptr;
    std::vector<Binding> bindings_;
    int dialogLanguage_ = 0;
};

// Opens the dialog modally on the given page; returns true when it was left with "Accept".
bool ShowSettingsDialog(QWidget* parent, TfVarnSettings::tPage page = TfVarnSettings::pgFiles);
