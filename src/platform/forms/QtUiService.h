#pragma once
// The UI service on Qt's own (non-native) dialogs.

#include "platform/forms/UiService.h"

class QtUiService final : public UiService {
public:
    void ShowMessage(QWidget* parent, const QString& text) override;
    bool Confirm(QWidget* parent, const QString& text) override;
    std::optional<tOpenFileAnswer> OpenFile(QWidget* parent, const tOpenFileRequest& request) override;
    std::optional<QString> SelectFolder(QWidget* parent, const QString& title, const QString& start) override;
    std::optional<QColor> SelectColor(QWidget* parent, const QColor& initial) override;
};

// Qt's filter string for a filter: "JPEG files (*.jpg *.jpeg)".
QString FilterText(const tFileFilter& filter);
