#pragma once
// Every modal question the program asks — message box, yes/no confirmation, open-file, folder and
// colour dialogs — goes through this interface. The program runs on QtUiService; tests install a
// ScriptedUiService that answers from a queue and records what was asked, so no test blocks on a
// dialog. Callers pass texts already translated.

#include <QColor>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

struct tFileFilter {
    QString name;     // "JPEG files"
    QString patterns; // "*.jpg *.jpeg"
};

struct tOpenFileRequest {
    QString title;
    QString folder;
    QList<tFileFilter> filters;
    int filterIndex = 0; // preselected filter, 0-based
    bool mustExist = true;
    // A save dialog instead: it proposes `proposedName` in `folder` and asks before replacing a file.
    bool forSaving = false;
    QString proposedName;
};

struct tOpenFileAnswer {
    QString path;
    int filterIndex = 0; // the filter in force when the user chose
};

class UiService {
public:
    virtual ~UiService() = default;
    virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
    virtual bool Confirm(QWidget* parent, const QString& text) = 0;
    virtual std::optional<tOpenFileAnswer> OpenFile(QWidget* parent, const tOpenFileRequest& request) = 0;
    virtual std::optional<QString> SelectFolder(QWidget* parent, const QString& title, const QString& start) = 0;
    virtual std::optional<QColor> SelectColor(QWidget* parent, const QColor& initial) = 0;
};

// The service in force (the Qt one unless a test installed another).
UiService& Ui();

// Installs a service for the lifetime of this object and restores the previous one afterwards.
class ScopedUiService {
public:
    explicit ScopedUiService(UiService& service);
    ~ScopedUiService();
    ScopedUiService(const ScopedUiService&) = delete;
    ScopedUiService& operator=(const ScopedUiService&) = delete;

private:
    UiService* previous_;
};
